// The on-screen keys of a touch screen, and a tap on the picture as Enter. Each key stands for
// a keyboard key (KorvalKeys.DeviceKeys) and goes to press(name), which knows what it does when
// no game runs (Enter plays again after one).
import { touchScreen } from './screen.js';

// press(name): a key pressed.
export function watchTouchKeys({ press }) {
  const canvas = document.getElementById('screen');
  // A key goes down as the finger touches it; the buttons never take the focus.
  for (const button of document.querySelectorAll('.keys button')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.classList.add('down');
      press(button.dataset.key);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave'])
      button.addEventListener(type, () => button.classList.remove('down'));
    // A click without a pointer (a screen reader's) presses the key too.
    button.addEventListener('click', (e) => {
      if (e.detail === 0) press(button.dataset.key);
    });
  }
  // A tap on the picture is Enter; a mouse click on it is nothing, as on the desktop.
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    e.preventDefault();
    press('Enter');
  });
  addEventListener('contextmenu', (e) => { if (touchScreen()) e.preventDefault(); });
}
