// The picture tapped and the page hidden, in Debian's Chromium on a phone, against korval-sim:
//   node pointer_test.mjs CASE KORVAL_SIM PAGE_DIR
// CASE: tap-won (at the instructions two fingers, a pinch and a drag send nothing; a tap on the
// marked shell with the arrow on another wins; a tap on the menu's Quit row), tap-lost (a tap on
// another shell loses; the menu's middle row, a new speed; a tap on the shell under the arrow,
// then the menu's Quit row), hidden and frozen (the page hidden for 20 s mid-shuffle, by its
// visibility or as a frozen page, then shown: it stays still until a tap, which only resumes).
// A tap stands for the keys it means (korval-sim takes each at a read of its own); at each of
// the page's blocking reads the canvas must equal korval-sim's picture after the same keys.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { compareCanvas, expectNoPageErrors, Phone, simPictures, waitForExit, waitForKeyWait,
         withPage } from './support.mjs';

// As page_test.mjs: seed 12's mark ends under the middle shell, the arrow starts under the first.
const Seed = 12;
// The shells' row and the middle of each (the board's geometry), and the menu's rows.
const ShellY = 245;
const ShellX = [null, 120, 320, 520];
const MenuRowY = [220, 250, 280];
const HiddenMs = 20000;

// Each step at a blocking read: what the player does, and the keys korval-sim gets for it.
// tap: a game pixel; hide: 'visibility' or 'frozen', some seconds after the
// step before, then a tap anywhere on the picture to resume.
const Cases = {
  'tap-won': {
    steps: [{ tap: [320, 100], keys: ['Enter'], gestures: true }, { tap: [320, 100], keys: ['Enter'] },
            { tap: [ShellX[2], ShellY], keys: ['Right', 'Enter'] },
            { tap: [320, MenuRowY[2]], keys: ['Down', 'Down', 'Enter'] }],
    code: 1 },
  'tap-lost': {
    steps: [{ tap: [320, 100], keys: ['Enter'] }, { tap: [320, 100], keys: ['Enter'] },
            { tap: [ShellX[3], ShellY], keys: ['Right', 'Right', 'Enter'] },
            { tap: [320, MenuRowY[1]], keys: ['Down', 'Enter'] },
            { tap: [320, 100], keys: ['Enter'] },
            { tap: [ShellX[1], ShellY], keys: ['Enter'] },
            { tap: [320, MenuRowY[2]], keys: ['Down', 'Down', 'Enter'] }],
    code: 1 },
  hidden: {
    steps: [{ tap: [320, 100], keys: ['Enter'] }, { tap: [320, 100], keys: ['Enter'], hide: 'visibility' },
            { tap: [ShellX[2], ShellY], keys: ['Right', 'Enter'] },
            { tap: [320, MenuRowY[2]], keys: ['Down', 'Down', 'Enter'] }],
    code: 1 },
};
Cases.frozen = { ...Cases.hidden,
                 steps: Cases.hidden.steps.map((s) => (s.hide ? { ...s, hide: 'frozen' } : s)) };

const [caseName, simArg, pageDir] = process.argv.slice(2);
const sim = simArg && resolve(simArg);
const play = Cases[caseName];
if (!play || !sim || !pageDir) {
  console.error(`usage: node pointer_test.mjs ${Object.keys(Cases).join('|')} KORVAL_SIM PAGE_DIR`);
  process.exit(64);
}

const script = play.steps.flatMap((s) => s.keys);
const { status, snaps } = simPictures(sim, { seed: Seed, script });
assert.equal(status, play.code, `korval-sim ended with ${status}`);

async function expectScreen(page, png, what) {
  const result = await compareCanvas(page, png);
  assert.equal(result.differing, 0, `${what}: the canvas differs from korval-sim's picture: ` +
               JSON.stringify(result));
  // At ratio 3 the phone's picture is not a whole scale: #sharp, redrawn where it changed, must
  // equal a whole redraw.
  assert.equal(await page.evaluate(() => korvalTest.sharpMatchesWhole()), 0,
               `${what}: #sharp differs from a whole redraw`);
}

// The page's point (CSS pixels) of a game pixel's middle.
async function pagePoint(page, [x, y]) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480 };
}

const keysSent = (page) => page.evaluate(() => korvalTest.keysSent);

// Touches that are no tap, at the instructions: each sends nothing.
async function gesturesSendNothing(page, cdp) {
  const at = await pagePoint(page, [320, 100]);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  const gestures = {
    'two fingers': async () => {
      await touch('touchStart', [[at.x - 30, at.y], [at.x + 30, at.y]]);
      await touch('touchEnd', []);
    },
    'a pinch': async () => {
      await touch('touchStart', [[at.x - 10, at.y], [at.x + 10, at.y]]);
      for (let d = 20; d <= 80; d += 20) await touch('touchMove', [[at.x - d, at.y], [at.x + d, at.y]]);
      await touch('touchEnd', []);
    },
    'a drag': async () => {
      await touch('touchStart', [[at.x, at.y]]);
      for (let d = 10; d <= 40; d += 10) await touch('touchMove', [[at.x + d, at.y]]);
      await touch('touchEnd', []);
    },
  };
  for (const [name, gesture] of Object.entries(gestures)) {
    await gesture();
    // One round trip through the page after the touch's events: had they sent a key, it would show.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    assert.equal(await keysSent(page), 0, `${name} on the picture sends nothing`);
    assert.ok(await page.evaluate(() => korvalTest.waitingForKey && korvalTest.keyWaits === 1),
              `${name}: the instructions still wait`);
  }
}

// Hides the page mid-shuffle for HiddenMs, shows it again, checks that it stood still and says
// so, and resumes it by a tap on the picture.
async function hideAndShow(page, cdp, how) {
  await page.waitForTimeout(3000); // some of the shuffle seen
  const before = await page.evaluate(() => korvalTest.gameNowMs);
  if (how === 'frozen') {
    // This Chromium freezes the page (its timers stop) but sends it no 'freeze' event, as a
    // phone's does first: the test sends it.
    await page.evaluate(() => document.dispatchEvent(new Event('freeze')));
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  } else {
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await page.waitForTimeout(HiddenMs);
  if (how === 'frozen') {
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await page.evaluate(() => document.dispatchEvent(new Event('resume')));
  } else {
    await page.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  const shown = await page.evaluate(() => ({ paused: korvalTest.paused, pauses: korvalTest.pauses,
                                             now: korvalTest.gameNowMs, sent: korvalTest.keysSent,
                                             waiting: korvalTest.waitingForKey }));
  assert.ok(shown.paused && shown.pauses === 1, `${how}: the game is paused: ${JSON.stringify(shown)}`);
  // The note comes up as the page hides: its own frame, at most, is counted before.
  assert.ok(shown.now - before < 1000, `${how}: the game's time stood still: ${shown.now - before} ms`);
  assert.ok(!shown.waiting, 'mid-shuffle');
  assert.ok(await page.isVisible('#paused'), 'the note "Paused: tap or press a key"');
  await page.touchscreen.tap(...Object.values(await pagePoint(page, [320, 100])));
  await page.waitForFunction(() => !korvalTest.paused, null, { polling: 20 });
  assert.equal(await keysSent(page), shown.sent, 'the resuming tap reaches no further');
  assert.ok(!(await page.isVisible('#paused')), 'the note goes');
  return performance.now();
}

await withPage({ root: pageDir }, async ({ url, open }) => {
  const page = await open(`${url}?seed=${Seed}`, { device: Phone });
  const cdp = await page.context().newCDPSession(page);
  await page.tap('#cover');
  let reads = 0;
  let keys = 0;
  let resumedAt = null;
  for (const step of play.steps) {
    await waitForKeyWait(page, ++reads, 90000);
    if (resumedAt !== null) {
      // The rest of the shuffle ran its time after the resume, none of it while hidden.
      const seen = performance.now() - resumedAt;
      assert.ok(seen >= 17000 - 3000 - 1500, `the shuffle went on ${seen} ms after the resume`);
      resumedAt = null;
    }
    await expectScreen(page, snaps[keys], `blocking read ${reads} (before ${step.keys.join(' ')})`);
    if (step.gestures) await gesturesSendNothing(page, cdp);
    const sent = await keysSent(page);
    await page.touchscreen.tap(...Object.values(await pagePoint(page, step.tap)));
    await page.waitForFunction((n) => korvalTest.keysSent > n || korvalTest.exitCode !== null,
                               sent, { polling: 10 });
    const codes = step.keys.reduce((n, k) => n + (['Up', 'Down', 'Left', 'Right'].includes(k) ? 2 : 1), 0);
    assert.equal((await keysSent(page)) - sent, codes, `the tap means ${step.keys.join(' ')}`);
    keys += step.keys.length;
    if (step.hide) resumedAt = await hideAndShow(page, cdp, step.hide);
  }
  assert.equal(await waitForExit(page), play.code, 'the exit code');
  await expectScreen(page, snaps[snaps.length - 1], 'the last picture');
  expectNoPageErrors(page);
  console.log(`${caseName}: passed`);
});
