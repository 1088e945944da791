// The screen: the canvas, and where it and the controls stand (layout.js), laid out again on
// every change of the window, of full screen, of touch and of the scale setting; the game's
// pictures put on the canvas, and drawn sharp where the picture is not a whole scale.
import { layoutPage, Scales } from './layout.js';

const canvas = document.getElementById('screen');
// A canvas in memory: the game writes pixels thousands of times a shuffle, and a GPU canvas
// pays for each (WebKit's seconds a shuffle, and crashes); the browser uploads the memory
// canvas once a displayed frame.
const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
const sharp = document.getElementById('sharp');
const sharpContext = sharp.getContext('2d', { alpha: false });
const cover = document.getElementById('cover');
const bar = document.getElementById('bar');
const arrows = document.getElementById('arrows');
const actions = document.getElementById('actions');
const ending = document.getElementById('ending');
const full = document.getElementById('full');
const turnHint = document.getElementById('turn');
const wholeBox = document.getElementById('whole');

const coarsePointer = window.matchMedia ? matchMedia('(pointer: coarse)') : null;
let touchSeen = false;

// The picture at the nearest whole scale at or above its size, nearest pixel, for #sharp to
// take down to its size smoothly.
const upscaled = document.createElement('canvas');
const upscaledContext = upscaled.getContext('2d', { alpha: false });
let presentFrame = 0;
// The game pixels changed since the last sharp copy ({ x0, y0, x1, y1 }, ends excluded), or null.
let changed = null;

const ScalesKey = 'korval.scales';

function savedScales() {
  try {
    return localStorage.getItem(ScalesKey) === Scales.Whole ? Scales.Whole : Scales.Any;
  } catch (err) {
    return Scales.Any; // no storage here (a private window, a policy)
  }
}

function saveScales(value) {
  try {
    localStorage.setItem(ScalesKey, value);
  } catch (err) {
    // kept for this visit only
  }
}

let scales = savedScales(); // the player's setting, remembered
let pictureBox = { x: 0, y: 0, width: 0, height: 0 }; // where the picture stands, CSS pixels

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

// The least width the bar takes: its widest item, each on a line of its own.
function barWidth() {
  bar.style.width = '0px';
  bar.style.justifyContent = 'flex-start'; // overflow to the right, where scrollWidth sees it
  const width = bar.scrollWidth;
  bar.style.justifyContent = '';
  return width;
}

function put(element, box) {
  element.style.left = box.x + 'px';
  element.style.top = box.y + 'px';
}

function lay(touch, ratio) {
  return layoutPage(
    { width: innerWidth, height: innerHeight, ratio, touch, scales },
    { width: canvas.width, height: canvas.height },
    { barHeight, barWidth: barWidth(), arrows: size(arrows), actions: size(actions) });
}

export function place() {
  const touch = touchScreen();
  const ratio = window.devicePixelRatio || 1;
  document.documentElement.classList.toggle('touch', touch);
  arrows.hidden = !touch;
  actions.hidden = !touch;
  // "Play again" by the keys on a touch screen, in the bar elsewhere.
  if (touch && ending.parentElement !== actions) actions.prepend(ending);
  if (!touch && ending.parentElement !== bar) bar.insertBefore(ending, wholeBox.parentElement);
  full.textContent = document.fullscreenElement ? 'Exit full screen' : 'Full screen';
  if (touch && cover.textContent.startsWith('Press')) cover.textContent = 'Tap to start';
  let layout = lay(touch, ratio);
  if (layout.turn === turnHint.hidden) {
    turnHint.hidden = !layout.turn;
    layout = lay(touch, ratio);
  }
  const { picture } = layout;
  pictureBox = picture;
  for (const element of [canvas, sharp]) {
    element.style.width = picture.width + 'px';
    element.style.height = picture.height + 'px';
    put(element, picture);
  }
  bar.style.width = layout.bar.width + 'px';
  put(bar, layout.bar);
  put(arrows, layout.arrows);
  put(actions, layout.actions);
  drawSharpAt(Math.round(picture.width * ratio), Math.round(picture.height * ratio));
}

// A picture of width x height device pixels: a whole scale is the canvas itself, nearest pixel;
// any other size goes on #sharp, up to the nearest whole scale above it with nearest pixels
// and down from there smoothly, so every game pixel is as wide as the next within one device
// pixel and an edge is soft across at most one.
function drawSharpAt(width, height) {
  const scale = width / canvas.width;
  const exact = width % canvas.width === 0 && height === scale * canvas.height;
  sharp.hidden = exact;
  canvas.classList.toggle('under', !exact);
  if (exact || width === 0 || height === 0) return;
  const up = Math.max(1, Math.ceil(scale));
  if (sharp.width !== width || sharp.height !== height) {
    sharp.width = width;
    sharp.height = height;
  }
  if (upscaled.width !== up * canvas.width || upscaled.height !== up * canvas.height) {
    upscaled.width = up * canvas.width;
    upscaled.height = up * canvas.height;
  }
  changed = { x0: 0, y0: 0, x1: canvas.width, y1: canvas.height };
  present();
}

function change(x, y, width, height) {
  const box = { x0: x, y0: y, x1: x + width, y1: y + height };
  changed = !changed ? box : { x0: Math.min(changed.x0, box.x0), y0: Math.min(changed.y0, box.y0),
                               x1: Math.max(changed.x1, box.x1), y1: Math.max(changed.y1, box.y1) };
}

// The box grown by margin game pixels, kept on the picture.
function grown(box, margin) {
  return { x0: Math.max(0, box.x0 - margin), y0: Math.max(0, box.y0 - margin),
           x1: Math.min(canvas.width, box.x1 + margin), y1: Math.min(canvas.height, box.y1 + margin) };
}

// The sharp copy of what changed since the last: nearest pixel onto `upscaled` (exact at a
// whole scale, so a box's pixels are those of a whole draw), then the whole of `upscaled` down
// onto #sharp under a clip of whole device rows round the box, so every pixel inside is
// computed as in a whole draw and none outside is touched. A clip at fractional coordinates
// would blend its edge with the old pixels.
function present() {
  if (presentFrame) cancelAnimationFrame(presentFrame);
  presentFrame = 0;
  if (sharp.hidden || !changed) return;
  const up = upscaled.width / canvas.width;
  const near = grown(changed, 1);
  changed = null;
  upscaledContext.imageSmoothingEnabled = false;
  upscaledContext.drawImage(canvas, near.x0, near.y0, near.x1 - near.x0, near.y1 - near.y0,
                            near.x0 * up, near.y0 * up, (near.x1 - near.x0) * up, (near.y1 - near.y0) * up);
  // A smooth pixel reads the upscaled pixels within one of its middle: two game pixels round
  // the box hold every one a change reaches. The clip takes whole rows: Skia (Chromium, Gecko)
  // samples a row from where its span starts, and a span cut short on the left comes out a few
  // levels off a whole draw's.
  const box = grown(near, 1);
  const toY = sharp.height / canvas.height;
  const y0 = Math.floor(box.y0 * toY);
  const y1 = Math.min(sharp.height, Math.ceil(box.y1 * toY));
  sharpContext.save();
  sharpContext.beginPath();
  sharpContext.rect(0, y0, sharp.width, y1 - y0);
  sharpContext.clip();
  drawSmooth(sharpContext, upscaled);
  sharpContext.restore();
}

function drawSmooth(target, source) {
  target.imageSmoothingEnabled = true;
  target.imageSmoothingQuality = 'low'; // bilinear: a pixel's edge spreads over one
  target.drawImage(source, 0, 0, target.canvas.width, target.canvas.height);
}

// For the page's tests: the pixels of #sharp that differ from a whole sharp copy drawn afresh
// (0 while #sharp is hidden). A copy still waiting for its frame is drawn first.
export function sharpDifference() {
  if (sharp.hidden) return 0;
  if (changed) present();
  const fresh = document.createElement('canvas');
  fresh.width = upscaled.width;
  fresh.height = upscaled.height;
  const freshContext = fresh.getContext('2d', { alpha: false });
  freshContext.imageSmoothingEnabled = false;
  freshContext.drawImage(canvas, 0, 0, fresh.width, fresh.height);
  const whole = document.createElement('canvas');
  whole.width = sharp.width;
  whole.height = sharp.height;
  const wholeContext = whole.getContext('2d', { alpha: false });
  drawSmooth(wholeContext, fresh);
  const want = wholeContext.getImageData(0, 0, whole.width, whole.height).data;
  const seen = sharpContext.getImageData(0, 0, sharp.width, sharp.height).data;
  let differing = 0;
  for (let i = 0; i < want.length; i += 4) {
    if (want[i] !== seen[i] || want[i + 1] !== seen[i + 1] || want[i + 2] !== seen[i + 2])
      differing++;
  }
  return differing;
}

// Where the picture stands ({ x, y, width, height }, CSS pixels from the page's top left) and
// its size in game pixels ({ width, height }): what a tap on it is read through.
export function pictureRect() {
  return { picture: pictureBox, pixels: { width: canvas.width, height: canvas.height } };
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
  wholeBox.checked = scales === Scales.Whole;
  wholeBox.addEventListener('change', () => {
    scales = wholeBox.checked ? Scales.Whole : Scales.Any;
    saveScales(scales);
    wholeBox.blur();
    place();
  });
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
  if (whole) {
    context.putImageData(image, 0, 0);
    change(0, 0, width, height);
  } else {
    for (let i = 0; i < parts.length; i += 4) {
      context.putImageData(image, 0, 0, parts[i], parts[i + 1], parts[i + 2], parts[i + 3]);
      change(parts[i], parts[i + 1], parts[i + 2], parts[i + 3]);
    }
  }
  // The sharp copy once a frame, however many pictures came in it.
  if (!sharp.hidden && !presentFrame) presentFrame = requestAnimationFrame(present);
}
