// The page for a keyboard-only or screen-reader player, in Debian's Chromium:
//   node a11y_test.mjs PAGE_DIR
// axe-core (pinned in package.json) finds no violation on the cover, the gauge, mid-game and
// after the game, on a desktop and on a phone (a pinch may zoom); "Save picture" is announced
// each time; Tab and Shift+Tab reach every page control on the
// cover and after the game without starting one; mid-game, a page control with the focus keeps
// Tab, and a key the game acts on (Esc) still reaches the game; the live region ends with how
// the game ended. No round is played: Esc leaves at the start of the shuffle.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { expectNoPageErrors, Phone, waitForExit, waitForKeyWait, waitForTapsToCount,
         withPage } from './support.mjs';

const require = createRequire(import.meta.url);
const axePath = require.resolve('axe-core/axe.min.js');

const [pageDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node a11y_test.mjs PAGE_DIR');
  process.exit(64);
}

async function expectNoViolations(page, what) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined')))
    await page.addScriptTag({ path: axePath });
  const result = await page.evaluate(() => axe.run(document));
  const found = result.violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(found, [], `${what}: axe's violations`);
  return result.passes.length;
}

const focusedId = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

// Tab round the page from where the focus is, then Shift+Tab back: the ids reached each way.
async function tabRound(page, steps) {
  const forward = [];
  for (let i = 0; i < steps; i++) {
    await page.keyboard.press('Tab');
    forward.push(await focusedId(page));
  }
  const back = [];
  for (let i = 0; i < steps; i++) {
    await page.keyboard.press('Shift+Tab');
    back.push(await focusedId(page));
  }
  return { forward, back };
}

const live = (page) => page.textContent('#live');

// What the live region is given from now on; the returned function reads it.
async function recordLive(page) {
  await page.evaluate(() => {
    window.korvalSaid = [];
    new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes) window.korvalSaid.push(node.textContent);
    }).observe(document.getElementById('live'), { childList: true });
  });
  return () => page.evaluate(() => window.korvalSaid);
}

await withPage({ root: pageDir }, async ({ url, open }) => {
  // ---- A desktop and its keyboard.
  let page = await open(url, { device: { viewport: { width: 1366, height: 768 } } });
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'cover');
  await expectNoViolations(page, 'the cover');
  assert.equal(await page.getAttribute('#screen', 'aria-label'), "The game's picture", 'the picture\'s name');
  assert.equal(await page.evaluate(() => document.getElementById('cover').tagName), 'BUTTON', 'the cover is a button');
  const cover = await tabRound(page, 4);
  assert.deepEqual(cover.forward.slice(0, 3), ['whole', 'save', 'full'],
                   'Tab reaches the scale setting, "Save picture" and "Full screen"');
  assert.ok(cover.back.includes('cover'), `Shift+Tab comes back to the cover: ${cover.back}`);
  assert.equal(await page.evaluate(() => korvalTest.games), 0, 'Tab starts no game');
  // Space on the scale setting sets it, and starts nothing.
  await page.focus('#whole');
  await page.keyboard.press('Space');
  assert.equal(await page.isChecked('#whole'), true, 'Space sets "Whole scales"');
  assert.equal(await page.evaluate(() => korvalTest.games), 0, 'Space on a control starts no game');
  await page.uncheck('#whole');

  await page.focus('#cover');
  await page.keyboard.press('Enter');
  await waitForKeyWait(page, 1);
  await page.keyboard.press('Enter');
  await waitForKeyWait(page, 2);
  assert.equal(await live(page), 'Speed 3 of 10', 'the gauge in words');
  await expectNoViolations(page, 'the gauge');
  // "Save picture" says it saved, each time.
  for (let n = 1; n <= 2; n++) {
    const words = await recordLive(page);
    await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    await page.waitForFunction(() => window.korvalSaid.includes('Picture saved'));
    assert.ok((await words()).includes('Picture saved'), `save ${n} is announced`);
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('live').textContent === 'The shells are shuffling');
  await expectNoViolations(page, 'mid-game');
  // A page control with the focus keeps Tab, and the keys the game does not act on; Esc acts.
  await page.focus('#full');
  const sent = await page.evaluate(() => korvalTest.keysSent);
  await page.keyboard.press('Tab');
  assert.notEqual(await focusedId(page), 'full', 'Tab moved the focus');
  assert.equal(await page.evaluate(() => korvalTest.keysSent), sent, 'Tab on a control stays out of the game');
  await page.focus('#full');
  await page.keyboard.press('Escape');
  assert.equal(await waitForExit(page), 1, 'Esc quits from a control');
  assert.equal(await live(page), 'Game over: you quit.', 'the ending in words');
  assert.equal(await focusedId(page), 'again', '"Play again" has the focus');
  await expectNoViolations(page, 'after the game');
  const end = await tabRound(page, 7);
  assert.deepEqual(end.forward.slice(0, 6),
                   ['savereplay', 'copyreplay', 'openreplay', 'whole', 'save', 'full'],
                   'after the game Tab reaches the replay\'s buttons, then the controls');
  assert.ok(end.back.includes('again'), `Shift+Tab comes back to "Play again": ${end.back}`);
  assert.equal(await page.evaluate(() => korvalTest.games), 1, 'Tab plays no new game');
  expectNoPageErrors(page);
  await page.close();

  // ---- A phone: the touch keys, some of them shown unable.
  page = await open(url, { device: Phone });
  await expectNoViolations(page, 'the phone\'s cover');
  await page.tap('#cover');
  await waitForKeyWait(page, 1);
  await page.getByRole('button', { name: 'Enter', exact: true }).tap();
  await waitForKeyWait(page, 2);
  assert.equal(await page.getAttribute('[data-key=Esc]', 'aria-disabled'), 'true', 'Quit does nothing at the gauge');
  await expectNoViolations(page, 'the phone\'s gauge');
  await page.getByRole('button', { name: 'Enter', exact: true }).tap();
  await page.waitForFunction(() => document.getElementById('live').textContent === 'The shells are shuffling');
  await expectNoViolations(page, 'the phone mid-game');
  await waitForTapsToCount(page); // a touch just after the screen changed does nothing
  await page.getByRole('button', { name: 'Quit (Esc)', exact: true }).tap();
  assert.equal(await waitForExit(page), 1, 'Quit quits');
  await expectNoViolations(page, 'the phone after the game');
  expectNoPageErrors(page);
  console.log('a11y: passed');
});
