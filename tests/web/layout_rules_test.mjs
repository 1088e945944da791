// The page's layout rules (web/page/layout.js) on a table of screens, in Node: where the
// picture, the bar and the on-screen keys stand, in CSS pixels. What the real page makes of them
// (its measured controls, CSS, scrolling) is layout_test.mjs's, in Chromium.
import assert from 'node:assert/strict';
import test from 'node:test';
import { layoutPage } from '../../web/page/layout.js';

// The controls as the page measures them: the bar one line of 34 px at any width, or two
// (70 px) when as narrow as a column of keys; the key blocks 156 px square on a touch screen,
// hidden (0) elsewhere.
const OneLine = () => 34;
const Wraps = (width) => (width < 300 ? 70 : 34);
const Empty = () => 0;
const Keys = { width: 156, height: 156 };
const NoKeys = { width: 0, height: 0 };
const Game = { width: 640, height: 480 };
const TextScreen = { width: 640, height: 400 };

// [name, screen [width, height, ratio, touch], picture's pixels, bar, expected]; expected.keys:
// the arrows' and the actions' x, y (touch screens only).
const Cases = [
  ['desktop: the whole scale 1', [1280, 800, 1, false], Game, OneLine,
   { picture: { x: 320, y: 160, width: 640, height: 480 }, bar: { x: 8, y: 8, width: 1264 } }],
  ['desktop: the whole scale 2', [1920, 1080, 1, false], Game, OneLine,
   { picture: { x: 320, y: 60, width: 1280, height: 960 }, bar: { x: 8, y: 8, width: 1904 } }],
  ['desktop too small: shrunk, pushed down below the bar', [600, 400, 1, false], Game, OneLine,
   { picture: { x: 67, y: 50, width: 466, height: 350 }, bar: { x: 8, y: 8, width: 584 } }],
  ['dense desktop: any scale, below the bar', [1280, 800, 2, false], Game, OneLine,
   { picture: { x: 140, y: 50, width: 1000, height: 750 }, bar: { x: 8, y: 8, width: 1264 } }],
  ['ratio 1.5: whole device pixels, a whole scale of them', [1280, 800, 1.5, false], Game, OneLine,
   { picture: { x: 320 / 1.5, y: 80, width: 1280 / 1.5, height: 640 },
     bar: { x: 8, y: 8, width: 1264 } }],
  ['desktop, the text screen', [1280, 800, 1, false], TextScreen, OneLine,
   { picture: { x: 320, y: 200, width: 640, height: 400 }, bar: { x: 8, y: 8, width: 1264 } }],
  ['an empty bar takes no room', [1280, 960, 1, false], Game, Empty,
   { picture: { x: 0, y: 0, width: 1280, height: 960 }, bar: { x: 8, y: 8, width: 1264 } }],
  ['phone upright: across, the keys below', [390, 844, 3, true], Game, OneLine,
   { picture: { x: 0, y: 276, width: 390, height: 877 / 3 }, bar: { x: 8, y: 8, width: 374 },
     keys: { arrows: { x: 8, y: 628 }, actions: { x: 226, y: 628 } } }],
  ['phone sideways: the keys beside, the bar over Enter', [844, 390, 3, true], Game, Wraps,
   { picture: { x: 172, y: 23 / 3, width: 500, height: 375 }, bar: { x: 680, y: 8, width: 156 },
     keys: { arrows: { x: 8, y: 226 }, actions: { x: 680, y: 226 } } }],
  ['sideways too low for the keys: upright', [844, 240, 3, true], Game, Wraps,
   { picture: { x: 410, y: 50, width: 24, height: 18 }, bar: { x: 8, y: 8, width: 828 },
     keys: { arrows: { x: 8, y: 76 }, actions: { x: 680, y: 76 } } }],
  ['tablet upright', [820, 1180, 2, true], Game, OneLine,
   { picture: { x: 0, y: 282.5, width: 820, height: 615 }, bar: { x: 8, y: 8, width: 804 },
     keys: { arrows: { x: 8, y: 961 }, actions: { x: 656, y: 961 } } }],
  ['tablet sideways', [1180, 820, 2, true], Game, Wraps,
   { picture: { x: 172, y: 96.5, width: 836, height: 627 }, bar: { x: 1016, y: 8, width: 156 },
     keys: { arrows: { x: 8, y: 656 }, actions: { x: 1016, y: 656 } } }],
];

test('the layout of each screen', () => {
  for (const [name, [width, height, ratio, touch], pixels, barHeight, expected] of Cases) {
    const keys = touch ? Keys : NoKeys;
    const layout = layoutPage({ width, height, ratio, touch }, pixels,
                              { barHeight, arrows: keys, actions: keys });
    assert.deepEqual(layout.picture, expected.picture, `${name}: the picture`);
    assert.deepEqual(layout.bar, expected.bar, `${name}: the bar`);
    if (touch) {
      assert.deepEqual({ arrows: layout.arrows, actions: layout.actions }, expected.keys,
                       `${name}: the keys`);
    }
  }
});

// Every position on a device pixel, whatever the screen: nothing is drawn across two.
test('every position on a device pixel', () => {
  for (const ratio of [1, 1.25, 1.5, 2, 2.625, 3]) {
    for (const [width, height] of [[390, 844], [844, 390], [1366, 768], [601, 433]]) {
      for (const touch of [false, true]) {
        const keys = touch ? Keys : NoKeys;
        const layout = layoutPage({ width, height, ratio, touch }, Game,
                                  { barHeight: Wraps, arrows: keys, actions: keys });
        for (const [part, box] of Object.entries(layout)) {
          for (const v of [box.x, box.y]) {
            assert.ok(Math.abs(v * ratio - Math.round(v * ratio)) < 1e-9,
                      `${width}x${height} at ${ratio}, touch ${touch}: ${part} at ${v}`);
          }
        }
        const p = layout.picture;
        assert.ok(Math.abs(p.width * ratio - Math.round(p.width * ratio)) < 1e-9 &&
                  Math.abs(p.height * ratio - Math.round(p.height * ratio)) < 1e-9,
                  `${width}x${height} at ${ratio}: the picture in whole device pixels`);
      }
    }
  }
});
