// The page around the game: the canvas as large as the screen allows, keys, on-screen keys for
// touch screens, pads, Web Audio for the beeper, the start cover and "Play again". Each part is
// a module of its own under page/; this one joins them, starts and ends games and hands the
// game's backend its side of the contract as Module.page (the calls both ways:
// src/backends/web/page_contract.json).
import { renderSamples, compileGame, compiledGame, fetchTable, gameEnded, gameExitCode,
         drawSharp, gameRunning, keysForPress, keysForTap, runGame } from './page/game.js';
import { audioAwake, audioRate, captureAudio, holdAudio, openAudio, runAudio, startAudio, stopAudio,
         takeAudio, unlockAudio } from './page/audio.js';
import { isModifier, watchKeyboard } from './page/keyboard.js';
import { lookForPads, padReads, readPads, startPads, watchPads } from './page/pads.js';
import { gamePicture, place, sharpDifference, show, watchScreen } from './page/screen.js';
import { savePicture } from './page/save_picture.js';
import { readSeed } from './page/seed.js';
import { clearForGame, clearGameNotes, coverUp, endingShown, focusCover, refuseStart, say,
         sayForGame, showEnding, showPaused, showSoundOff, speak,
         watchStatus } from './page/status.js';
import { showKeysThatAct, watchTouchKeys } from './page/touch_keys.js';
import { screenWords } from './page/words.js';
import * as wakeups from './page/wakeups.js';

let firstShowAt = null; // performance.now() when this game first put up a picture
let frameLog = null;    // the game's running time at each picture, while the figures collect it
let showLog = null;     // each picture and the animation frames, while a test collects them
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
  takeKeys(capacity) {
    readPads();
    return wakeups.takeKeys(capacity);
  },
  whenKey(wake) {
    const woken = () => {
      audioAwake(true);
      wake();
    };
    if (!wakeups.whenKey(woken)) return;
    audioAwake(false);
    watchPads();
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
    speak(screenWords(screen, value, won, lost));
    showKeys();
  },
};

// Whether a touch key does anything now: any starts the game from the cover and resumes a held
// one; at the end only Enter (it plays again); in a game, as the game declares.
function keyActs(name) {
  if (coverUp() || paused) return true;
  if (!gameRunning()) return name === 'Enter' && endingShown();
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

// An on-screen key, a tap on the picture or a pad's button, by name (KorvalKeys.DeviceKeys).
// Pressed with the cover up, any of them starts the game; at the end, Enter plays again. A
// touch key does what its label says where the game waits (Quit at the menu takes its Quit
// row), and nothing where it is shown unable; a pad's button is its key, as typed.
function pressDeviceKey(name, { touch = false } = {}) {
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
function tapPicture(x, y) {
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
  watchPads();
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
// a button. (Keys come through send.)
addEventListener('pointerdown', (e) => {
  if (!paused) return;
  e.preventDefault();
  e.stopPropagation();
  resumeFromHold();
}, { capture: true });
// Any key but a modifier, the same way; its repeats stay out of the game too.
let resumeKey = null;
addEventListener('keydown', (e) => {
  if (e.repeat && e.code === resumeKey) {
    e.preventDefault();
    e.stopPropagation();
    return;
  }
  if (!paused || isModifier(e.key)) return;
  e.preventDefault();
  e.stopPropagation();
  resumeKey = e.code;
  resumeFromHold();
}, { capture: true });
addEventListener('keyup', (e) => { if (e.code === resumeKey) resumeKey = null; }, { capture: true });

// The page's ?seed=, read once: a seed that is not one starts no game at all, rather than a
// game with some other seed.
const seed = readSeed(location.search);
let startsRefused = 0;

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
  } finally {
    starting = false;
  }
  wakeups.newGame();
  audioAwake(true);
  firstShowAt = null;
  games++;
  // runGame marks the game running before its first wait, so nothing starts another.
  await runGame({ code, page, table, seed: seed.seed, onExit: finish, note: sayForGame,
                  fail: (message) => { say(message); finish(1, 'The game could not start.'); } });
}

// words: how it ended, when not as its code says.
function finish(code, words = null) {
  if (!gameEnded(code)) return;
  if (paused) resumeFromHold();
  wakeups.endGame();
  stopAudio();
  showEnding(code, words);
  showKeys();
  watchPads();
}

watchScreen({ drawSharp });
watchStatus({ start, playAgain: start });
place();
if (seed.refused) refuseStart(seed.refused);
watchKeyboard({ start, running: gameRunning, send, playAgain: start,
                acts: (codes) => keysForPress(codes).length > 0 });
watchTouchKeys({ press: (name) => pressDeviceKey(name, { touch: true }), tap: tapPicture });
startPads({ onPress: pressDeviceKey,
            frames: () => paused || wakeups.waitingForKey() || !gameRunning() });
startAudio({ renderSamples, onSoundOff: showSoundOff });
compileGame();

// "Save picture" downloads the game's picture as korval-sim would snapshot it; F12 stays the
// browser's.
const saveButton = document.getElementById('save');
saveButton.addEventListener('click', () => {
  saveButton.blur();
  savePicture(gamePicture())
    .catch((err) => say('The picture could not be saved: ' + err.message));
});

// The service worker (sw.js) keeps the page's files for a visit without a network; only a
// secure context (https, localhost) may have one, and a frame without storage (a sandbox, a
// site's policy) refuses even the look at it. It waits until the page has loaded.
if ('serviceWorker' in navigator && window.isSecureContext) {
  addEventListener('load', () => {
    try {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn('no offline play: ' + err));
    } catch (err) {
      console.warn('no offline play: ' + err);
    }
  });
}

// What the page's tests (tests/web) and figures (bench/) may see of it; nothing else of the
// page is theirs. Fields, read only, of the last game:
//   exitCode        its exit code; null while it runs, and before the first
//   keysSent        key codes handed to it
//   keyWaits        times it blocked for a key with none pending
//   waitingForKey   it is blocked for a key now
//   keyWaitAt       performance.now() when it last blocked for a key
//   firstShowAt     performance.now() when it first put up a picture
//   padReads        times the pads were read, over every game
//   startsRefused   starts refused for a bad ?seed=, over the page's life
//   games           games started since the page opened
//   paused          the game stands still after the page was hidden, until a tap or a key
//   pauses          times hiding paused a game, over the page's life
//   gameNowMs       the game's clock now (ms): the page's less every hold
// Functions:
//   captureAudio()  collect the samples handed to the page's audio graph from now on
//   takeAudio()     stop, and return { rate, path ('audio worklet' or 'script processor'),
//                   starved (the worklet's quanta that ran short), blocks: [{ time, samples }] }
//   logFrames()     collect the game's running time (ms, its turns only) at each picture
//   takeFrames()    stop, and return those times
//   logShows()      collect each picture put up and each animation frame from now on
//   takeShows()     stop, and return { shows: [{ at (performance.now()), frame (the time of
//                   the animation frame the game drew it in, null outside one) }],
//                   frames: [every animation frame's time], clockReads: [the game's clock
//                   (ms) at each of its reads of the time of day] }
//   showNotes(which) the notes as a player may see them, for the layout's checks: 'none', 'one'
//                   ("Sound off") or 'all' ("Sound off", "Paused" and a note of the game's)
//   sharpMatchesWhole()  the pixels where #sharp (the picture at a size that is not a whole
//                   scale, redrawn where it changed) differs from a whole redraw; 0 when hidden
//   gamePicture()   the game's picture as last shown: { width, height, data (rgba) }; the game
//                   canvas is not drawn while #sharp covers it
window.korvalTest = Object.freeze({
  get exitCode() { return gameExitCode(); },
  get keysSent() { return wakeups.figures().keysSent; },
  get keyWaits() { return wakeups.figures().keyWaits; },
  get waitingForKey() { return wakeups.waitingForKey(); },
  get keyWaitAt() { return wakeups.figures().keyWaitAt; },
  get firstShowAt() { return firstShowAt; },
  get padReads() { return padReads(); },
  get startsRefused() { return startsRefused; },
  get games() { return games; },
  get paused() { return paused; },
  get pauses() { return pausesTaken; },
  get gameNowMs() { return wakeups.now(); },
  captureAudio,
  takeAudio,
  logFrames() { frameLog = []; },
  takeFrames() {
    const times = frameLog || [];
    frameLog = null;
    return times;
  },
  logShows() {
    const log = { shows: [], frames: [], clockReads: [] };
    showLog = log;
    const tick = (stamp) => {
      if (showLog !== log) return;
      log.frames.push(stamp);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  },
  takeShows() {
    const log = showLog || { shows: [], frames: [], clockReads: [] };
    showLog = null;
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
});

focusCover();
lookForPads();
