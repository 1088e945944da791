// The beeper's sound through Web Audio. The game's samples are rendered on the main thread,
// between its waits. In a secure context an audio worklet (web/audio_worklet.js) asks for each
// block; elsewhere, or where the worklet cannot load, a script processor does. Either runs
// while the game runs, silent between tones and through its waits for a key, so a tone never
// waits for the audio to resume (tens of milliseconds: a verdict's buzz follows its key at once).

let audio = null;        // { ctx, node, port (the worklet's) }
let soundOff = false;    // the note that the sound could not start shows
let wanted = false;      // the beeper sounds: the worklet's "drained" must not stop it
let awake = false;       // a game runs: the audio runs with it
let holding = false;     // the page is held: nothing sounds
let render = null;       // fills a Float32Array with the game's next samples
let showSoundOff = null;
let rate = 0;            // samples per second, 0 without sound
let path = null;         // 'audio worklet' or 'script processor'
let starved = 0;         // the worklet's quanta that ran short of samples
let capture = null;      // the blocks handed to the audio graph, while the tests collect them
let runsCaught = null;   // each start of the beeper, while they do: { at, time } (the page's, the audio's)

// time: the audio's time (s) at which the block's first sample plays.
function keep(time, samples) {
  if (capture) capture.push({ time, samples: Float32Array.from(samples) });
}

export function openAudio() {
  if (audio) return;
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  try {
    if (!AudioContextClass) throw new Error('no Web Audio');
    const ctx = new AudioContextClass({ latencyHint: 'interactive' });
    ctx.suspend();
    audio = { ctx, node: null, port: null };
    rate = ctx.sampleRate;
    if (window.isSecureContext && ctx.audioWorklet && window.AudioWorkletNode) {
      ctx.audioWorklet.addModule('audio_worklet.js').then(() => useWorklet(ctx))
        .catch(() => useScriptProcessor(ctx));
    } else {
      useScriptProcessor(ctx);
    }
  } catch {
    noSound();
  }
}

// The browser may refuse the sound (no Web Audio, no device, an autoplay rule, a start by a pad,
// which is no gesture to it), and a refused resume() may never settle. The player then sees
// one note until a gesture brings the sound; the game goes on meanwhile.
const ResumeWaitMs = 1000;

function noSound() {
  if (soundOff) return;
  soundOff = true;
  showSoundOff(true);
}

function soundOn() {
  if (!soundOff) return;
  soundOff = false;
  showSoundOff(false);
}

// Resumes the context, and watches whether it runs within ResumeWaitMs.
function resume() {
  if (holding) return;
  if (!audio) {
    noSound();
    return;
  }
  const ctx = audio.ctx;
  let settled = false;
  const timer = setTimeout(() => { if (!settled && ctx.state !== 'running') noSound(); },
                           ResumeWaitMs);
  const done = () => {
    settled = true;
    clearTimeout(timer);
    if (ctx.state === 'running') {
      soundOn();
      if (!wanted && !awake) ctx.suspend();
    } else {
      noSound();
    }
  };
  let promise;
  try {
    promise = ctx.resume();
  } catch (err) {
    promise = Promise.reject(err);
  }
  Promise.resolve(promise).then(done, done);
}

// A tap or a key after the note: the gesture the browser waits for.
function retryOnGesture() {
  if (soundOff && audio) resume();
}

function useScriptProcessor(ctx) {
  const node = ctx.createScriptProcessor(1024, 0, 1);
  // Each callback's buffer plays after the one before: the game's now a buffer and a half on.
  node.onaudioprocess = (e) => {
    const out = e.outputBuffer.getChannelData(0);
    keep(e.playbackTime, render(out, out.length * 3 / 2));
  };
  node.connect(ctx.destination);
  audio.node = node;
  path = 'script processor';
}

function useWorklet(ctx) {
  const node = new AudioWorkletNode(ctx, 'korval-beeper',
    { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
  node.port.onmessage = (e) => {
    const data = e.data;
    starved = data.starved;
    if (data.drained) {
      if (!wanted && !awake) ctx.suspend();
      return;
    }
    // What played since the ask, as far as this thread sees the audio's time (it may lag by
    // a quantum or a burst: the worklet's margin).
    const played = Math.min(data.queued, Math.max(0, Math.round(ctx.currentTime * rate) - data.frame));
    const block = render(new Float32Array(data.need), data.ahead + played);
    keep((data.frame + data.queued) / rate, block);
    node.port.postMessage(block, [block.buffer]);
    if (!wanted && !awake) node.port.postMessage({ drain: true });
  };
  node.connect(ctx.destination);
  audio.node = node;
  audio.port = node.port;
  path = 'audio worklet';
}

// The browser's first audio context can take it the best part of a second to open: the page
// opens it once loaded, suspended, rather than when the game starts. The start (a player's
// gesture) lets it sound; some browsers want a resume in the gesture itself for that.
// renderSamples(out): fills out with the game's next samples; onSoundOff(off): the note that
// the sound is off shows or goes.
export function startAudio({ renderSamples, onSoundOff }) {
  render = renderSamples;
  showSoundOff = onSoundOff;
  addEventListener('load', () => setTimeout(openAudio, 0));
  for (const type of ['pointerdown', 'keydown'])
    addEventListener(type, retryOnGesture, { capture: true });
}

// A game starts: the sound may start with it.
export function unlockAudio() {
  if (audio && audio.ctx.state === 'running') return;
  resume();
}

// The audio runs: the worklet asks for blocks again.
function keepRunning() {
  if (audio.port) audio.port.postMessage({ run: true });
  if (audio.ctx.state !== 'running') resume();
}

// Nothing sounds and no game runs: the audio stops (the worklet plays out what is queued and
// then says so, at its next block; the context stops there).
function quieten() {
  if (!audio.port) audio.ctx.suspend();
}

// The game's beeper starts or stops sounding.
export function runAudio(running) {
  if (running && runsCaught)
    runsCaught.push({ at: performance.now(), time: audio ? audio.ctx.currentTime : null });
  wanted = running;
  if (!audio) return;
  if (running) keepRunning();
  else if (!awake) quieten();
}

// A game runs (true) or not (false): the audio runs with it, silent between tones, so a tone
// starts a little more than the worklet's queue after the game's call.
export function audioAwake(on) {
  awake = on;
  if (!audio || holding || soundOff) return;
  if (on) keepRunning();
  else if (!wanted) quieten();
}

// The page is held (hidden): silent until it is released, when what sounded goes on.
export function holdAudio(hold) {
  holding = hold;
  if (!audio) return;
  if (hold) audio.ctx.suspend();
  else if (wanted || awake) resume();
}

// The game ended: silence at once, and no tail in the next game.
export function stopAudio() {
  wanted = false;
  awake = false;
  if (audio) audio.ctx.suspend();
  if (audio && audio.port) audio.port.postMessage({ clear: true });
}

// The rate the game renders at, 0 without sound.
export function audioRate() {
  return audio ? audio.ctx.sampleRate : 0;
}

// For the tests: collect what goes to the audio graph from now on, and take it.
export function captureAudio() {
  capture = [];
  runsCaught = [];
}

// The blocks and the beeper's starts since captureAudio, with what maps the audio's time to the
// page's: when (performance.now()) the audio's time stamp.time leaves the device (null where
// the engine tells none).
export function takeAudio() {
  const blocks = capture || [];
  const runs = runsCaught || [];
  capture = runsCaught = null;
  let stamp = null;
  if (audio && typeof audio.ctx.getOutputTimestamp === 'function') {
    const { contextTime, performanceTime } = audio.ctx.getOutputTimestamp();
    if (performanceTime > 0) stamp = { time: contextTime, at: performanceTime };
  }
  const latency = audio ? { base: audio.ctx.baseLatency ?? null,
                            output: audio.ctx.outputLatency ?? null } : null;
  return { rate, path, starved, blocks, runs, stamp, latency };
}
