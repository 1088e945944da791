// The game's waits and what ends them. The game runs from a wake-up until it gives the browser
// its turn again: blocked for a key (whenKey) or for a time (sleep). Its pending key codes wait
// here until it takes them (key_queue.js). Its clock too: the page's, less the time the page
// was held (hidden, then until the player's resuming key), so a hidden page neither runs the
// shuffle unseen nor jumps it forward.
import { makeKeyQueue } from './key_queue.js';

const keys = makeKeyQueue();
let keyWaiter = null;  // wakes the game blocked for a key
let resumedAt = null;  // when the game last got back from a turn
let gameMs = 0;        // time the game ran between its turns, over every game
let keysSent = 0;      // key codes handed to this game
let keyWaits = 0;      // times this game blocked for a key with none pending
let keyWaitAt = null;  // performance.now() when the game last blocked for a key
let heldMs = 0;        // time the page was held, over its life
let heldSince = null;  // performance.now() when the hold now on began
let parked = null;     // a wait for a time that came due while held: run on release
let sleeps = 0;        // waits for a time this game began
let sleepMs = null;    // the length of the wait for a time now on (ms); null when none is
let frameStamp = null; // the animation frame's time (performance.now()'s) the game runs in
let lastFrameStamp = -Infinity; // the last animation frame the game was woken in

// The game's time in ms: performance.now() less every hold; still while held.
export function now() {
  return (heldSince ?? performance.now()) - heldMs;
}

// The time of day the game reads: the clock's, less every hold.
export function timeOfDay() {
  return new Date(Date.now() - (performance.now() - now()));
}

// The page hides: the game's time stops, and no wait for a time ends.
export function hold() {
  if (heldSince === null) heldSince = performance.now();
}

// The player is back: the time runs on from where it stopped.
export function release() {
  if (heldSince === null) return;
  heldMs += performance.now() - heldSince;
  heldSince = null;
  const turn = parked;
  parked = null;
  if (turn) turn();
}

function leaving() {
  if (resumedAt !== null) gameMs += performance.now() - resumedAt;
  resumedAt = null;
}

function resuming(wake) {
  return (value) => {
    resumedAt = performance.now();
    try {
      wake(value);
    } catch (err) {
      // exit() unwinds the game's stack with this; the page heard the code through onExit.
      if (!err || err.name !== 'ExitStatus') throw err;
    }
  };
}

// A new game: no keys pending, nothing counted yet.
export function newGame() {
  keys.clear();
  keyWaiter = null;
  keysSent = 0;
  keyWaits = 0;
  sleeps = 0;
}

// The game ended: nothing waits any more.
export function endGame() {
  keyWaiter = null;
  parked = null;
  sleepMs = null;
}

export function pushKeys(codes) {
  if (!keys.push(codes)) return; // a flood past the queue's bound: this press is dropped
  keysSent += codes.length;
  if (keyWaiter) {
    const wake = keyWaiter;
    keyWaiter = null;
    wake();
  }
}

export function takeKeys(capacity) {
  return keys.take(capacity);
}

// Wakes the game once a key code is pending, at once when one already is. Returns whether the
// game now waits.
export function whenKey(wake) {
  if (keys.length > 0) { wake(); return false; }
  leaving();
  keyWaits++;
  keyWaitAt = performance.now();
  keyWaiter = resuming(wake);
  return true;
}

// Wakes the game once its time (now()) reaches untilMs; a wait that comes due while held waits
// for the release, and its deadline has moved on by the held time. The page sleeps on a timer
// until the deadline, never spinning: a timer ends a millisecond or so late (4 ms when nested
// deep), which the game's running deadline takes up (frame_pacer.h's DelayRun), and a main
// thread spinning on zero-delay turns starves the browser's own frames.
export function sleep(untilMs, wake) {
  leaving();
  sleeps++;
  sleepMs = untilMs - now();
  const resume = resuming(wake);
  const turn = () => {
    if (heldSince !== null) { parked = turn; return; }
    const left = untilMs - now();
    if (left > 0) { setTimeout(turn, Math.ceil(left)); return; }
    sleepMs = null;
    resume();
  };
  turn();
}

// A page the engine gives no animation frames (throttled in a background frame) wakes the
// game this long after the frame it waits for, on a timer, as other waits do.
const FrameFallbackMs = 100;

// Wakes the game in the next animation frame (one it has not been woken in yet), handing it
// the frame's time on the game's clock: the picture it then draws is the one that frame shows.
// With no frame by FrameFallbackMs past fromMs (the game's time now), a timer wakes it with
// -1. Held, it waits for the release as sleep() does.
export function sleepFrame(fromMs, wake) {
  leaving();
  const resume = resuming(wake);
  let frame = 0;
  let timer = 0;
  const done = (stamp) => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    frameStamp = stamp;
    if (stamp !== null) lastFrameStamp = stamp;
    try {
      resume(stamp === null ? -1 : stamp - heldMs);
    } finally {
      frameStamp = null;
    }
  };
  const onFrame = (stamp) => {
    frame = 0;
    if (heldSince !== null) return; // the timer parks the wait
    if (stamp > lastFrameStamp) done(stamp);
    else frame = requestAnimationFrame(onFrame);
  };
  const onTimer = () => {
    if (heldSince !== null) { parked = start; return; }
    const left = fromMs + FrameFallbackMs - now();
    if (left <= 0) done(null);
    else timer = setTimeout(onTimer, Math.ceil(left));
  };
  function start() {
    frame = requestAnimationFrame(onFrame);
    timer = setTimeout(onTimer, Math.max(0, Math.ceil(fromMs + FrameFallbackMs - now())));
  }
  start();
}

// The time of the animation frame whose callback the game now runs in, or null.
export function animationFrame() {
  return frameStamp;
}

export function waitingForKey() {
  return keyWaiter !== null;
}

// The game's running time so far, counting the turn it is in.
export function gameTimeMs() {
  return gameMs + (resumedAt === null ? 0 : performance.now() - resumedAt);
}

export function figures() {
  return { keysSent, keyWaits, keyWaitAt, sleeps, sleepMs };
}
