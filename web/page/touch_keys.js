// The on-screen keys of a touch screen, and a tap on the picture. Each key stands for a
// keyboard key (KorvalKeys.DeviceKeys) and goes to press(name), which knows what it does when
// no game runs (Enter plays again after one). A tap on the picture (one finger, or the mouse's
// left button, that neither drags nor joins another: taps.js) goes to tap(x, y, downAt) in game
// pixels; downAt (performance.now()) is when its finger came down, as for a key's press(name,
// downAt), so that the page can tell which screen the finger saw.
import { pictureRect, touchScreen } from './placing.js';
import { gamePoint, makeTapFilter } from './taps.js';

const keyButtons = () => document.querySelectorAll('.keys button');

// Shows each key as able or not: acts(name) says whether it does anything now. A key that does
// nothing is dimmed and aria-disabled; it still takes the focus, and says why it is dim.
export function showKeysThatAct(acts) {
  for (const button of keyButtons()) {
    const able = acts(button.dataset.key);
    if (able) button.removeAttribute('aria-disabled');
    else button.setAttribute('aria-disabled', 'true');
    if (!able) button.classList.remove('down');
  }
}

const able = (button) => button.getAttribute('aria-disabled') !== 'true';

// press(name, downAt): a key pressed; tap(x, y, downAt): the picture tapped at game pixel (x, y).
export function watchTouchKeys({ press, tap }) {
  const canvas = document.getElementById('screen');
  // A key goes down as the finger touches it; the buttons never take the focus from a finger.
  // A key shown as unable does nothing and shows no press.
  for (const button of keyButtons()) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (!able(button)) return;
      button.classList.add('down');
      press(button.dataset.key, performance.now());
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave'])
      button.addEventListener(type, () => button.classList.remove('down'));
    // A click without a pointer (a screen reader's, Enter or Space on the focused key)
    // presses the key too.
    button.addEventListener('click', (e) => {
      if (e.detail === 0 && able(button)) press(button.dataset.key);
    });
  }
  // #sharp lies over the canvas and lets pointers through to it. The tap is read as the finger
  // comes up, once it is known that no other joined it and it did not drag.
  const taps = makeTapFilter();
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();
    // Its up and moves come here wherever the finger goes.
    if (canvas.setPointerCapture) {
      try { canvas.setPointerCapture(e.pointerId); } catch { /* already gone */ }
    }
    taps.down(e.pointerId, e.clientX, e.clientY, performance.now());
  });
  canvas.addEventListener('pointermove', (e) => taps.move(e.pointerId, e.clientX, e.clientY));
  canvas.addEventListener('pointerup', (e) => {
    const at = taps.up(e.pointerId, e.clientX, e.clientY);
    if (!at) return;
    const { picture, pixels } = pictureRect();
    const point = gamePoint(at.x, at.y, picture, pixels);
    if (point) tap(point.x, point.y, at.at);
  });
  canvas.addEventListener('pointercancel', (e) => taps.cancel(e.pointerId));
  addEventListener('contextmenu', (e) => { if (touchScreen()) e.preventDefault(); });
}
