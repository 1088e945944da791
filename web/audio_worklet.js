// The beeper on the audio thread. The page renders the game's beeper on its main thread and
// posts the samples here; this plays them in order and asks for more to keep Queue of them
// queued, so that what the page renders never passes the game's time and a tone the game makes
// now plays a little more than Queue later.
// Messages in: a Float32Array of samples; {drain: true} (the beeper is quiet: say so once all
// is played); {run: true} (a new tone came first); {clear: true} (the game ended: drop what
// is queued).
// Messages out: {need: count, ahead, queued, frame, starved}, {drained: true, starved}: need,
// the samples asked for; ahead, how far past the first of them the game's now goes (the
// queue and its margin, less what is queued: the page adds what played since); queued, what
// was queued at frame, the audio's frame the ask was made after; starved, the quanta so far that
// ran short of samples in the middle of a sound (the page's main thread was late).
'use strict';

// What is queued, less a device's burst, is what the page's main thread may be late by before a
// quantum runs short (a short quantum only delays the sound: the samples stay the game's; at
// load 50 a few quanta a game ran short while sounding, 1,536 queued no fewer). An audio device
// takes its quanta in bursts (480 samples every 10 ms is common); the margin takes up one, and
// the page's view of the audio's time, which may lag by one.
const Queue = 1024;   // samples kept queued
const Refill = 256;   // ask for more once this many of them have played
const Margin = 512;   // samples the game's now goes past the queue's end

class KorvalBeeper extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;  // into blocks[0]
    this.queued = 0;
    this.asked = false;
    this.draining = false;
    this.flowing = false; // samples have come since the run began
    this.starved = 0;     // quanta put out short since then, while sounding
    this.last = 0;        // the last sample played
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
    // Short while sounding: a gap in a tone (one in silence is heard by nobody).
    if (filled < out.length && this.flowing && !this.draining && this.last !== 0) this.starved++;
    this.last = filled > 0 ? out[filled - 1] : 0;
    if (this.draining) {
      if (this.queued === 0) {
        this.draining = false;
        this.flowing = false;
        this.port.postMessage({ drained: true, starved: this.starved });
      }
    } else if (this.queued <= Queue - Refill && !this.asked) {
      this.asked = true;
      this.port.postMessage({ need: Queue - this.queued, ahead: Queue + Margin - this.queued,
                              queued: this.queued, frame: currentFrame + out.length,
                              starved: this.starved });
    }
    return true;
  }
}

registerProcessor('korval-beeper', KorvalBeeper);
