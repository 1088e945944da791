// The page's layout on the table of screens, in Debian's Chromium: node layout_test.mjs PAGE_DIR
// On each screen, at the start cover, in a game (its first picture) and at the end of one
// (quit at once, the sign-off on the 640 x 400 text screen, "Play again" shown): the picture
// whole on the screen, at least its share of the limiting side, nothing scrolls, no control
// over it; with one note and with every note showing, the picture at the same rectangle within
// a device pixel and no note over it (in a game, its screenshot as without notes); the text
// screen at the end centred where the game's picture was; where its size is not a whole scale,
// every game pixel as wide as the next within one device pixel, measured in a screenshot; on
// touch screens the eight on-screen keys at least 44 px, outside the picture, Quit well away
// from Enter and the arrows, named for what they do with their key's name; on the desktop no
// such keys. Where only the newest note shows, its count opens them all and shuts them again,
// the picture unmoved.
import assert from 'node:assert/strict';
import { gridStep } from '../../web/page/device_grid.js';
import { launchBrowser, quitInShuffle, startServer } from './support.mjs';

// [width, height, least share of the limiting side]; the phones sideways 90 %, the rest 85 %;
// a 640 x 480 window 80 %: no margin holds a note, so a band is kept for one under the picture.
const Screens = [
  { name: 'phone', ratio: 3, touch: true,
    sizes: [[360, 640, 0.85], [390, 844, 0.85], [640, 360, 0.9], [844, 390, 0.9]] },
  { name: 'phone 2x', ratio: 2, touch: true, sizes: [[375, 667, 0.85], [667, 375, 0.9]] },
  { name: 'large phone', ratio: 2.625, touch: true, sizes: [[412, 915, 0.85], [915, 412, 0.9]] },
  { name: 'tablet', ratio: 2, touch: true,
    sizes: [[768, 1024, 0.85], [1024, 768, 0.85], [820, 1180, 0.85], [1180, 820, 0.85]] },
  { name: 'desktop', ratio: 1, touch: false,
    sizes: [[640, 480, 0.8], [800, 600, 0.85], [1280, 800, 0.85], [1366, 768, 0.85],
            [1440, 900, 0.85], [1920, 969, 0.85], [2560, 1440, 0.85]] },
  { name: 'desktop at 1.25', ratio: 1.25, touch: false, sizes: [[1536, 730, 0.85]] },
  { name: 'dense desktop', ratio: 2, touch: false, sizes: [[1280, 800, 0.85]] },
];
const KeyNames = ['Enter', 'Quit (Esc)', 'New game (N)', 'Pause (P)', 'Up', 'Down', 'Left',
                  'Right'];
const Apart = 20; // CSS px at least between Quit and Enter or an arrow

const [pageDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node layout_test.mjs PAGE_DIR');
  process.exit(64);
}

// The canvas, every visible button and the page's scroll size, in CSS pixels.
async function measure(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
               height: r.height };
    };
    const canvas = document.getElementById('screen');
    const visible = (e) => e.getClientRects().length > 0 &&
                           getComputedStyle(e).visibility !== 'hidden';
    // A note's button as far as it is seen: where only the newest note shows, the notes cut
    // off what does not fit.
    const seenBox = (e) => {
      const r = box(e);
      for (let a = e.parentElement; a && a !== document.body; a = a.parentElement) {
        if (getComputedStyle(a).overflow === 'visible') continue;
        const c = a.getBoundingClientRect();
        r.left = Math.max(r.left, c.left);
        r.top = Math.max(r.top, c.top);
        r.right = Math.min(r.right, c.right);
        r.bottom = Math.min(r.bottom, c.bottom);
      }
      return { ...r, width: r.right - r.left, height: r.bottom - r.top };
    };
    const buttons = [...document.querySelectorAll('button')].filter((e) => e.id !== 'cover')
      .filter(visible).map((e) => ({ e, seen: seenBox(e) }))
      .filter(({ seen }) => seen.width > 0.5 && seen.height > 0.5).map(({ e, seen }) => ({
        name: e.getAttribute('aria-label') || e.textContent.trim(), ...seen,
        note: !!e.closest('#notes') }));
    const notesBox = document.getElementById('notes');
    const notes = box(notesBox);
    // All the notes, or the newest alone ('one'), on one line cut short ('line'); 'band' in the
    // figures: all of them over the foot of the game's picture, at the end.
    const notesShown = notesBox.classList.contains('line') ? 'line'
      : notesBox.classList.contains('one') ? 'one' : 'all';
    const html = getComputedStyle(document.documentElement);
    const touched = [document.documentElement, canvas, ...document.querySelectorAll('button')];
    const touchActions = new Set(touched.map((e) => getComputedStyle(e).touchAction));
    return {
      W: innerWidth, H: innerHeight, ratio: devicePixelRatio,
      picture: { ...box(canvas), pixelsW: canvas.width, pixelsH: canvas.height },
      buttons,
      notes,
      notesShown,
      scrollW: document.scrollingElement.scrollWidth,
      scrollH: document.scrollingElement.scrollHeight,
      touchActions: [...touchActions], userSelect: html.userSelect || html.webkitUserSelect,
      turnHint: !document.getElementById('turn').hidden,
      viewport: document.querySelector('meta[name=viewport]').content,
    };
  });
}

// The notes as a player may see them, all at once or one: the sound off, the page held, and a
// note of the game's own.
async function showNotes(page, which) {
  await page.evaluate(async (which) => {
    korvalTest.showNotes(which);
    await new Promise((done) => requestAnimationFrame(() => done()));
  }, which);
}

// The picture stands where it stood (same rectangle within one device pixel, or within the
// given reach in device pixels).
function samePlace(a, b, ratio, what, reach = 1) {
  for (const side of ['left', 'top', 'width', 'height'])
    assert.ok(Math.abs(a[side] - b[side]) * ratio <= reach, `${what}: the picture's ${side} ` +
              `${b[side]}, ${a[side]} without notes`);
}

function overlaps(a, b) {
  return a.left < b.right - 0.01 && b.left < a.right - 0.01 &&
         a.top < b.bottom - 0.01 && b.top < a.bottom - 0.01;
}

function gap(a, b) {
  const across = Math.max(a.left - b.right, b.left - a.right, 0);
  const down = Math.max(a.top - b.bottom, b.top - a.bottom, 0);
  return Math.hypot(across, down);
}

// Checks one screen in one state; returns its figures.
function check(m, screen, least, what) {
  const p = m.picture;
  const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;
  assert.ok(p.left >= -0.01 && p.top >= -0.01 && p.right <= m.W + 0.01 && p.bottom <= m.H + 0.01,
            `${what}: the picture is whole on the screen: ${JSON.stringify(p)}`);
  assert.ok(m.scrollW <= m.W && m.scrollH <= m.H, `${what}: nothing scrolls`);
  // On the device's grid (device_grid.js) each side may be a step short.
  const step = gridStep(m.ratio) / m.ratio;
  assert.ok(near(p.height / p.width, p.pixelsH / p.pixelsW, 0.005 + step / p.width + step / p.height),
            `${what}: the picture's shape`);
  // Layout keeps sizes in 1/64 CSS px: at ratio 2.625 a whole device pixel is off by up to 0.02.
  assert.ok(near(p.width * m.ratio, Math.round(p.width * m.ratio), 0.05),
            `${what}: whole device pixels across`);
  const share = Math.max(p.width / m.W, p.height / m.H);
  // The game's picture; the text screen is wider for its height.
  if (p.pixelsH === 480) assert.ok(share >= least, `${what}: covers ${share} of the limiting side`);
  // The notes never over the game's picture: all of them, or the newest alone with a count of
  // the others where no margin holds them all. At the end, on the text screen, all of them
  // with "Play again" and the replay's buttons, over the foot of the game's picture where no
  // margin holds them (where it stands when the text screen shows, centred on it); laid out on
  // the picture before the device's grid moves it by up to a step.
  const textScreen = p.pixelsH !== 480;
  const gameBottom = (p.top + p.bottom) / 2 + p.width * 3 / 8;
  const reach = 1 + 2 * step;
  const band = textScreen && near(m.notes.bottom, gameBottom - 8, reach) &&
               near(m.notes.left, p.left + 8, reach) && near(m.notes.width, p.width - 16, reach);
  assert.ok(band || m.notes.width === 0 || m.notes.height === 0 || !overlaps(m.notes, p),
            `${what}: the notes (${m.notesShown}) outside the picture: ` +
            JSON.stringify({ notes: m.notes, picture: p }));
  for (const b of m.buttons) {
    if (b.note && band) continue;
    assert.ok(!overlaps(b, p), `${what}: the button ${b.name} is outside the picture: ` +
              JSON.stringify({ button: b, picture: p }));
    assert.ok(b.left >= -0.01 && b.top >= -0.01 && b.right <= m.W + 0.01 && b.bottom <= m.H + 0.01,
              `${what}: the button ${b.name} is on the screen`);
  }
  const keys = m.buttons.filter((b) => KeyNames.includes(b.name));
  if (!screen.touch) {
    assert.deepEqual(keys, [], `${what}: no on-screen keys without touch`);
  } else {
    assert.deepEqual(keys.map((b) => b.name).sort(), [...KeyNames].sort(), `${what}: the keys`);
    const upright = m.H >= m.W;
    for (const b of keys) {
      assert.ok(b.width >= 44 && b.height >= 44, `${what}: ${b.name} is ${b.width} x ${b.height}`);
      if (upright) assert.ok(b.top >= p.bottom, `${what}: ${b.name} below the picture`);
      else assert.ok(b.right <= p.left || b.left >= p.right, `${what}: ${b.name} beside it`);
      for (const other of m.buttons) {
        assert.ok(other === b || !overlaps(b, other), `${what}: ${b.name} clear of ${other.name}`);
      }
    }
    const quit = keys.find((b) => b.name === 'Quit (Esc)');
    for (const b of keys.filter((k) => !['Quit (Esc)', 'New game (N)', 'Pause (P)'].includes(k.name)))
      assert.ok(gap(quit, b) >= Apart, `${what}: Quit ${gap(quit, b)} px from ${b.name}`);
    if (!upright) assert.equal(m.turnHint, false, `${what}: no hint to turn sideways`);
    assert.deepEqual(m.touchActions, ['pinch-zoom'], `${what}: touching never scrolls; a pinch zooms`);
    assert.equal(m.userSelect, 'none', `${what}: nor selects`);
    assert.doesNotMatch(m.viewport, /user-scalable=no|maximum-scale/, `${what}: the viewport may zoom`);
  }
  return { share: Math.round(share * 1000) / 1000, notes: band ? 'band' : m.notesShown,
           devicePixels: `${Math.round(p.width * m.ratio)}x${Math.round(p.height * m.ratio)}`,
           picture: `${p.width}x${p.height} at ${p.left},${p.top}`, turn: m.turnHint };
}

// Where the picture is not a whole scale: the width in device pixels of every game pixel that
// stands alone in its row between two of another colour (a letter's stroke), from a screenshot
// of the picture, as the share of each device pixel its colour covers. Null at a whole scale.
async function pixelWidths(page, m) {
  const p = m.picture;
  const scale = p.width * m.ratio / p.pixelsW;
  if (Math.abs(scale - Math.round(scale)) < 1e-9) return null;
  const png = await page.screenshot({ clip: { x: p.left, y: p.top, width: p.width,
                                              height: p.height } });
  // Down, the scale of its own: the picture stands on whole device pixels both ways.
  const scaleDown = p.height * m.ratio / p.pixelsH;
  return page.evaluate(async ({ base64, scale, scaleDown }) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const shot = new OffscreenCanvas(image.width, image.height).getContext('2d');
    shot.drawImage(image, 0, 0);
    const seen = shot.getImageData(0, 0, image.width, image.height).data;
    const canvas = korvalTest.gamePicture();
    const game = canvas.data;
    const light = (data, i) => data[i] * 0.3 + data[i + 1] * 0.59 + data[i + 2] * 0.11;
    const at = (x, y) => light(game, (y * canvas.width + x) * 4);
    const widths = [];
    for (let y = 1; y < canvas.height - 1; y++) {
      for (let x = 2; x < canvas.width - 2; x++) {
        const c = at(x, y);
        const b = at(x - 1, y);
        // Alone across, a column of three down, on a ground of one colour two wide each side.
        if (Math.abs(c - b) < 80 || at(x + 1, y) !== b || at(x - 2, y) !== b || at(x + 2, y) !== b)
          continue;
        if (at(x, y - 1) !== c || at(x, y + 1) !== c) continue;
        if ([-1, 1, -2, 2].some((d) => at(x + d, y - 1) !== b || at(x + d, y + 1) !== b)) continue;
        const row = Math.floor((y + 0.5) * scaleDown);
        let covered = 0;
        for (let dx = Math.floor((x - 1) * scale); dx < Math.ceil((x + 2) * scale); dx++) {
          const v = light(seen, (row * image.width + dx) * 4);
          covered += Math.min(1, Math.max(0, (v - b) / (c - b)));
        }
        widths.push(covered);
      }
    }
    return widths;
  }, { base64: png.toString('base64'), scale, scaleDown });
}

const server = await startServer(pageDir);
const browser = await launchBrowser();
try {
  for (const screen of Screens) {
    const [firstW, firstH] = screen.sizes[0];
    const page = await browser.newPage({
      viewport: { width: firstW, height: firstH }, deviceScaleFactor: screen.ratio,
      hasTouch: screen.touch, isMobile: screen.touch });
    const errors = [];
    page.on('pageerror', (err) => errors.push(err.message));
    await page.goto(server.url);
    const gamePictures = new Map(); // in a game, by size
    // Every size at the cover, in a game at its first wait for a key, and after it.
    for (const state of ['cover', 'game', 'end']) {
      if (state === 'game') {
        if (screen.touch) await page.tap('#cover');
        else await page.keyboard.press('Space');
        await page.waitForFunction(() => korvalTest.waitingForKey, null, { polling: 50 });
      }
      if (state === 'end') {
        await quitInShuffle(page, (key) => (screen.touch
          ? page.getByRole('button', { name: key === 'Esc' ? 'Quit (Esc)' : 'Enter', exact: true }).tap()
          : page.keyboard.press(key === 'Esc' ? 'Escape' : 'Enter')));
        await page.waitForFunction(() => korvalTest.exitCode !== null, null, { polling: 50 });
        assert.ok(await page.isVisible('#again'), '"Play again" at the end');
        assert.equal(await page.textContent('#status'), 'Game over: you quit.', 'the ending');
      }
      for (const [width, height, least] of screen.sizes) {
        await page.setViewportSize({ width, height });
        await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h,
                                   [width, height]);
        // The page lays itself out again on the resize event, which comes before a frame;
        // the sharp copy follows in the next.
        for (let i = 0; i < 2; i++)
          await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
        const what = `${screen.name} ${width}x${height} at ${screen.ratio}, ${state}`;
        const m = await measure(page);
        const figures = check(m, screen, least, what);
        // In a game, the picture as the player sees it (the instructions, "Press ENTER ..." at
        // its foot), the same with every note up: none covers a pixel of it.
        const seen = async (p) => page.screenshot({ clip: { x: p.left, y: p.top, width: p.width,
                                                            height: p.height } });
        const bare = state === 'game' ? await seen(m.picture) : null;
        for (const which of ['one', 'all']) {
          await showNotes(page, which);
          const withNotes = await measure(page);
          figures[`${which}Note`] = check(withNotes, screen, least, `${what}, ${which} note`).notes;
          samePlace(withNotes.picture, m.picture, m.ratio, `${what}, ${which} note`);
          if (bare) {
            assert.ok(bare.equals(await seen(m.picture)),
                      `${what}, ${which} note: the picture's pixels as without notes`);
          }
        }
        await showNotes(page, 'none');
        if (state === 'game') gamePictures.set(`${width}x${height}`, m.picture);
        if (state === 'end') {
          // The text screen at the game's scale, centred where the game's picture was.
          const game = gamePictures.get(`${width}x${height}`);
          const middle = (p) => ({ left: (p.left + p.right) / 2, top: (p.top + p.bottom) / 2,
                                   width: p.width, height: p.width * 3 / 4 });
          // Centred within a step of the device's grid, where its corner, too, stands.
          samePlace(middle(m.picture), middle(game), m.ratio, `${what}: the text screen`,
                    gridStep(m.ratio));
        }
        if (state === 'game') {
          const widths = await pixelWidths(page, m);
          if (widths) {
            assert.ok(widths.length >= 20, `${what}: ${widths.length} lone pixels measured`);
            const spread = Math.max(...widths) - Math.min(...widths);
            assert.ok(spread <= 1, `${what}: game pixels ${Math.min(...widths)} to ` +
                                   `${Math.max(...widths)} device pixels wide`);
            figures.pixelWidth = [Math.min(...widths), Math.max(...widths)]
              .map((w) => Math.round(w * 100) / 100);
          }
        }
        console.log(`${what}: ${JSON.stringify(figures)}`);
      }
    }
    assert.deepEqual(errors, [], `${screen.name}: the page ran without errors`);
    await page.close();
  }

  // Where only the newest note shows, "+2 more" opens them all over the picture at the
  // player's asking, and "Less" shuts them again; the picture stays where it stood.
  for (const [width, height, ratio, touch] of [[667, 375, 2, true], [800, 600, 1, false]]) {
    const what = `${width}x${height}`;
    const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: ratio,
                                         hasTouch: touch, isMobile: touch });
    await page.goto(server.url);
    if (touch) await page.tap('#cover');
    else await page.keyboard.press('Space');
    await page.waitForFunction(() => korvalTest.waitingForKey, null, { polling: 50 });
    const before = await measure(page);
    await showNotes(page, 'all');
    const press = async (name) => {
      const button = page.getByRole('button', { name, exact: true });
      if (touch) await button.tap();
      else await button.click();
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    };
    const shown = async () => page.evaluate(() => [...document.querySelectorAll('#notes > *')]
      .filter((e) => e.getClientRects().length > 0).map((e) => e.id));
    assert.deepEqual(await shown(), ['note', 'more'], `${what}: the newest note and the count`);
    await press('+2 more');
    assert.deepEqual(await shown(), ['note', 'sound', 'paused', 'more'], `${what}: every note`);
    const open = await measure(page);
    assert.ok(overlaps(open.notes, open.picture), `${what}: opened over the picture`);
    samePlace(open.picture, before.picture, before.ratio, `${what}: notes opened`);
    await press('Less');
    assert.deepEqual(await shown(), ['note', 'more'], `${what}: the newest note again`);
    const shut = await measure(page);
    check(shut, { touch }, 0.85, `${what}: notes shut`);
    samePlace(shut.picture, before.picture, before.ratio, `${what}: notes shut`);
    await page.close();
  }
  console.log('layout: passed');
} finally {
  await browser.close();
  server.stop();
}
