// What the page tells the player in its note, outside the picture, in Debian's Chromium:
//   node notes_test.mjs PAGE_DIR
// - a ?seed= that korval-sim --seed refuses starts no game, and the note says what a seed is;
// - a page hidden in the same turn as the key that starts the game holds it from its first step;
// - a table saved with Unix line ends: the game's reason stands beside its run-time error
//   report, and goes with the next game once the table is mended;
// - a replay link plays its game (no key of the page reaches it) and leaves the address; a
//   damaged link, or a replay that does not fit the game, says why in the note.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { replayLink } from '../../web/page/replay_link.js';
import { waitForExit, waitForKeyWait, withPage } from './support.mjs';

const [pageArg] = process.argv.slice(2);
if (!pageArg) {
  console.error('usage: node notes_test.mjs PAGE_DIR');
  process.exit(64);
}
const scratch = mkdtempSync(join(tmpdir(), 'korval-web-notes-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
const pageDir = join(scratch, 'page');
cpSync(resolve(pageArg), pageDir, { recursive: true });
const table = readFileSync(join(pageDir, 'vysl.txt'));

// The note's text when it shows, and whether it lies clear of the picture.
async function noteSeen(page) {
  return page.evaluate(() => {
    const note = document.getElementById('note');
    if (note.hidden) return { text: null };
    const a = note.getBoundingClientRect();
    const b = document.getElementById('screen').getBoundingClientRect();
    const overlaps = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    return { text: note.innerText, outside: !overlaps && a.width > 0 && a.height > 0 };
  });
}

// In the page's address as typed, so '%207' reaches the page as a blank and a 7.
const BadSeeds = ['abc', '-1', '4294967296', '1e3', '%207', '', '7.5', '0x10'];
// A laptop's window: its margin beside the picture holds the notes (a window with none puts
// them in a band at its foot, layout_rules_test.mjs).
const Laptop = { viewport: { width: 1280, height: 800 } };

await withPage({ root: pageDir }, async ({ url, open }) => {
  for (const seed of BadSeeds) {
    const page = await open(`${url}?seed=${seed}`, { device: Laptop });
    const before = await noteSeen(page);
    assert.match(before.text ?? '', /is not valid.*0 to 4294967295/s,
                 `?seed=${seed}: the note before any start`);
    assert.ok(before.outside, `?seed=${seed}: the note lies outside the picture`);
    await page.keyboard.press('Space');
    await page.click('#cover');
    await page.waitForFunction(() => korvalTest.startsRefused >= 2, null, { polling: 20 });
    // What a started game would have done by now, had it been let through.
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => korvalTest.firstShowAt), null,
                 `?seed=${seed}: no game put up a picture`);
    assert.equal(await page.evaluate(() => korvalTest.exitCode), null, `?seed=${seed}: no game ended`);
    assert.match((await noteSeen(page)).text, /is not valid/, `?seed=${seed}: the note stays`);
    await page.close();
  }

  // Hidden in the same turn as the key that starts the game, while its table and code are on
  // the way: the game is held from its first step, title included, and a key resumes it.
  {
    const page = await open(`${url}?seed=12`, { device: Laptop });
    await page.evaluate(() => {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', code: 'Space', bubbles: true }));
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction(() => korvalTest.games === 1, null, { polling: 20 });
    const heldAt = await page.evaluate(() => korvalTest.gameNowMs);
    await page.waitForTimeout(2500); // the title's time, had it run
    const held = await page.evaluate(() => ({ paused: korvalTest.paused, now: korvalTest.gameNowMs,
                                              keyWaits: korvalTest.keyWaits }));
    assert.ok(held.paused, 'hidden while starting: paused');
    assert.equal(held.now, heldAt, 'the game\'s clock stood still');
    assert.equal(held.keyWaits, 0, 'the title did not run unseen');
    await page.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.ok(await page.isVisible('#paused'), 'the paused note');
    await page.keyboard.press('Space');
    await waitForKeyWait(page, 1);
    await page.close();
  }

  // A replay link: the game it holds (Esc in the shuffle) plays to its end, and the last
  // game's replay stays the one played before (none). Played again from a replay whose last
  // answer is cut off, the game asks for what it does not hold: refused in the note.
  {
    const bytes = readFileSync(new URL('../data/replays/quit-mid-shuffle.korval-replay',
                                       import.meta.url));
    const page = await open(await replayLink(bytes, `${url}`), { device: Laptop });
    await page.keyboard.press('Space');
    assert.equal(await waitForExit(page), 1, 'the replay ends with Esc, as its game did');
    const after = await page.evaluate(() => ({ keys: korvalTest.keysSent, hash: location.hash,
                                               replay: korvalTest.lastReplay() }));
    assert.deepEqual(after, { keys: 0, hash: '', replay: null }, 'a replay watched');
    assert.equal((await noteSeen(page)).text, null, 'no note');
    await page.close();
    const damaged = await open(`${url}#replay=AAAA`, { device: Laptop });
    assert.match((await noteSeen(damaged)).text ?? '', /The replay link is damaged/);
    await damaged.close();
    const cut = bytes.subarray(0, bytes.length - 5);
    const misfit = await open(await replayLink(cut, `${url}`), { device: Laptop });
    await misfit.keyboard.press('Space');
    assert.equal(await waitForExit(misfit), 64, 'a replay cut short is refused');
    assert.match((await noteSeen(misfit)).text ?? '', /the replay is truncated/);
    await misfit.close();
  }

  // The table with Unix line ends: every value 0, so the shuffle stops with error 200.
  writeFileSync(join(pageDir, 'vysl.txt'), table.toString('latin1').replaceAll('\r\n', '\n'), 'latin1');
  const page = await open(`${url}?seed=12`, { device: Laptop });
  await page.keyboard.press('Space');
  await waitForKeyWait(page, 1);
  await page.keyboard.press('Enter');
  await waitForKeyWait(page, 2);
  await page.keyboard.press('Enter');
  assert.equal(await waitForExit(page), 200, 'run-time error 200 in the shuffle');
  const seen = await noteSeen(page);
  assert.match(seen.text ?? '', /vysl\.txt has no CR line ends: every value read as 0/,
               'the reason in the note');
  assert.ok(seen.outside, 'outside the picture');
  assert.ok(await page.isVisible('#again'), 'beside the ending');

  // Mended, the next game has no such note.
  writeFileSync(join(pageDir, 'vysl.txt'), table);
  await page.click('#again');
  await waitForKeyWait(page, 1);
  assert.equal((await noteSeen(page)).text, null, 'the next game clears the reason');
  console.log('notes: passed');
});
