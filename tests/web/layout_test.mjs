// The page's layout on a table of screens, in Debian's Chromium: node layout_test.mjs PAGE_DIR
// On each screen, at the start cover and again at the end of a game (one without vysl.txt,
// which ends at once with the report on the 640 x 400 text screen, "Play again" in the bar):
// the picture whole on the screen, centred, at the scale the screen's pixel ratio calls for,
// nothing scrolls; on touch screens the eight on-screen keys at least 44 px, outside the
// picture, below it upright and beside it sideways; on the desktop no such keys.
import assert from 'node:assert/strict';
import { launchBrowser, startServer } from './support.mjs';

// minShare: the share of the screen's width (upright) or height (sideways) the game's picture
// must cover on a dense screen; whole: the whole scale expected at ratio 1.
const Screens = [
  { name: 'phone', ratio: 3, touch: true,
    sizes: [[390, 844, { minShare: 0.95 }], [844, 390, { minShare: 0.9 }]] },
  { name: 'tablet', ratio: 2, touch: true,
    sizes: [[820, 1180, { minShare: 0.95 }], [1180, 820, { minShare: 0.75 }]] },
  { name: 'desktop', ratio: 1, touch: false,
    sizes: [[1280, 800, { whole: 1 }], [1920, 1080, { whole: 2 }], [600, 400, { whole: 0 }]] },
  { name: 'dense desktop', ratio: 2, touch: false, sizes: [[1280, 800, { minShare: 0.9 }]] },
];
const KeyNames = ['Enter', 'Esc', 'N', 'P', 'Up', 'Down', 'Left', 'Right'];
const Margin = 8; // the page's gap between the picture and a control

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
    const buttons = [...document.querySelectorAll('button')].filter(visible).map((e) => ({
      name: e.getAttribute('aria-label') || e.textContent.trim(), ...box(e) }));
    const html = getComputedStyle(document.documentElement);
    const touched = [document.documentElement, canvas, ...document.querySelectorAll('button')];
    const touchActions = new Set(touched.map((e) => getComputedStyle(e).touchAction));
    return {
      W: innerWidth, H: innerHeight, ratio: devicePixelRatio,
      picture: { ...box(canvas), pixelsW: canvas.width, pixelsH: canvas.height },
      bar: box(document.getElementById('bar')),
      buttons,
      scrollW: document.scrollingElement.scrollWidth,
      scrollH: document.scrollingElement.scrollHeight,
      touchActions: [...touchActions], userSelect: html.userSelect || html.webkitUserSelect,
      viewport: document.querySelector('meta[name=viewport]').content,
    };
  });
}

function overlaps(a, b) {
  return a.left < b.right - 0.01 && b.left < a.right - 0.01 &&
         a.top < b.bottom - 0.01 && b.top < a.bottom - 0.01;
}

// Checks one screen in one state; returns its figures.
function check(m, screen, expect, what) {
  const p = m.picture;
  const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;
  assert.ok(p.left >= -0.01 && p.top >= -0.01 && p.right <= m.W + 0.01 && p.bottom <= m.H + 0.01,
            `${what}: the picture is whole on the screen: ${JSON.stringify(p)}`);
  assert.ok(m.scrollW <= m.W && m.scrollH <= m.H, `${what}: nothing scrolls`);
  assert.ok(near(p.left, m.W - p.right), `${what}: centred across`);
  // Down the screen it is centred, or as near as the controls above or below it leave it.
  const pushed = near(p.top - m.bar.bottom, Margin) ||
                 m.buttons.some((b) => near(p.top - b.bottom, Margin) ||
                                       near(b.top - p.bottom, Margin));
  assert.ok(near(p.top, m.H - p.bottom) || pushed, `${what}: centred down the screen`);
  const scale = p.width * m.ratio / p.pixelsW; // device pixels per pixel
  assert.ok(near(p.height / p.width, p.pixelsH / p.pixelsW, 0.005), `${what}: the picture's shape`);
  assert.ok(near(p.width * m.ratio, Math.round(p.width * m.ratio), 0.01),
            `${what}: whole device pixels across`);
  const upright = m.H >= m.W;
  const share = upright ? p.width / m.W : p.height / m.H;
  if (m.ratio < 2 && expect.whole > 0) {
    assert.equal(scale, expect.whole, `${what}: the whole scale`);
  } else if (m.ratio < 2) {
    assert.ok(scale < 1, `${what}: shrunk to fit`);
  } else if (p.pixelsH === 480) {
    // The game's picture; the text screen is wider for its height.
    assert.ok(share >= expect.minShare, `${what}: covers ${share} of the screen`);
  }
  for (const b of m.buttons) {
    assert.ok(!overlaps(b, p), `${what}: the button ${b.name} is outside the picture`);
    assert.ok(b.left >= -0.01 && b.top >= -0.01 && b.right <= m.W + 0.01 && b.bottom <= m.H + 0.01,
              `${what}: the button ${b.name} is on the screen`);
  }
  const keys = m.buttons.filter((b) => KeyNames.includes(b.name));
  if (!screen.touch) {
    assert.deepEqual(keys, [], `${what}: no on-screen keys without touch`);
  } else {
    assert.deepEqual(keys.map((b) => b.name).sort(), [...KeyNames].sort(), `${what}: the keys`);
    for (const b of keys) {
      assert.ok(b.width >= 44 && b.height >= 44, `${what}: ${b.name} is ${b.width} x ${b.height}`);
      if (upright) assert.ok(b.top >= p.bottom, `${what}: ${b.name} below the picture`);
      else assert.ok(b.right <= p.left || b.left >= p.right, `${what}: ${b.name} beside it`);
      for (const other of keys) {
        assert.ok(other === b || !overlaps(b, other), `${what}: ${b.name} clear of ${other.name}`);
      }
    }
    assert.deepEqual(m.touchActions, ['none'], `${what}: touching neither scrolls nor zooms`);
    assert.equal(m.userSelect, 'none', `${what}: nor selects`);
    assert.match(m.viewport, /user-scalable=no/, `${what}: the viewport does not zoom`);
  }
  return { scale: Math.round(scale * 1000) / 1000, share: Math.round(share * 1000) / 1000,
           picture: `${p.width}x${p.height} at ${p.left},${p.top}` };
}

const server = await startServer(pageDir, ['vysl.txt']);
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
    // Every size at the cover, then a game to its end, and every size again.
    for (const state of ['cover', 'end']) {
      if (state === 'end') {
        if (screen.touch) await page.tap('#cover');
        else await page.keyboard.press('Space');
        await page.waitForFunction(() => korvalTest.exitCode !== null, null, { polling: 50 });
        assert.ok(await page.isVisible('#again'), '"Play again" at the end');
      }
      for (const [width, height, expect] of screen.sizes) {
        await page.setViewportSize({ width, height });
        await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h,
                                   [width, height]);
        // The page lays itself out again on the resize event, which comes before a frame.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
        const what = `${screen.name} ${width}x${height} at ${screen.ratio}, ${state}`;
        const figures = check(await measure(page), screen, expect, what);
        console.log(`${what}: ${JSON.stringify(figures)}`);
      }
    }
    assert.deepEqual(errors, [], `${screen.name}: the page ran without errors`);
    await page.close();
  }
  console.log('layout: passed');
} finally {
  await browser.close();
  server.stop();
}
