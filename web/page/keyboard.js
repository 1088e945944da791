// The keyboard: any key lifts the cover and starts the game, Alt+Enter toggles full screen,
// and during a game the key table's codes (web/key_table.js) go to the game. Tab and Shift+Tab
// move through the page's controls on the cover and after a game; during one they are the
// game's keys, unless the focus is on a page control, which then keeps every key the game does
// not act on where it waits. While the game is held (the page was hidden), any key but a
// modifier only resumes it.
import { coverUp, endingShown, toggleFullScreen } from './status.js';

const Modifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock'];

// A key that only changes others: it neither starts, resumes nor reaches the game.
function isModifier(key) {
  return Modifiers.includes(key);
}

// The keys that started, or resumed, the game: their repeats stay out of it until let go.
const repeatsKept = new Set();

// The focus is on one of the page's controls (the cover is the start itself).
function onControl() {
  const focused = document.activeElement;
  return !!focused && focused !== document.body && focused.id !== 'cover' &&
         focused.id !== 'screen';
}

// start(): a key on the cover; running(): a game runs; send(codes): key codes for the game;
// playAgain(): Enter after a game; acts(codes): the game acts on those codes where it waits;
// held(): the game stands still after the page was hidden; resume(): lets it go on.
export function watchKeyboard({ start, running, send, playAgain, acts, held, resume }) {
  document.addEventListener('keydown', (e) => {
    if (e.repeat && repeatsKept.has(e.code)) {
      e.preventDefault();
      return;
    }
    if (held() && !isModifier(e.key)) {
      e.preventDefault();
      repeatsKept.add(e.code);
      resume();
      return;
    }
    if (KorvalKeys.isFullScreenToggle(e)) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (coverUp()) {
      if (isModifier(e.key) || e.ctrlKey || e.metaKey || e.key === 'Tab') return;
      // Enter and Space press the control that has the focus ("Whole scales", "Full screen").
      if ((e.key === 'Enter' || e.key === ' ') && onControl()) return;
      e.preventDefault();
      repeatsKept.add(e.code);
      start();
      return;
    }
    if (!running()) {
      // The end: Enter plays again wherever the focus is, Space presses what has it.
      if (e.key === 'Enter' && endingShown() && !e.repeat) {
        e.preventDefault();
        repeatsKept.add(e.code);
        playAgain();
      }
      return;
    }
    const codes = KorvalKeys.keyCodes(e);
    if (codes.length === 0) return;
    if (onControl() && (e.key === 'Tab' || !acts(codes))) return;
    // The game's keys must not scroll or move the focus; the function keys stay the browser's
    // as well (F5 reloads).
    if (!/^F\d+$/.test(e.key)) e.preventDefault();
    send(codes);
  });
  document.addEventListener('keyup', (e) => {
    repeatsKept.delete(e.code);
  });
}
