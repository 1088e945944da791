// The screen: the canvas, and where it and the controls stand (layout.js), laid out again on
// every change of the window, of full screen and of touch; the game's pictures put on the
// canvas.
import { layoutPage } from './layout.js';

const canvas = document.getElementById('screen');
// A canvas in memory: the game writes pixels thousands of times a shuffle, and a GPU canvas
// pays for each (WebKit's seconds a shuffle, and crashes); the browser uploads the memory
// canvas once a displayed frame.
const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
const cover = document.getElementById('cover');
const bar = document.getElementById('bar');
const arrows = document.getElementById('arrows');
const actions = document.getElementById('actions');

const coarsePointer = window.matchMedia ? matchMedia('(pointer: coarse)') : null;
let touchSeen = false;

// The on-screen keys show.
export function touchScreen() {
  return touchSeen || !!(coarsePointer && coarsePointer.matches);
}

function size(element) {
  return { width: element.offsetWidth, height: element.offsetHeight };
}

// Measures the bar as it wraps at a width, so the bar is left at that width.
function barHeight(width) {
  bar.style.width = width + 'px';
  return bar.offsetHeight;
}

function put(element, box) {
  element.style.left = box.x + 'px';
  element.style.top = box.y + 'px';
}

export function place() {
  const touch = touchScreen();
  document.documentElement.classList.toggle('touch', touch);
  arrows.hidden = !touch;
  actions.hidden = !touch;
  if (touch && cover.textContent.startsWith('Press')) cover.textContent = 'Tap to start';
  const layout = layoutPage(
    { width: innerWidth, height: innerHeight, ratio: window.devicePixelRatio || 1, touch },
    { width: canvas.width, height: canvas.height },
    { barHeight, arrows: size(arrows), actions: size(actions) });
  const { picture } = layout;
  canvas.style.width = picture.width + 'px';
  canvas.style.height = picture.height + 'px';
  put(canvas, picture);
  bar.style.width = layout.bar.width + 'px';
  put(bar, layout.bar);
  put(arrows, layout.arrows);
  put(actions, layout.actions);
}

export function watchScreen() {
  addEventListener('resize', place);
  document.addEventListener('fullscreenchange', place);
  if (coarsePointer && coarsePointer.addEventListener)
    coarsePointer.addEventListener('change', place);
  // A touch screen that reports a fine pointer shows its keys at the first touch.
  addEventListener('touchstart', () => {
    if (touchSeen) return;
    touchSeen = true;
    place();
  }, { capture: true, passive: true });
}

// The whole picture in rgba; parts: x, y, width, height of each part changed since the last
// one (the whole is put up when the canvas is new).
export function show(rgba, width, height, parts) {
  let whole = !parts;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    place();
    whole = true;
  }
  const image = new ImageData(rgba, width, height);
  if (whole) context.putImageData(image, 0, 0);
  else for (let i = 0; i < parts.length; i += 4)
    context.putImageData(image, 0, 0, parts[i], parts[i + 1], parts[i + 2], parts[i + 3]);
}
