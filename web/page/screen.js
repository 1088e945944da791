// The picture: the game's pictures put on the canvas, and drawn sharp on #sharp where the
// picture is not a whole scale. Where it stands is placing.js's.

// The game's scaler, drawing #sharp; nothing until page.js hands it in.
let drawSharp = () => null;
// Lays the page out again (placing.js's place) when the picture's size changes; handed in too.
let resized = () => {};

const canvas = document.getElementById('screen');
// A canvas in memory: the game writes pixels thousands of times a shuffle, and a GPU canvas
// pays for each (WebKit's seconds a shuffle, and crashes); the browser uploads the memory
// canvas once a displayed frame.
const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
// #sharp too: its pixels are computed by the game's own scaler (the desktop's, in the game's
// wasm) where the picture changed, and put up once a frame.
const sharp = document.getElementById('sharp');
const sharpContext = sharp.getContext('2d', { alpha: false, willReadFrequently: true });

// The game's picture as last shown (rgba). While #sharp shows, the game canvas under it is not
// drawn (a second upload of every picture for nothing): stale says so, and it is put up whole
// when it shows again.
let game = new Uint8ClampedArray(canvas.width * canvas.height * 4);
let stale = false;
// #sharp's size in device pixels ({ width, height }) while it shows, else null; whole: its next
// drawing is of the whole picture (a new size); changedSince: pictures came since its last.
let sharpSize = null;
let whole = false;
let changedSince = false;
let presentFrame = 0;
// #sharp was drawn since the last animation frame: a picture that comes before the next waits
// for it, so the copy is drawn at most twice a frame however many pictures come.
let drawnThisFrame = false;
let image = null; // #sharp's pixels as an ImageData, over the game's memory
// Told the time (performance.now()) each picture reaches the canvas that shows it, and the time
// spent putting pictures up; for the page's figures.
let drawnHook = null;

// The picture's size in game pixels.
export function pictureSize() {
  return { width: canvas.width, height: canvas.height };
}

// The picture placed at css ({ x, y, width, height }, CSS pixels), device ({ width, height })
// device pixels at the pixel ratio: on the canvas at a whole scale, else on #sharp.
export function placePicture(css, device, ratio) {
  placedRatio = ratio;
  placedDevice = device;
  pictureBox = css;
  for (const element of [canvas, sharp]) {
    element.style.width = css.width + 'px';
    element.style.height = css.height + 'px';
    element.style.left = css.x + 'px';
    element.style.top = css.y + 'px';
  }
  // The engine's count for this box, where it gave one, over ours.
  const same = reported && reported.box === `${css.width}x${css.height}@${ratio}`;
  drawSharpAt(same ? reported.width : device.width, same ? reported.height : device.height);
}

// The engine's own count of #sharp's device pixels, where it gives one: the canvas takes as many,
// so the compositor shows it pixel for pixel.
let reported = null; // { box (the CSS size it is for), width, height }
let placedRatio = 0; // the device pixel ratio the picture was placed for
let placedDevice = null; // and its size in device pixels there
let pictureBox = null; // and where it stands, CSS pixels

function watchDevicePixels() {
  if (typeof ResizeObserver !== 'function') return;
  const observer = new ResizeObserver((entries) => {
    const size = entries[entries.length - 1].devicePixelContentBoxSize;
    if (!size || !size[0] || sharp.hidden) return;
    const { inlineSize: width, blockSize: height } = size[0];
    if (width <= 0 || height <= 0 || (window.devicePixelRatio || 1) !== placedRatio) return;
    // A rounding of its own, a pixel either way; not a count at another ratio (DevTools'
    // emulated ratios are not the device's).
    if (Math.abs(width - placedDevice.width) > 1 || Math.abs(height - placedDevice.height) > 1)
      return;
    reported = { box: `${pictureBox.width}x${pictureBox.height}@${placedRatio}`, width, height };
    if (width !== sharp.width || height !== sharp.height) drawSharpAt(width, height);
  });
  try {
    observer.observe(sharp, { box: 'device-pixel-content-box' });
  } catch {
    // an engine without it: the CSS lengths alone put #sharp on the device's pixels
  }
}

// A size in device pixels that is a whole scale of the game canvas.
export function wholeScale(width, height) {
  return width > 0 && width % canvas.width === 0 && height === (width / canvas.width) * canvas.height;
}

// A picture of width x height device pixels: a whole scale is the canvas itself, nearest pixel;
// any other size goes on #sharp, drawn sharp by the game's scaler.
function drawSharpAt(width, height) {
  const exact = wholeScale(width, height);
  sharp.hidden = exact;
  canvas.classList.toggle('under', !exact);
  if (exact || width === 0 || height === 0) {
    sharpSize = null;
    if (stale) context.putImageData(new ImageData(game, canvas.width, canvas.height), 0, 0);
    stale = false;
    return;
  }
  if (!sharpSize || sharpSize.width !== width || sharpSize.height !== height) {
    sharp.width = width;
    sharp.height = height;
    sharpSize = { width, height };
  }
  whole = true;
  present();
}

// An animation frame: the copy waiting for it is drawn, and the next picture may be drawn at once.
function frameBegins() {
  presentFrame = 0;
  present();
  drawnThisFrame = false;
}

// The sharp copy where the picture changed since the last: drawn by the game's scaler, put up
// in the few rectangles it drew (one box where that costs less than two uploads).
function present() {
  if (!sharpSize || !(whole || changedSince)) return;
  const started = drawnHook ? performance.now() : 0;
  const { width, height } = sharpSize;
  const drawn = drawSharp(width, height, whole);
  whole = changedSince = false;
  if (!drawn) {
    if (drawnHook) drawnHook(null, performance.now() - started);
    return;
  }
  // One ImageData over the copy's pixels, made again only when they move (a new size, the
  // game's memory grown): a new one each frame costs Chromium as much as the upload.
  if (!image || image.data.buffer !== drawn.pixels.buffer ||
      image.data.byteOffset !== drawn.pixels.byteOffset || image.width !== width ||
      image.height !== height)
    image = new ImageData(drawn.pixels, width, height);
  for (const { x, y, width: w, height: h } of drawn.rects)
    sharpContext.putImageData(image, 0, 0, x, y, w, h);
  if (drawnHook) {
    const done = performance.now();
    drawnHook(done, done - started);
  }
}

// For the page's tests: the pixels of #sharp that differ from the scaler's whole picture drawn
// afresh (0 while #sharp is hidden). A copy still waiting for its frame is drawn first.
export function sharpDifference() {
  if (!sharpSize) return 0;
  present();
  const seen = sharpContext.getImageData(0, 0, sharp.width, sharp.height).data;
  const fresh = drawSharp(sharp.width, sharp.height, true);
  if (!fresh) return 0;
  const want = fresh.pixels;
  let differing = 0;
  for (let i = 0; i < want.length; i += 4) {
    if (want[i] !== seen[i] || want[i + 1] !== seen[i + 1] || want[i + 2] !== seen[i + 2])
      differing++;
  }
  return differing;
}

// For the page's tests: the game's picture as last shown ({ width, height, data }, rgba), which
// the game canvas shows at a whole scale.
export function gamePicture() {
  return { width: canvas.width, height: canvas.height, data: game.slice() };
}

// drawSharp is the game's scaler (game.js's drawSharp); resize: lays the page out again
// (placing.js's place); both handed in by page.js.
export function watchScreen({ drawSharp: draw, resize }) {
  drawSharp = draw;
  resized = resize;
  watchDevicePixels();
}

// The whole picture in rgba; parts: x, y, width, height of each part changed since the last
// one (the whole is put up when the canvas is new). inFrame: it is drawn in an animation
// frame's callback, so the sharp copy is drawn now and shows in this frame.
export function show(rgba, width, height, parts, inFrame = false) {
  const started = drawnHook ? performance.now() : 0;
  let all = !parts;
  if (game.length !== rgba.length) {
    game = new Uint8ClampedArray(rgba.length);
    all = true;
  }
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    all = true;
    stale = true; // put up whole once placed, should the new size be a whole scale
    game.set(rgba);
    resized();
  }
  const image = sharpSize ? null : new ImageData(rgba, width, height); // none under #sharp
  if (all) {
    if (!sharpSize) context.putImageData(image, 0, 0);
    game.set(rgba);
  } else {
    for (let i = 0; i < parts.length; i += 4) {
      const [x, y, w, h] = [parts[i], parts[i + 1], parts[i + 2], parts[i + 3]];
      if (!sharpSize) context.putImageData(image, 0, 0, x, y, w, h);
      for (let row = y; row < y + h; row++)
        game.set(rgba.subarray((row * width + x) * 4, (row * width + x + w) * 4), (row * width + x) * 4);
    }
  }
  if (!sharpSize) {
    stale = false;
    if (drawnHook) {
      const done = performance.now();
      drawnHook(done, done - started);
    }
    return;
  }
  stale = true;
  if (drawnHook) drawnHook(null, performance.now() - started);
  // The sharp copy at once, in the turn that made the picture (a key's picture is then up in
  // the next frame), unless one was drawn since the last frame: then in the next frame's
  // callbacks, however many pictures came. In a frame's own callback it is drawn at once.
  changedSince = true;
  if (inFrame || !drawnThisFrame) {
    present();
    drawnThisFrame = true;
  }
  if (!presentFrame) presentFrame = requestAnimationFrame(frameBegins);
}

// For the page's figures: hook(at, ms) is told each time a picture reaches the canvas that shows
// it (at, performance.now(); null for work that put up nothing visible yet) and the main
// thread's time spent in it (ms); null stops it.
export function watchDrawn(hook) {
  drawnHook = hook;
}
