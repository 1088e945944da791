// A tap on the picture, in Node (web/page/taps.js): which touches count as a tap, and the game
// pixel a point of the page falls on.
import assert from 'node:assert/strict';
import test from 'node:test';
import { gamePoint, makeTapFilter, TapSlopPx } from '../../web/page/taps.js';

// Each case: the pointer events in order ([kind, id, x, y]) and the taps they make, in order.
const Gestures = [
  ['one finger down and up', [['down', 1, 10, 20], ['up', 1, 10, 20]], [{ x: 10, y: 20 }]],
  ['a finger that trembles within the slop', [['down', 1, 10, 20], ['move', 1, 13, 24],
                                             ['up', 1, 12, 22]], [{ x: 10, y: 20 }]],
  ['a drag', [['down', 1, 10, 20], ['move', 1, 10 + TapSlopPx + 1, 20], ['up', 1, 10, 20]], []],
  ['a drag that comes back', [['down', 1, 10, 20], ['move', 1, 40, 20], ['move', 1, 10, 20],
                              ['up', 1, 10, 20]], []],
  ['an up far from the down, no move seen', [['down', 1, 10, 20], ['up', 1, 10, 40]], []],
  ['two fingers, up in order', [['down', 1, 10, 20], ['down', 2, 50, 20], ['up', 1, 10, 20],
                                ['up', 2, 50, 20]], []],
  ['two fingers, up in reverse', [['down', 1, 10, 20], ['down', 2, 50, 20], ['up', 2, 50, 20],
                                  ['up', 1, 10, 20]], []],
  ['a pinch', [['down', 1, 100, 100], ['down', 2, 120, 100], ['move', 1, 80, 100],
               ['move', 2, 140, 100], ['up', 1, 80, 100], ['up', 2, 140, 100]], []],
  ['a second finger lifted, the first still down, then a fresh tap',
   [['down', 1, 10, 20], ['down', 2, 50, 20], ['up', 2, 50, 20], ['up', 1, 10, 20],
    ['down', 3, 30, 30], ['up', 3, 30, 30]], [{ x: 30, y: 30 }]],
  ['a cancelled finger', [['down', 1, 10, 20], ['cancel', 1], ['up', 1, 10, 20]], []],
  ['one of two cancelled: the other still no tap',
   [['down', 1, 10, 20], ['down', 2, 50, 20], ['cancel', 2], ['up', 1, 10, 20]], []],
  ['an up that never came down here', [['up', 7, 10, 20]], []],
  ['two taps one after the other', [['down', 1, 1, 1], ['up', 1, 1, 1], ['down', 2, 5, 5],
                                    ['up', 2, 5, 5]], [{ x: 1, y: 1 }, { x: 5, y: 5 }]],
];

test('a tap is one finger that neither drags nor meets another', () => {
  for (const [name, events, wanted] of Gestures) {
    const filter = makeTapFilter();
    const taps = [];
    for (const [kind, id, x, y] of events) {
      const tap = filter[kind](id, x, y);
      if (tap) taps.push({ x: tap.x, y: tap.y });
    }
    assert.deepEqual(taps, wanted, name);
  }
});

test('a tap carries the time its finger came down, not the time it came up', () => {
  const filter = makeTapFilter();
  filter.down(1, 10, 20, 1000);
  filter.move(1, 11, 20);
  assert.deepEqual(filter.up(1, 11, 20), { x: 10, y: 20, at: 1000 });
});

const Game = { width: 640, height: 480 };

// Each case: the picture's rectangle on the page, the point (CSS pixels), the game pixel or null.
const Points = [
  ['a whole scale, the top left', { x: 0, y: 0, width: 1280, height: 960 }, [0, 0], { x: 0, y: 0 }],
  ['a whole scale, the last pixel', { x: 0, y: 0, width: 1280, height: 960 }, [1279.9, 959.9],
   { x: 639, y: 479 }],
  ['offset and not a whole scale', { x: 104, y: 15.5, width: 459, height: 344 }, [104 + 229.5, 15.5 + 172],
   { x: 320, y: 240 }],
  ['a phone upright', { x: 0, y: 276, width: 390, height: 877 / 3 }, [195, 276 + 877 / 6],
   { x: 320, y: 240 }],
  ['left of the picture', { x: 100, y: 0, width: 640, height: 480 }, [99.5, 10], null],
  ['below the picture', { x: 0, y: 0, width: 640, height: 480 }, [10, 480], null],
  ['a picture of no size', { x: 0, y: 0, width: 0, height: 0 }, [0, 0], null],
];

test('a point of the page is the game pixel under it', () => {
  for (const [name, picture, [x, y], wanted] of Points) {
    assert.deepEqual(gamePoint(x, y, picture, Game), wanted, name);
  }
});
