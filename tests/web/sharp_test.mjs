// The sharp picture in Node (web/page/sharp.js): a rectangle redrawn equals the whole drawn
// afresh, a game pixel keeps its width within one device pixel, an edge is soft across at most
// one, a whole scale is the game's pixels exactly, and the rectangles put up are joined only
// where one upload is cheaper than two.
import assert from 'node:assert/strict';
import test from 'node:test';
import { joined, sharpPicture } from '../../web/page/sharp.js';

const GameWidth = 64;
const GameHeight = 48;
const Black = 0xff000000 | 0;
const White = 0xffffffff | 0;

// Device sizes: smaller than the game, a little over, 1.25, just under 2, 2.6, and a size
// whose rows and columns scale apart (a picture rounded to whole device pixels).
const Sizes = [[40, 30], [70, 52], [80, 60], [127, 95], [166, 125], [81, 60]];

// Opaque colours from a seed, in runs as a game picture has them.
function randomPicture(seed) {
  let state = seed;
  const next = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0) >>> 16;
  const picture = new Int32Array(GameWidth * GameHeight);
  for (let i = 0; i < picture.length; i++)
    picture[i] = next() % 4 === 0 || i === 0 ? 0xff000000 | (next() * 0x010101 & 0xffffff)
                                             : picture[i - 1];
  return picture;
}

function wholeDrawing(picture, width, height) {
  const sharp = sharpPicture(GameWidth, GameHeight, width, height);
  sharp.redraw(picture, 0, 0, GameWidth, GameHeight);
  return sharp.pixels;
}

function row(pixels, width, y) {
  return Array.from(new Int32Array(pixels.buffer, y * width * 4, width));
}

test('a rectangle redrawn after a change equals the whole drawn afresh', () => {
  for (const [width, height] of Sizes) {
    for (let seed = 1; seed <= 8; seed++) {
      const picture = randomPicture(seed);
      const sharp = sharpPicture(GameWidth, GameHeight, width, height);
      sharp.redraw(picture, 0, 0, GameWidth, GameHeight);
      const x0 = (seed * 7) % GameWidth, y0 = (seed * 5) % GameHeight;
      const x1 = Math.min(GameWidth, x0 + seed * 3), y1 = Math.min(GameHeight, y0 + seed);
      const changed = randomPicture(seed + 100);
      for (let y = y0; y < y1; y++)
        for (let x = x0; x < x1; x++) picture[y * GameWidth + x] = changed[y * GameWidth + x];
      const drawn = sharp.redraw(picture, x0, y0, x1, y1);
      assert.deepEqual(sharp.pixels, wholeDrawing(picture, width, height),
                       `${width} x ${height}, seed ${seed}`);
      assert.ok(drawn.x >= 0 && drawn.y >= 0 && drawn.x + drawn.width <= width &&
                drawn.y + drawn.height <= height, `${width} x ${height}: ${JSON.stringify(drawn)}`);
    }
    assert.equal(sharpPicture(GameWidth, GameHeight, width, height).redraw(randomPicture(1), 5, 5, 5, 9),
                 null, 'an empty rectangle draws nothing');
  }
});

test('a game pixel keeps its width within one device pixel and an edge softens one', () => {
  const stripes = new Int32Array(GameWidth * GameHeight);
  for (let i = 0; i < stripes.length; i++) stripes[i] = (i % GameWidth) % 2 ? White : Black;
  for (const [width, height] of Sizes.filter(([width]) => width >= GameWidth)) {
    const line = row(wholeDrawing(stripes, width, height), width, height >> 1);
    // A pixel's width: its full device pixels, and any soft one beside it counted to the side
    // it leans to.
    const widths = [];
    let run = 0, soft = 0;
    for (let x = 0; x < width; x++) {
      const value = line[x] & 0xff;
      assert.equal(line[x], (0xff000000 | value * 0x010101) | 0, 'a grey of the two');
      if (value !== 0 && value !== 255) soft++;
      if (x > 0 && (line[x] & 0xff) >= 128 !== (line[x - 1] & 0xff) >= 128) {
        widths.push(run);
        run = 0;
      }
      run++;
    }
    widths.push(run);
    const inner = widths.slice(1, -1);
    assert.ok(Math.max(...inner) - Math.min(...inner) <= 1, `${width}: widths ${inner}`);
    assert.ok(soft <= GameWidth - 1, `${width}: ${soft} soft pixels for ${GameWidth - 1} edges`);
  }
});

test('at a whole scale every device pixel is its game pixel', () => {
  const picture = randomPicture(3);
  for (const scale of [1, 2, 3]) {
    const pixels = wholeDrawing(picture, GameWidth * scale, GameHeight * scale);
    const words = new Int32Array(pixels.buffer);
    for (let y = 0; y < GameHeight * scale; y++)
      for (let x = 0; x < GameWidth * scale; x++)
        assert.equal(words[y * GameWidth * scale + x],
                     picture[Math.floor(y / scale) * GameWidth + Math.floor(x / scale)]);
  }
});

test('two colours mix channel by channel, rounded', () => {
  // One blue game column in red at 1.5 times: device pixel 1's middle falls half way between
  // the red and the blue upscaled pixels, 127.5 of each rounded up; pixel 2 is all blue.
  const Red = 0xff0000ff | 0, Blue = 0xffff0000 | 0;
  const picture = new Int32Array(GameWidth * GameHeight).fill(Red);
  for (let y = 0; y < GameHeight; y++) picture[y * GameWidth + 1] = Blue;
  const width = GameWidth * 3 / 2;
  const line = row(wholeDrawing(picture, width, GameHeight * 3 / 2), width, 0);
  assert.deepEqual(line.slice(0, 4), [Red, 0xff800080 | 0, Blue, Red]);
});

test('rectangles are joined where the box wastes little, until no two are', () => {
  const box = (x, y, width, height) => ({ x, y, width, height });
  const Cases = [
    ['none', [], 100, []],
    ['side by side', [box(0, 0, 10, 10), box(10, 0, 10, 10)], 0, [box(0, 0, 20, 10)]],
    ['far apart', [box(0, 0, 10, 10), box(100, 100, 10, 10)], 100, [box(0, 0, 10, 10), box(100, 100, 10, 10)]],
    ['far apart, slack enough', [box(0, 0, 10, 10), box(100, 100, 10, 10)], 11900,
     [box(0, 0, 110, 110)]],
    ['one inside another', [box(0, 0, 50, 50), box(10, 10, 5, 5)], 0, [box(0, 0, 50, 50)]],
    ['a join that reaches an earlier one', [box(0, 0, 10, 10), box(40, 0, 10, 10), box(20, 0, 20, 10)],
     100, [box(0, 0, 50, 10)]],
  ];
  for (const [name, rects, slack, wanted] of Cases) assert.deepEqual(joined(rects, slack), wanted, name);
});
