// The page around the game: the canvas as large as the screen allows, keys, on-screen keys for
// touch screens, pads, Web Audio for the beeper, the start cover and "Play again". Each part is
// a module of its own under page/; this one joins them, starts and ends games and hands the
// game's backend its side of the contract as Module.page (the calls both ways:
// src/backends/web/page_contract.json).
import { renderSamples, compileGame, compiledGame, fetchTable, gameEnded, gameExitCode,
         drawSharp, gameRunning, keysForPress, keysForTap, readLastReplay,
         runGame } from './page/game.js';
import { audioAwake, audioRate, captureAudio, holdAudio, openAudio, runAudio, startAudio,
         stopAudio, takeAudio, unlockAudio } from './page/audio.js';
import { watchKeyboard } from './page/keyboard.js';
import { lookForPads, padReads, readPads, startPads } from './page/pads.js';
import { place, watchPlacing } from './page/placing.js';
import { gamePicture, sharpDifference, show, watchDrawn, watchScreen } from './page/screen.js';
import { keepReplay, lastReplay, linkedReplay, watchReplays } from './page/replays.js';
import { savePicture } from './page/save_picture.js';
import { readSeed } from './page/seed.js';
import { clearForGame, clearGameNotes, coverUp, endingShown, focusCover, labelControls,
         refuseStart, say, sayForGame, showEnding, showPaused, showSoundOff, speak,
         watchStatus } from './page/status.js';
import { showKeysThatAct, watchTouchKeys } from './page/touch_keys.js';
import { Screens, screenWords } from './page/words.js';
import * as wakeups from './page/wakeups.js';

let firstShowAt = null; // performance.now() when this game first put up a picture
let frameLog = null;    // the game's running time at each picture, while the figures collect it
let showLog = null;     // each picture and the animation frames, while a test collects them
let keyReads = 0;       // keys this game read, a replay's included
let keyReadLog = null;  // the picture's digest at each, while a test collects them
let starting = false;   // a game is on its way: whatever else arrives meanwhile starts none
let games = 0;          // games started since the page opened

// The page's side of the contract, called by src/backends/web/page_library.js.
const page = {
  now: wakeups.now,
  timeOfDay() {
    if (showLog) showLog.clockReads.push(wakeups.now());
    return wakeups.timeOfDay();
  },
  show(rgba, width, height, parts) {
    show(rgba, width, height, parts, wakeups.animationFrame() !== null);
    if (showLog) showLog.shows.push({ at: performance.now(), frame: wakeups.animationFrame() });
    if (firstShowAt === null) firstShowAt = performance.now();
    if (frameLog) frameLog.push(wakeups.gameTimeMs());
  },
  keyRead() {
    keyReads++;
    if (keyReadLog) keyReadLog.push(pictureDigest(gamePicture()));
  },
  takeKeys(capacity) {
    readPads();
    return wakeups.takeKeys(capacity);
  },
  whenKey(wake) {
    wakeups.whenKey(wake);
  },
  sleep(untilMs, wake) {
    readPads();
    wakeups.sleep(untilMs, wake);
  },
  sleepFrame(fromMs, wake) {
    readPads();
    wakeups.sleepFrame(fromMs, wake);
  },
  audioRate,
  audioRun: runAudio,
  // What the game shows as it waits: said in words, and its keys that act shown so.
  screen(screen, value, won, lost) {
    if (screen !== shownScreen) {
      shownScreen = screen;
      tapsCountFrom = performance.now() + TapSettleMs;
    }
    speak(screenWords(screen, value, won, lost));
    showKeys();
  },
};

// Whether a touch key does anything now: any starts the game from the cover and resumes a held
// one; at the end only Enter (it plays again); in a game, as the game declares.
function keyActs(name) {
  if (coverUp() || paused) return true;
  if (!gameRunning()) return name === 'Enter' && endingShown();
  // On the gauge the keyboard's Left and Right jump it to 10 and to 1 (PgUp and PgDn): on a
  // touch key, with no sign of that, it looks like a fault. Up, Down and the levels do the job.
  if (shownScreen === Screens.Gauge && (name === 'Left' || name === 'Right')) return false;
  return keysForPress(KorvalKeys.deviceKeyCodes(name)).length > 0;
}

// The touch keys shown able or not, once the game next gives the page its turn (it may declare
// several screens in one run of its code).
let keysShown = true;
function showKeys() {
  if (!keysShown) return;
  keysShown = false;
  queueMicrotask(() => {
    keysShown = true;
    showKeysThatAct(keyActs);
  });
}

// A touch or a click counts only on the screen the finger saw: one that came down before the
// game's screen changed (the title, the instructions, the gauge, ...), or within TapSettleMs
// after, does nothing there, so the second tap of a double tap on the instructions never lands
// on the gauge. A screen's value (the gauge's level, the arrow's slot) is no change: taps that
// step the gauge come as fast as the player likes.
const TapSettleMs = 300;
let shownScreen = null; // the screen the game last declared
let tapsCountFrom = 0;  // performance.now() from which a touch counts on it
let tapsDropped = 0;    // touches that came too soon, over the page's life

function tapCounts(downAt) {
  if (downAt === undefined || coverUp() || paused || !gameRunning() || downAt >= tapsCountFrom)
    return true;
  tapsDropped++;
  return false;
}

// An on-screen key, a tap on the picture or a pad's button, by name (KorvalKeys.DeviceKeys).
// Pressed with the cover up, any of them starts the game; at the end, Enter plays again. A
// touch key does what its label says where the game waits (Quit at the menu takes its Quit
// row), and nothing where it is shown unable; a pad's button is its key, as typed.
function pressDeviceKey(name, { touch = false, downAt } = {}) {
  if (!tapCounts(downAt)) return;
  if (coverUp()) { start(); return; }
  if (!gameRunning()) {
    if (name === 'Enter' && endingShown()) start();
    return;
  }
  const codes = KorvalKeys.deviceKeyCodes(name);
  send(touch ? keysForPress(codes) : codes);
}

// A tap on the picture at game pixel (x, y): on the cover and at the end as Enter; in a game,
// the keys its screen declares for that point.
function tapPicture(x, y, downAt) {
  if (!tapCounts(downAt)) return;
  if (coverUp() || !gameRunning()) { pressDeviceKey('Enter'); return; }
  send(keysForTap(x, y));
}

// Key codes for the game, from any device; the first after a hold only resumes.
function send(codes) {
  if (resumeFromHold()) return;
  if (codes.length > 0) wakeups.pushKeys(codes);
}

// Hidden means paused: while the page is hidden or frozen the game's time stands still and it is
// silent; shown again, it stays still under a note until the player taps or presses a key, which
// only resumes. From the press that starts a game (its table and code still on the way) to its
// end; before and after, hiding does nothing.
let paused = false;
let pausesTaken = 0;

function pageHidden() {
  if (paused || !(gameRunning() || starting)) return;
  paused = true;
  pausesTaken++;
  wakeups.hold();
  holdAudio(true);
  showPaused(true);
  showKeys();
}

function resumeFromHold() {
  if (!paused) return false;
  paused = false;
  showPaused(false);
  showKeys();
  wakeups.release();
  holdAudio(false);
  return true;
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') pageHidden();
});
document.addEventListener('freeze', pageHidden);
addEventListener('pagehide', pageHidden);
// Any tap or click while paused resumes and goes no further: not to the picture, the keys or
// a button. (A key, but a modifier, does the same through keyboard.js.)
addEventListener('pointerdown', (e) => {
  if (!paused) return;
  e.preventDefault();
  e.stopPropagation();
  resumeFromHold();
}, { capture: true });

// The page's ?seed=, read once: a seed that is not one starts no game at all, rather than a
// game with some other seed.
const seed = readSeed(location.search);
let startsRefused = 0;

// A replay given by the page's link plays at the first start; a replay refused says why.
let replayToPlay = null;
let watching = false; // the game running is a replay
const linked = linkedReplay().then((found) => {
  if (found?.refused) say(found.refused);
  else if (found) replayToPlay = found.bytes;
});

// A replay opened from a file: played at once unless a game runs.
function playReplay(found) {
  if (found.refused) { say(found.refused); return; }
  if (starting || gameRunning()) return;
  replayToPlay = found.bytes;
  start();
}

// Starts a game, unless one runs or is on its way: the table and the code are fetched
// between the press and the game's first step, and a second press in that time (a double
// click on "Play again", Enter and a tap at once) must not start a second game beside it.
async function start() {
  if (seed.refused) {
    startsRefused++;
    refuseStart(seed.refused);
    return;
  }
  if (starting || gameRunning()) return;
  starting = true;
  let code;
  let table;
  try {
    clearForGame();
    showKeys();
    openAudio();
    unlockAudio();
    table = await fetchTable();
    code = await compiledGame();
    await linked;
  } finally {
    starting = false;
  }
  const replay = replayToPlay;
  replayToPlay = null;
  watching = replay !== null;
  wakeups.newGame();
  keyReads = 0;
  shownScreen = null;
  audioAwake(true);
  firstShowAt = null;
  games++;
  // runGame marks the game running before its first wait, so nothing starts another.
  await runGame({ code, page, table, seed: seed.seed, replay, onExit: finish, note: sayForGame,
                  fail: (message) => { say(message); finish(1, 'The game could not start.'); } });
}

// words: how it ended, when not as its code says.
function finish(code, words = null) {
  if (!gameEnded(code)) return;
  if (paused) resumeFromHold();
  wakeups.endGame();
  stopAudio();
  // A replay watched is not a game played: the last game's stays.
  keepReplay(watching ? null : readLastReplay());
  showEnding(code, words);
  showKeys();
}

watchScreen({ drawSharp, resize: place });
watchPlacing({ label: labelControls });
watchStatus({ start, playAgain: start });
watchReplays({ play: playReplay, say });
place();
if (seed.refused) refuseStart(seed.refused);
watchKeyboard({ start, running: gameRunning, send, playAgain: start,
                acts: (codes) => keysForPress(codes).length > 0, held: () => paused,
                resume: resumeFromHold });
watchTouchKeys({ press: (name, downAt) => pressDeviceKey(name, { touch: true, downAt }),
                 tap: tapPicture });
startPads({ onPress: pressDeviceKey });
startAudio({ renderSamples, onSoundOff: showSoundOff });
compileGame();

// "Save picture" downloads the game's picture as korval-sim would snapshot it; F12 stays the
// browser's.
const saveButton = document.getElementById('save');
saveButton.addEventListener('click', () => {
  saveButton.blur();
  savePicture(gamePicture())
    .then(() => speak('Picture saved', { again: true }))
    .catch((err) => say('The picture could not be saved: ' + err.message));
});

// The service worker (sw.js) keeps the page's files for a visit without a network; only a
// secure context (https, localhost) may have one, and a frame without storage (a sandbox, a
// site's policy) refuses even the look at it. It waits until the page has loaded, which may
// already be so: a module that awaits at its top (words.js, for Node) lets WebKit finish loading
// before this one runs.
if ('serviceWorker' in navigator && window.isSecureContext) {
  const registerWorker = () => {
    try {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn('no offline play: ' + err));
    } catch (err) {
      console.warn('no offline play: ' + err);
    }
  };
  if (document.readyState === 'complete') registerWorker();
  else addEventListener('load', registerWorker);
}

// A picture's digest (FNV-1a over its rgb): the tests compare the page's picture at every key the
// game reads with korval-sim's, and a digest keeps that log small.
function pictureDigest({ width, height, data }) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < data.length; i += 4) {
    for (let c = i; c < i + 3; c++) hash = Math.imul(hash ^ data[c], 0x01000193);
  }
  return `${width}x${height}:${(hash >>> 0).toString(16).padStart(8, '0')}`;
}

// What the page's tests (tests/web) and figures (bench/) may see of it; nothing else of the
// page is theirs. Fields, read only, of the last game:
//   exitCode        its exit code; null while it runs, and before the first
//   keysSent        key codes handed to it
//   keyWaits        times it blocked for a key with none pending
//   keyReads        keys it read (a wait for a key, pending or not; a replay's key handed over)
//   waitingForKey   it is blocked for a key now
//   keyWaitAt       performance.now() when it last blocked for a key
//   sleeps          waits for a time it began
//   sleepMs         the length (ms) of its wait for a time now on; null when it waits for none
//   firstShowAt     performance.now() when it first put up a picture
//   padReads        times the pads were read, over every game
//   startsRefused   starts refused for a bad ?seed=, over the page's life
//   games           games started since the page opened
//   paused          the game stands still after the page was hidden, until a tap or a key
//   pauses          times hiding paused a game, over the page's life
//   gameNowMs       the game's clock now (ms): the page's less every hold
//   tapsCountFrom   performance.now() from which a touch counts on the game's screen now
//   tapsDropped     touches that came down too soon after the screen changed, over the page's life
// Functions:
//   captureAudio()  collect the samples handed to the page's audio graph from now on
//   takeAudio()     stop, and return { rate, path ('audio worklet' or 'script processor'),
//                   starved (the worklet's quanta that ran short), blocks: [{ time (the
//                   audio's, s, its first sample plays at), samples }], runs ([{ at, time }]:
//                   performance.now() and the audio's time at each start of the beeper), stamp ({ time, at }: the audio's time and the
//                   page's when it leaves the device; null where the engine tells none),
//                   latency ({ base, output }: the context's, s) }
//   logFrames()     collect the game's running time (ms, its turns only) at each picture
//   takeFrames()    stop, and return those times
//   logShows()      collect each picture put up and each animation frame from now on
//   takeShows()     stop, and return { shows: [{ at (performance.now()), frame (the time of
//                   the animation frame the game drew it in, null outside one) }],
//                   frames: [every animation frame's time], frameRuns: [performance.now() as
//                   each frame's callback ran], clockReads: [the game's clock (ms) at each of
//                   its reads of the time of day], drawn: [performance.now() as each picture
//                   reached the canvas that shows it (#sharp's copy, where it shows)], drawMs (the
//                   main thread's time putting pictures up: show() and #sharp's copies), keys:
//                   [each key press's event time] }
//   showNotes(which) the notes as a player may see them, for the layout's checks: 'none', 'one'
//                   ("Sound off") or 'all' ("Sound off", "Paused" and a note of the game's)
//   sharpMatchesWhole()  the pixels where #sharp (the picture at a size that is not a whole
//                   scale, redrawn where it changed) differs from a whole redraw; 0 when hidden
//   gamePicture()   the game's picture as last shown: { width, height, data (rgba) }; the game
//                   canvas is not drawn while #sharp covers it
//   logKeyReads()   collect the picture's digest at each key the game reads from now on
//   takeKeyReads()  stop, and return those digests, in order
//   pictureDigest({ width, height, data (rgba) })  a picture's digest, as logKeyReads keeps it
//   lastReplay()    the last game's replay, as an array of bytes; null before a game ends
window.korvalTest = Object.freeze({
  get exitCode() { return gameExitCode(); },
  get keysSent() { return wakeups.figures().keysSent; },
  get keyWaits() { return wakeups.figures().keyWaits; },
  get keyReads() { return keyReads; },
  get waitingForKey() { return wakeups.waitingForKey(); },
  get keyWaitAt() { return wakeups.figures().keyWaitAt; },
  get sleeps() { return wakeups.figures().sleeps; },
  get sleepMs() { return wakeups.figures().sleepMs; },
  get firstShowAt() { return firstShowAt; },
  get padReads() { return padReads(); },
  get startsRefused() { return startsRefused; },
  get games() { return games; },
  get paused() { return paused; },
  get pauses() { return pausesTaken; },
  get gameNowMs() { return wakeups.now(); },
  get tapsCountFrom() { return tapsCountFrom; },
  get tapsDropped() { return tapsDropped; },
  captureAudio,
  takeAudio,
  logFrames() { frameLog = []; },
  takeFrames() {
    const times = frameLog || [];
    frameLog = null;
    return times;
  },
  logShows() {
    const log = { shows: [], frames: [], frameRuns: [], clockReads: [], drawn: [], drawMs: 0,
                  keys: [] };
    showLog = log;
    const tick = (stamp) => {
      if (showLog !== log) return;
      log.frames.push(stamp);
      log.frameRuns.push(performance.now());
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    watchDrawn((at, ms) => {
      if (at !== null) log.drawn.push(at);
      log.drawMs += ms;
    });
    const keyDown = (e) => {
      if (showLog !== log) removeEventListener('keydown', keyDown, true);
      else log.keys.push(e.timeStamp);
    };
    addEventListener('keydown', keyDown, true);
  },
  takeShows() {
    const log = showLog || { shows: [], frames: [], frameRuns: [], clockReads: [], drawn: [],
                             drawMs: 0, keys: [] };
    showLog = null;
    watchDrawn(null);
    return log;
  },
  sharpMatchesWhole: sharpDifference,
  showNotes(which) {
    showSoundOff(which !== 'none');
    showPaused(which === 'all');
    if (which === 'all') sayForGame('A note of the game: its speed table has Unix line ends.');
    else clearGameNotes();
  },
  gamePicture,
  logKeyReads() { keyReadLog = []; },
  takeKeyReads() {
    const digests = keyReadLog || [];
    keyReadLog = null;
    return digests;
  },
  pictureDigest,
  lastReplay() {
    const bytes = lastReplay();
    return bytes ? Array.from(bytes) : null;
  },
});

focusCover();
lookForPads();
