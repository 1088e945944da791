// The picture at a size that is not a whole scale, computed here rather than by the browser's
// smoothing: as if scaled up to the next whole scale with nearest pixels and down from there
// bilinearly, so every game pixel is as wide as the next within one device pixel and an edge
// is soft across at most one. In integers, so every engine shows the same pixels, and by
// rectangles, each pixel the same whichever rectangle computes it: a frame redraws only what
// changed. No page here: the rules run in Node (tests/web/sharp_test.mjs).

// Weights are in 128ths, so that every sum below stays a 32-bit integer.
const Shift = 7;
const One = 1 << Shift;
const Half = 0x400040; // a half in each of two channels

// For each of size device pixels along an axis of gameSize game pixels, scaled up by up with
// nearest pixels: the two game pixels its middle falls between and the second's weight; and
// for each game pixel g, the device pixels [from[g], to[g]) that read it.
function axis(gameSize, size, up) {
  const first = new Int32Array(size);
  const second = new Int32Array(size);
  const weight = new Int32Array(size);
  const from = new Int32Array(gameSize).fill(size);
  const to = new Int32Array(gameSize);
  const last = gameSize * up - 1;
  for (let d = 0; d < size; d++) {
    const at = Math.min(last, Math.max(0, ((d + 0.5) * gameSize * up) / size - 0.5));
    const left = Math.floor(at);
    const right = Math.min(last, left + 1);
    first[d] = Math.floor(left / up);
    second[d] = Math.floor(right / up);
    weight[d] = first[d] === second[d] ? 0 : Math.round((at - left) * One);
    from[first[d]] = Math.min(from[first[d]], d);
    from[second[d]] = Math.min(from[second[d]], d);
    to[first[d]] = to[second[d]] = d + 1;
  }
  // A game pixel no device pixel reads (a picture smaller than the game's) takes its
  // neighbours' ends, so that a range of them still finds the device pixels between.
  for (let g = gameSize - 2; g >= 0; g--) if (from[g] === size) from[g] = from[g + 1];
  for (let g = 1; g < gameSize; g++) if (to[g] === 0) to[g] = to[g - 1];
  return { first, second, weight, from, to };
}

// Two pixels (rgba as one little-endian word) mixed, the second weighing w 128ths, each
// channel rounded: red with blue and green with alpha in one multiplication each.
function mix(p, q, w) {
  if (w === 0 || p === q) return p;
  const v = One - w;
  const redBlue = (((p & 0xff00ff) * v + (q & 0xff00ff) * w + Half) >> Shift) & 0xff00ff;
  const greenAlpha = ((((p >> 8) & 0xff00ff) * v + ((q >> 8) & 0xff00ff) * w + Half) << (8 - Shift)) & ~0xff00ff;
  return redBlue | greenAlpha;
}

// A sharp picture of width x height device pixels for a game picture of gameWidth x
// gameHeight: pixels (rgba) and the procedure that fills them. Each pixel is its two rows'
// mixes across, mixed down.
export function sharpPicture(gameWidth, gameHeight, width, height) {
  const up = Math.max(1, Math.ceil(width / gameWidth));
  const columns = axis(gameWidth, width, up);
  const rows = axis(gameHeight, height, up);
  const pixels = new Uint8ClampedArray(width * height * 4);
  const words = new Int32Array(pixels.buffer);
  let lines = new Int32Array(0); // the game rows a redraw reads, mixed across

  // Fills the device pixels that read game pixels [x0, x1) x [y0, y1) of game (rgba words)
  // and returns them as { x, y, width, height }, or null for none.
  function redraw(game, x0, y0, x1, y1) {
    if (x0 >= x1 || y0 >= y1) return null;
    const dx0 = columns.from[x0], dx1 = columns.to[x1 - 1];
    const dy0 = rows.from[y0], dy1 = rows.to[y1 - 1];
    if (dx0 >= dx1 || dy0 >= dy1) return null;
    const across = dx1 - dx0;
    const top = rows.first[dy0];
    const count = rows.second[dy1 - 1] - top + 1;
    if (lines.length < count * across) lines = new Int32Array(count * across);
    const { first, second, weight } = columns;
    for (let r = 0, out = 0; r < count; r++) {
      const row = (top + r) * gameWidth;
      for (let d = dx0; d < dx1; d++, out++)
        lines[out] = mix(game[row + first[d]], game[row + second[d]], weight[d]);
    }
    for (let d = dy0; d < dy1; d++) {
      const upper = (rows.first[d] - top) * across;
      const lower = (rows.second[d] - top) * across;
      const w = rows.weight[d];
      const out = d * width + dx0;
      if (w === 0) {
        words.set(lines.subarray(upper, upper + across), out);
        continue;
      }
      for (let i = 0; i < across; i++) words[out + i] = mix(lines[upper + i], lines[lower + i], w);
    }
    return { x: dx0, y: dy0, width: across, height: dy1 - dy0 };
  }

  return { width, height, pixels, redraw };
}

// An upload costs something of its own (some 10 to 30 µs in Chromium and WebKit here), about
// what this many more pixels in one cost.
export const JoinSlack = 4096;

// The rectangles ({ x, y, width, height }) to put up for the drawn ones: two whose bounding box
// holds at most JoinSlack pixels more than both become that box, until no two do.
export function joined(rects, slack = JoinSlack) {
  const boxes = rects.map(({ x, y, width, height }) => [x, y, x + width, y + height]);
  const area = (b) => (b[2] - b[0]) * (b[3] - b[1]);
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const a = boxes[i], b = boxes[j];
      const box = [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
      if (area(box) > area(a) + area(b) + slack) continue;
      boxes[i] = box;
      boxes.splice(j, 1);
      j = i; // the grown box may now reach the ones before
    }
  }
  return boxes.map(([x0, y0, x1, y1]) => ({ x: x0, y: y0, width: x1 - x0, height: y1 - y0 }));
}
