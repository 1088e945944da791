// The keyboard: any key lifts the cover and starts the game, Alt+Enter toggles full screen,
// and during a game the key table's codes (web/key_table.js) go to the game.
import { coverUp, endingShown, toggleFullScreen } from './status.js';

const Modifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock'];

let startKey = null; // the key that started the game; its repeats stay out of it

// start(): a key on the cover; running(): a game runs; send(codes): key codes for the game;
// playAgain(): Enter after a game.
export function watchKeyboard({ start, running, send, playAgain }) {
  document.addEventListener('keydown', (e) => {
    if (KorvalKeys.isFullScreenToggle(e)) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (coverUp()) {
      if (Modifiers.includes(e.key) || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      startKey = e.code;
      start();
      return;
    }
    if (!running()) {
      // The end: Enter plays again wherever the focus is, Space presses what has it.
      if (e.key === 'Enter' && endingShown() && !e.repeat) {
        e.preventDefault();
        startKey = e.code;
        playAgain();
      }
      return;
    }
    if (e.repeat && e.code === startKey) return;
    const codes = KorvalKeys.keyCodes(e);
    if (codes.length === 0) return;
    // The game's keys must not scroll or move the focus; the function keys stay the browser's
    // as well (F5 reloads).
    if (!/^F\d+$/.test(e.key)) e.preventDefault();
    send(codes);
  });
  document.addEventListener('keyup', (e) => {
    if (e.code === startKey) startKey = null;
  });
}
