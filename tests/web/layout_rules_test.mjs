// The page's layout rules (web/page/layout.js) on a table of screens, in Node: where the
// picture, the bar and the on-screen keys stand, in CSS pixels. What the real page makes of them
// (its measured controls, CSS, scrolling) is layout_test.mjs's, in Chromium.
import assert from 'node:assert/strict';
import test from 'node:test';
import { layoutPage, pictureShare, Scales } from '../../web/page/layout.js';

// The controls as the page measures them: the bar one line of 34 px when at least 280 px wide,
// two (70 px) down to 150 px, and 96 px in a column of keys; at least 190 px wide ("Exit full
// screen"); the key blocks in their two narrow columns on a touch screen, hidden (0) elsewhere.
const Bar = (width) => (width >= 280 ? 34 : width >= 150 ? 70 : 96);
const Empty = () => 0;
const BarWidth = 190;
const Arrows = { width: 92, height: 140 };
const Actions = { width: 92, height: 184 };
const NoKeys = { width: 0, height: 0 };
const Game = { width: 640, height: 480 };
const TextScreen = { width: 640, height: 400 };

function lay([width, height, ratio, touch, scales = Scales.Any], pixels = Game, barHeight = Bar) {
  const keys = touch ? { arrows: Arrows, actions: Actions } : { arrows: NoKeys, actions: NoKeys };
  return layoutPage({ width, height, ratio, touch, scales }, pixels,
                    { barHeight, barWidth: BarWidth, ...keys });
}

// The table of screens: [name, [width, height, ratio, touch], the picture's share of the
// screen's limiting side, the least share allowed, whether an upright screen hints to turn].
const Screens = [
  ['small phone upright', [360, 640, 3, true], 1, 0.85, true],
  ['phone upright', [390, 844, 3, true], 1, 0.85, true],
  ['large phone upright', [412, 915, 2.625, true], 0.9995, 0.85, true],
  ['phone 375 upright', [375, 667, 2, true], 1, 0.85, true],
  ['small phone sideways', [640, 360, 3, true], 0.9, 0.9, false],
  ['phone 375 sideways', [667, 375, 2, true], 0.9173, 0.9, false],
  ['phone sideways', [844, 390, 3, true], 1, 0.9, false],
  ['large phone sideways', [915, 412, 2.625, true], 0.9995, 0.9, false],
  ['tablet upright', [768, 1024, 2, true], 1, 0.85, false],
  ['tall tablet upright', [820, 1180, 2, true], 1, 0.85, true],
  ['tablet sideways', [1024, 768, 2, true], 0.8984, 0.85, false],
  ['tall tablet sideways', [1180, 820, 2, true], 0.9841, 0.85, false],
  ['desktop 1280 x 800', [1280, 800, 1, false], 1, 0.85, false],
  ['desktop 1366 x 768', [1366, 768, 1, false], 1, 0.85, false],
  ['desktop 1440 x 900', [1440, 900, 1, false], 1, 0.85, false],
  ['desktop 1920 x 969', [1920, 969, 1, false], 0.999, 0.85, false],
  ['desktop 2560 x 1440', [2560, 1440, 1, false], 1, 0.85, false],
  ['desktop 1536 x 730 at 1.25', [1536, 730, 1.25, false], 0.9995, 0.85, false],
  ['dense desktop 1280 x 800', [1280, 800, 2, false], 1, 0.85, false],
];

test('the picture\'s share of each screen', () => {
  for (const [name, screen, share, least, turn] of Screens) {
    const layout = lay(screen);
    const [width, height] = screen;
    const got = pictureShare({ width, height }, layout.picture);
    assert.equal(Math.round(got * 10000) / 10000, share, `${name}: the share`);
    assert.ok(got >= least, `${name}: at least ${least}`);
    assert.equal(layout.turn, turn, `${name}: the hint to turn`);
  }
});

// [name, screen [width, height, ratio, touch, scales], picture's pixels, bar, expected];
// expected.keys: the arrows' and the actions' x, y (touch screens only).
const Cases = [
  ['desktop: full height, the bar beside, the picture pushed left for it', [1280, 800, 1, false],
   Game, Bar, { picture: { x: 8, y: 0, width: 1066, height: 800 },
                bar: { x: 1082, y: 8, width: 190 } }],
  ['desktop with room in the margins: centred, the bar in the right margin',
   [2560, 1440, 1, false], Game, Bar,
   { picture: { x: 320, y: 0, width: 1920, height: 1440 }, bar: { x: 2248, y: 8, width: 304 } }],
  ['desktop, whole scales: the largest whole scale', [1920, 969, 1, false, Scales.Whole], Game,
   Bar, { picture: { x: 320, y: 5, width: 1280, height: 960 },
          bar: { x: 1608, y: 8, width: 304 } }],
  ['desktop, whole scales, too small for one: shrunk', [600, 400, 1, false, Scales.Whole], Game,
   Bar, { picture: { x: 67, y: 50, width: 466, height: 350 }, bar: { x: 312, y: 8, width: 280 } }],
  ['an upright window: the bar above at its right, no strip taken from the width',
   [800, 1000, 1, false], Game, Bar,
   { picture: { x: 0, y: 200, width: 800, height: 600 }, bar: { x: 512, y: 8, width: 280 } }],
  ["desktop, the text screen: at the game's scale, where its picture stood", [1280, 800, 1, false],
   TextScreen, Bar,
   { picture: { x: 8, y: 67, width: 1066, height: 666 }, bar: { x: 1082, y: 8, width: 190 } }],
  ["phone upright, the text screen: as wide as the game's picture", [390, 844, 3, true], TextScreen,
   Bar, { picture: { x: 0, y: 276 + (877 - 731) / 6, width: 390, height: 731 / 3 },
          bar: { x: 8, y: 8, width: 374 },
          keys: { arrows: { x: 8, y: 614 }, actions: { x: 290, y: 614 } } }],
  ['an empty bar takes no room', [1280, 960, 1, false], Game, Empty,
   { picture: { x: 0, y: 0, width: 1280, height: 960 }, bar: { x: 8, y: 8, width: 1264 } }],
  ['phone upright: across, the keys below', [390, 844, 3, true], Game, Bar,
   { picture: { x: 0, y: 276, width: 390, height: 877 / 3 }, bar: { x: 8, y: 8, width: 374 },
     keys: { arrows: { x: 8, y: 614 }, actions: { x: 290, y: 614 } } }],
  ['phone sideways: a narrow column each side, the bar over the arrows', [667, 375, 2, true],
   Game, Bar,
   { picture: { x: 104, y: 15.5, width: 459, height: 344 }, bar: { x: 6, y: 8, width: 92 },
     keys: { arrows: { x: 6, y: 227 }, actions: { x: 569, y: 183 } } }],
  ['tablet sideways: one column right of the picture', [1024, 768, 2, true], Game, Bar,
   { picture: { x: 0, y: 39, width: 920, height: 690 }, bar: { x: 926, y: 8, width: 92 },
     keys: { arrows: { x: 926, y: 412 }, actions: { x: 926, y: 576 } } }],
  ['sideways too low for the keys: upright, the little left between', [844, 256, 3, true], Game, Bar,
   { picture: { x: 418, y: 50, width: 8, height: 6 }, bar: { x: 8, y: 8, width: 828 },
     keys: { arrows: { x: 8, y: 64 }, actions: { x: 744, y: 64 } } }],
];

test('the layout of each screen', () => {
  for (const [name, screen, pixels, barHeight, expected] of Cases) {
    const layout = lay(screen, pixels, barHeight);
    assert.deepEqual(layout.picture, expected.picture, `${name}: the picture`);
    assert.deepEqual(layout.bar, expected.bar, `${name}: the bar`);
    if (screen[3]) {
      assert.deepEqual({ arrows: layout.arrows, actions: layout.actions }, expected.keys,
                       `${name}: the keys`);
    }
  }
});

// The notes, one line of 30 px each at 300 px and wider, two narrower; one note with the count
// of the others (what every screen keeps room for), one line of 24 px at 300 px and wider, two
// down to 150 px, four narrower. All of them in the widest margin left free that holds them;
// else the newest alone (one) in the widest margin that holds it, on one line cut short where
// the margin is one line high (line); else in a band kept for it under the picture. The picture
// never moves for notes, and where a margin holds one note, the screen is laid out as though
// the page had no notes at all.
const Note = (width) => (width >= 300 ? 24 : width >= 150 ? 48 : 96);
const Notes = (n) => (width) => n * (width >= 300 ? 30 : 60);

test('the notes in the margins, never over the picture nor moving it', () => {
  const cases = [
    ['desktop: under the bar in its column', [1280, 800, 1, false], 3,
     { x: 1082, y: 86, width: 190, height: 706, one: false, line: false, over: false }],
    ['a small window: left of the bar in its strip', [800, 600, 1, false], 1,
     { x: 8, y: 8, width: 496, height: 34, one: false, line: false, over: false }],
    ['a small window, two notes: the newest left of the bar, on a line', [800, 600, 1, false], 2,
     { x: 8, y: 8, width: 496, height: 34, one: true, line: true, over: false }],
    ['phone upright: between the bar and the picture', [390, 844, 3, true], 3,
     { x: 8, y: 50, width: 374, height: 217.833, one: false, line: false, over: false }],
    ['phone sideways: between the bar and the arrows', [667, 375, 2, true], 1,
     { x: 8, y: 112, width: 88, height: 107, one: false, line: false, over: false }],
    ['phone sideways, three notes: the newest between the bar and the arrows',
     [667, 375, 2, true], 3,
     { x: 8, y: 112, width: 88, height: 107, one: true, line: false, over: false }],
    ['tablet sideways: in the column, under the bar', [1024, 768, 2, true], 2,
     { x: 928, y: 112, width: 88, height: 292, one: false, line: false, over: false }],
  ];
  for (const [name, [width, height, ratio, touch], count, notes] of cases) {
    const keys = touch ? { arrows: Arrows, actions: Actions } : { arrows: NoKeys, actions: NoKeys };
    const controls = { barHeight: Bar, barWidth: BarWidth, ...keys };
    const screen = { width, height, ratio, touch };
    const bare = layoutPage(screen, Game, controls);
    const without = layoutPage(screen, Game, { ...controls, noteHeight: Note });
    const layout = layoutPage(screen, Game,
                              { ...controls, noteHeight: Note, notesHeight: Notes(count) });
    const h = layout.notes.height;
    assert.deepEqual({ ...layout.notes, height: Math.round(h * 1000) / 1000 }, notes,
                     `${name}: the notes`);
    for (const part of ['picture', 'bar', 'arrows', 'actions'])
      assert.deepEqual([layout[part], without[part]], [bare[part], bare[part]],
                       `${name}: the ${part} stays`);
  }
});

// A phone sideways in a browser whose bars leave it 300 px: no margin holds one note, so a band
// of one line is kept under the picture from the start, the keys at the foot as before; the
// picture takes its size with it, and stands there with notes or none.
test('a band kept for one note where no margin holds one', () => {
  const screen = { width: 667, height: 300, ratio: 2, touch: true };
  const controls = { barHeight: Bar, barWidth: BarWidth, arrows: Arrows, actions: Actions,
                     noteHeight: Note };
  const bare = layoutPage(screen, Game, { barHeight: Bar, barWidth: BarWidth, arrows: Arrows,
                                          actions: Actions });
  const expected = {
    picture: { x: 155, y: 0, width: 357, height: 268 }, bar: { x: 31.5, y: 8, width: 92 },
    arrows: { x: 31.5, y: 152 }, actions: { x: 543.5, y: 108 },
    notes: { x: 163, y: 272, width: 341, height: 24, one: true, line: true, over: false },
    turn: false };
  assert.deepEqual([bare.picture, bare.arrows.y, bare.actions.y],
                   [{ x: 133.5, y: 0, width: 400, height: 300 }, 152, 108],
                   'without room kept for a note: the picture as high as the screen');
  // One note fits the margin the band left over the actions; three do not.
  const notesBy = [null, { x: 520, y: 8, width: 139, height: 92, one: false, line: false,
                           over: false }, null, expected.notes];
  for (const count of [0, 1, 3]) {
    const layout = layoutPage(screen, Game, { ...controls, notesHeight: Notes(count) });
    for (const part of ['picture', 'bar', 'arrows', 'actions', 'turn'])
      assert.deepEqual(layout[part], expected[part], `${count} notes: the ${part}`);
    if (count > 0)
      assert.deepEqual(layout.notes, notesBy[count], `${count} notes: where they stand`);
  }
  const p = expected.picture;
  assert.ok(expected.notes.y >= p.y + p.height && expected.notes.y + expected.notes.height <= 300,
            'the band under the picture, on the screen');
  // The text screen at the end of a game: centred where the game's picture stood, the band
  // where it was.
  const text = layoutPage(screen, TextScreen, { ...controls, notesHeight: Notes(3) });
  assert.deepEqual(text.notes, expected.notes, 'the text screen: the band stays');
});

// Every position on a device pixel, whatever the screen: nothing is drawn across two.
test('every position on a device pixel', () => {
  for (const ratio of [1, 1.25, 1.5, 2, 2.625, 3]) {
    for (const [width, height] of [[390, 844], [844, 390], [1366, 768], [601, 433]]) {
      for (const touch of [false, true]) {
        const layout = lay([width, height, ratio, touch]);
        for (const part of ['picture', 'bar', 'arrows', 'actions']) {
          const box = layout[part];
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
