// The start cover, the page's notes, the ending ("Play again" and how the game ended), "Full
// screen", and the one live region that says to a screen reader what shows.
import { place, touchScreen } from './placing.js';

const cover = document.getElementById('cover');
const ending = document.getElementById('ending');
const status = document.getElementById('status');
const again = document.getElementById('again');
const full = document.getElementById('full');
const note = document.getElementById('note');
const sound = document.getElementById('sound');
const paused = document.getElementById('paused');
const live = document.getElementById('live');

let spoken = null;

// Says text in the live region (politely: a screen reader waits for a pause in its speech);
// the same words again only once others came between, unless again (a second save is news).
export function speak(text, { again = false } = {}) {
  if (!text || (text === spoken && !again)) return;
  spoken = text;
  if (again) live.textContent = '';
  live.textContent = text;
}

// The cover is up: no game has started yet.
export function coverUp() {
  return !cover.hidden;
}

// A game has ended and "Play again" shows.
export function endingShown() {
  return !ending.hidden;
}

// The note's lines: the page's, for as long as it is open, then the last game's.
const pageNotes = [];
let gameNotes = [];

function showNotes() {
  const lines = [...pageNotes, ...gameNotes];
  note.replaceChildren(...lines.map((text) => {
    const line = document.createElement('span');
    line.style.display = 'block';
    line.textContent = text;
    return line;
  }));
  note.hidden = lines.length === 0;
  place();
}

// Says text in the bar, for as long as the page is open; once, however often it is said.
export function say(text) {
  if (pageNotes.includes(text)) return;
  pageNotes.push(text);
  showNotes();
  speak(text);
}

// Says text in the bar until the next game starts: what the game said about itself (its
// messages on standard error), beside its report on the canvas.
export function sayForGame(text) {
  if (gameNotes.includes(text)) return;
  gameNotes.push(text);
  showNotes();
  speak(text);
}

// The game cannot start (a bad ?seed=): the note says why, and the cover no longer offers it.
export function refuseStart(text) {
  say(text);
  cover.textContent = 'The game cannot start: see the note.';
  delete cover.dataset.touch;
}

// The note that the sound is off until a tap or a key turns it on.
export function showSoundOff(off) {
  if (sound.hidden === !off) return;
  sound.hidden = !off;
  place();
  if (off) speak(sound.textContent);
}

// The note that the game stands still until a tap or a key (after the page was hidden).
export function showPaused(on) {
  if (paused.hidden === !on) return;
  paused.hidden = !on;
  // In the desktop's words; on a touch screen, as the cover's, a tap.
  if (on && touchScreen() && paused.dataset.touch) paused.textContent = paused.dataset.touch;
  place();
  if (on) speak(paused.textContent);
}

// The controls' words as the page is laid out: "Full screen" or "Exit full screen"; the cover's
// words for a touch screen, which stand beside its others in index.html.
export function labelControls(touch) {
  full.textContent = document.fullscreenElement ? 'Exit full screen' : 'Full screen';
  if (touch && cover.dataset.touch) cover.textContent = cover.dataset.touch;
}

export function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (document.documentElement.requestFullscreen)
    document.documentElement.requestFullscreen().catch(() => {});
}

// Away with what the last game said.
export function clearGameNotes() {
  if (gameNotes.length === 0) return;
  gameNotes = [];
  showNotes();
}

// A game starts: away with the cover and the last ending.
export function clearForGame() {
  cover.hidden = true;
  clearGameNotes();
  if (!ending.hidden) {
    ending.hidden = true;
    place();
  }
}

// How a game that ended with code did, in a player's words: the game ends with 1 when the
// player quits (the menu's Quit, Esc); any other code is its run-time error's, shown as such.
export function endingWords(code) {
  if (code === 1) return 'Game over: you quit.';
  if (code === 0) return 'Game over.';
  return `Stopped by an error (exit code ${code}).`;
}

// words: how it ended, when not as its code says.
export function showEnding(code, words = null) {
  status.textContent = words ?? endingWords(code);
  ending.hidden = false;
  place();
  speak(status.textContent);
  again.focus();
}

// start(): a click on the cover; playAgain(): on "Play again".
export function watchStatus({ start, playAgain }) {
  full.addEventListener('click', () => { toggleFullScreen(); full.blur(); });
  if (!document.fullscreenEnabled) full.hidden = true;
  cover.addEventListener('click', () => start());
  again.addEventListener('click', () => playAgain());
}

export function focusCover() {
  cover.focus();
}
