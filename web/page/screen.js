// The screen: the canvas, and where it and the controls stand (layout.js), laid out again on
// every change of the window, of full screen, of touch and of the scale setting; the game's
// pictures put on the canvas, and drawn sharp where the picture is not a whole scale.
import { layoutPage, Scales } from './layout.js';
import { joined, sharpPicture } from './sharp.js';

const canvas = document.getElementById('screen');
// A canvas in memory: the game writes pixels thousands of times a shuffle, and a GPU canvas
// pays for each (WebKit's seconds a shuffle, and crashes); the browser uploads the memory
// canvas once a displayed frame.
const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
// #sharp too: its pixels are computed here (sharp.js), a few rectangles a frame.
const sharp = document.getElementById('sharp');
const sharpContext = sharp.getContext('2d', { alpha: false, willReadFrequently: true });
const cover = document.getElementById('cover');
const bar = document.getElementById('bar');
const arrows = document.getElementById('arrows');
const actions = document.getElementById('actions');
const notes = document.getElementById('notes');
const full = document.getElementById('full');
const turnHint = document.getElementById('turn');
const wholeBox = document.getElementById('whole');

const coarsePointer = window.matchMedia ? matchMedia('(pointer: coarse)') : null;
let touchSeen = false;

// The game's picture as last shown (rgba), which the sharp copy is computed from, and the same
// as words.
let game = new Uint8ClampedArray(canvas.width * canvas.height * 4);
let gameWords = new Int32Array(game.buffer);
// The sharp copy at #sharp's size ({ width, height, pixels, redraw }, sharp.js) and its pixels
// as an ImageData, or null while #sharp is hidden.
let sharpCopy = null;
let sharpImage = null;
let presentFrame = 0;
// The game's rectangles changed since the last sharp copy ({ x, y, width, height }).
let changes = [];
// More in a frame than this are redrawn as their bounding box.
const ManyChanges = 32;

const ScalesKey = 'korval.scales';

function savedScales() {
  try {
    return localStorage.getItem(ScalesKey) === Scales.Whole ? Scales.Whole : Scales.Any;
  } catch {
    return Scales.Any; // no storage here (a private window, a policy)
  }
}

function saveScales(value) {
  try {
    localStorage.setItem(ScalesKey, value);
  } catch {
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

// The notes' height as they wrap at a width (layout.js places them off the picture).
function notesHeight(width) {
  notes.style.width = width + 'px';
  return notes.offsetHeight;
}

function put(element, box) {
  element.style.left = box.x + 'px';
  element.style.top = box.y + 'px';
}

function lay(touch, ratio) {
  return layoutPage(
    { width: innerWidth, height: innerHeight, ratio, touch, scales },
    { width: canvas.width, height: canvas.height },
    { barHeight, barWidth: barWidth(), arrows: size(arrows), actions: size(actions), notesHeight });
}

export function place() {
  const touch = touchScreen();
  const ratio = window.devicePixelRatio || 1;
  document.documentElement.classList.toggle('touch', touch);
  arrows.hidden = !touch;
  actions.hidden = !touch;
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
  notes.style.width = layout.notes.width + 'px';
  put(notes, layout.notes);
  drawSharpAt(Math.round(picture.width * ratio), Math.round(picture.height * ratio));
}

// A picture of width x height device pixels: a whole scale is the canvas itself, nearest pixel;
// any other size goes on #sharp, computed sharp (sharp.js).
function drawSharpAt(width, height) {
  const scale = width / canvas.width;
  const exact = width % canvas.width === 0 && height === scale * canvas.height;
  sharp.hidden = exact;
  canvas.classList.toggle('under', !exact);
  if (exact || width === 0 || height === 0) {
    sharpCopy = sharpImage = null;
    return;
  }
  if (!sharpCopy || sharpCopy.width !== width || sharpCopy.height !== height) {
    sharp.width = width;
    sharp.height = height;
    sharpCopy = sharpPicture(canvas.width, canvas.height, width, height);
    sharpImage = new ImageData(sharpCopy.pixels, width, height);
  }
  changes = [{ x: 0, y: 0, width: canvas.width, height: canvas.height }];
  present();
}

// The sharp copy of what changed since the last: each changed rectangle computed, then put up
// in rectangles joined where one upload is cheaper than two.
function present() {
  if (presentFrame) cancelAnimationFrame(presentFrame);
  presentFrame = 0;
  if (!sharpCopy || changes.length === 0) return;
  const drawn = [];
  for (const { x, y, width, height } of joined(changes, changes.length > ManyChanges ? Infinity : 0)) {
    const box = sharpCopy.redraw(gameWords, x, y, x + width, y + height);
    if (box) drawn.push(box);
  }
  changes = [];
  for (const { x, y, width, height } of joined(drawn))
    sharpContext.putImageData(sharpImage, 0, 0, x, y, width, height);
}

// For the page's tests: the pixels of #sharp that differ from a whole sharp copy drawn afresh
// (0 while #sharp is hidden). A copy still waiting for its frame is drawn first.
export function sharpDifference() {
  if (!sharpCopy) return 0;
  if (changes.length > 0) present();
  const fresh = sharpPicture(canvas.width, canvas.height, sharp.width, sharp.height);
  fresh.redraw(new Int32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer),
               0, 0, canvas.width, canvas.height);
  const want = fresh.pixels;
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
  if (game.length !== rgba.length) {
    game = new Uint8ClampedArray(rgba.length);
    gameWords = new Int32Array(game.buffer);
    whole = true;
  }
  const image = new ImageData(rgba, width, height);
  if (whole) {
    context.putImageData(image, 0, 0);
    game.set(rgba);
    changed(0, 0, width, height);
  } else {
    for (let i = 0; i < parts.length; i += 4) {
      const [x, y, w, h] = [parts[i], parts[i + 1], parts[i + 2], parts[i + 3]];
      context.putImageData(image, 0, 0, x, y, w, h);
      for (let row = y; row < y + h; row++)
        game.set(rgba.subarray((row * width + x) * 4, (row * width + x + w) * 4), (row * width + x) * 4);
      changed(x, y, w, h);
    }
  }
  // The sharp copy once a frame, however many pictures came in it.
  if (sharpCopy && !presentFrame) presentFrame = requestAnimationFrame(present);
}

function changed(x, y, width, height) {
  if (sharpCopy) changes.push({ x, y, width, height });
}
