// The start cover and the bar above the picture: the page's note, the ending ("Play again"
// and the exit code) and "Full screen".
import { place } from './screen.js';

const cover = document.getElementById('cover');
const ending = document.getElementById('ending');
const status = document.getElementById('status');
const again = document.getElementById('again');
const full = document.getElementById('full');
const note = document.getElementById('note');

// The cover is up: no game has started yet.
export function coverUp() {
  return !cover.hidden;
}

// A game has ended and "Play again" shows.
export function endingShown() {
  return !ending.hidden;
}

// Says text in the bar, for as long as the page is open.
export function say(text) {
  note.textContent = text;
  note.hidden = false;
  place();
}

export function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (document.documentElement.requestFullscreen)
    document.documentElement.requestFullscreen().catch(() => {});
}

// A game starts: away with the cover and the last ending.
export function clearForGame() {
  cover.hidden = true;
  if (!ending.hidden) {
    ending.hidden = true;
    place();
  }
}

export function showEnding(code) {
  status.textContent = 'exit code ' + code;
  ending.hidden = false;
  place();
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
