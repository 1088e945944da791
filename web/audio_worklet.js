// The beeper on the audio thread. The page renders the game's beeper on its main thread, a block
// at a time, and posts the blocks here; this plays them in order and asks for the next block
// while a little is still queued, so the game's time stays ahead of what is rendered.
// Messages in: a Float32Array of samples; {drain: true} (the beeper is quiet: say so once all
// is played); {run: true} (a new tone came first); {clear: true} (the game ended: drop what
// is queued).
// Messages out: {need: count, starved}, {drained: true, starved}; starved: the quanta so far
// that ran short of samples while the beeper sounded (the page's main thread was late).
'use strict';

// The game's first tone goes one and a half blocks ahead of what is rendered, so asking at half
// a block left never renders past the game's time. An audio device takes its quanta in bursts
// (a thousand samples at once is common): a block of 1024 ran short on a busy page (a lost
// round's buzz cut to 117 ms of its 150), 2048 never did.
const Block = 2048;        // samples the page renders per request
const LowWater = Block / 2; // ask for the next block at this many samples left

class KorvalBeeper extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;  // into blocks[0]
    this.queued = 0;
    this.asked = false;
    this.draining = false;
    this.flowing = false; // samples have come since the run began
    this.starved = 0;     // quanta put out short since then
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(data) {
    if (data instanceof Float32Array) {
      this.blocks.push(data);
      this.queued += data.length;
      this.asked = false;
      this.flowing = true;
    } else if (data.drain) {
      this.draining = true;
    } else if (data.run) {
      this.draining = false;
    } else if (data.clear) {
      this.blocks = [];
      this.offset = 0;
      this.queued = 0;
      this.asked = false;
      this.draining = false;
      this.flowing = false;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(out.length - filled, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + n), filled);
      filled += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === block.length) { this.blocks.shift(); this.offset = 0; }
    }
    out.fill(0, filled);
    if (filled < out.length && this.flowing && !this.draining) this.starved++;
    if (this.draining) {
      if (this.queued === 0) {
        this.draining = false;
        this.flowing = false;
        this.port.postMessage({ drained: true, starved: this.starved });
      }
    } else if (this.queued <= LowWater && !this.asked) {
      this.asked = true;
      this.port.postMessage({ need: Block, starved: this.starved });
    }
    return true;
  }
}

registerProcessor('korval-beeper', KorvalBeeper);
