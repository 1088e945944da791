// The page as a web-game site shows it: its zip (scripts/build-web.sh --zip) within the sites'
// limits, unpacked into a folder of its own and served on one loopback origin, played in a
// cross-origin frame (allow="fullscreen; gamepad; autoplay") of a parent page on another, in
// Debian's Chromium without its autoplay exception:
//   node frame_test.mjs KORVAL_SIM ZIP
// - the click in the frame starts the game and its sound: a won round by a tap and keys, the
//   canvas equal to korval-sim's picture at every key read, the verdict's sweep heard;
// - "Save picture" at the gauge downloads korval-sim's snapshot of it, byte for byte;
// - "Full screen" in the frame goes full screen, "Whole scales" is remembered;
// - the same frame in an off-the-record window, which refuses it storage and the service
//   worker, plays on to the instructions, without an error.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { ChromiumFlags, compareCanvas, simPictures, startServer, waitForExit,
         waitForKeyWait } from './support.mjs';
import { beeperSound, takeSound } from './sound.mjs';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const Seed = 12; // as page_test.mjs's won round: the mark ends under the middle shell
// The instructions end by a tap on the picture in the frame, the rest by keys.
const Keys = [['Enter', 'tap'], ['Enter', 'Enter'], ['Right', 'ArrowRight'], ['Enter', 'Enter'],
              ['Down', 'ArrowDown'], ['Down', 'ArrowDown'], ['Enter', 'Enter']];
const GaugeRead = 2, ChoiceRead = 3, VerdictRead = 4;

const [simArg, zipArg] = process.argv.slice(2);
if (!simArg || !zipArg) {
  console.error('usage: node frame_test.mjs KORVAL_SIM ZIP');
  process.exit(64);
}
const sim = resolve(simArg);
const zip = resolve(zipArg);
const scratch = mkdtempSync(join(tmpdir(), 'korval-web-frame-'));

// ---- The zip: at most 1,000 files, paths under 240 characters, relative, index.html on top ----
const names = execFileSync('cmake', ['-E', 'tar', 'tf', zip], { encoding: 'utf8' })
  .split('\n').filter((n) => n !== '');
assert.ok(names.length > 0 && names.length <= 1000, `${names.length} files`);
for (const name of names) {
  assert.ok(name.length < 240, `${name}: under 240 characters`);
  assert.ok(!name.startsWith('/') && !name.split('/').includes('..') && !name.includes('\\'),
            `${name}: a relative path inside the zip`);
}
assert.ok(names.includes('index.html'), 'index.html at the top');
// Any folder: deep, with a space in its name.
const siteDir = join(scratch, 'games', 'uploaded game 1234', 'html');
mkdirSync(siteDir, { recursive: true });
execFileSync('cmake', ['-E', 'tar', 'xf', zip], { cwd: siteDir });

// ---- Two origins: the site's parent page, and the game's files on a port of their own ----
const parentDir = join(scratch, 'parent');
mkdirSync(parentDir);
const game = await startServer(siteDir);
const gameUrl = game.url.replace('//localhost:', '//127.0.0.1:') + `?seed=${Seed}`;
writeFileSync(join(parentDir, 'index.html'), `<!doctype html>
<title>A web-game site</title>
<body style="margin:0;background:#333">
<iframe id="game" src="${gameUrl}" allow="fullscreen; gamepad; autoplay"
        style="width:800px;height:600px;border:0"></iframe>
</body>`);
const parent = await startServer(parentDir);

const { status, snaps } = simPictures(sim, { seed: Seed, script: Keys.map(([token]) => token) });
assert.equal(status, 1, 'korval-sim plays the round to Quit');

// Chromium as it comes: sound only after a gesture in the frame. A player's profile lets a
// frame keep storage of its own; an off-the-record window refuses it, and the worker too.
const options = { executablePath: process.env.KORVAL_CHROMIUM || '/usr/bin/chromium',
                  args: ChromiumFlags.filter((flag) => !flag.startsWith('--autoplay-policy')),
                  headless: true };
const viewport = { width: 900, height: 700 };
let context = null;
let browser = null;
const log = [];
// The player's choice that lets a site's frames keep what they store (Chromium's cookie
// controls: allow all).
mkdirSync(join(scratch, 'profile', 'Default'), { recursive: true });
writeFileSync(join(scratch, 'profile', 'Default', 'Preferences'),
              JSON.stringify({ profile: { cookie_controls_mode: 0,
                                          block_third_party_cookies: false } }));
try {
  context = await chromium.launchPersistentContext(join(scratch, 'profile'),
                                                   { ...options, viewport, hasTouch: true,
                                                     acceptDownloads: true });
  // ---- The won round in the frame ----
  let page = await context.newPage();
  page.on('pageerror', (err) => log.push(`page error: ${err.message}`));
  page.on('console', (message) => log.push(message.text()));
  await page.goto(parent.url);
  let frame = await (await page.waitForSelector('#game')).contentFrame();
  await frame.waitForFunction(() => window.korvalTest !== undefined);
  assert.notEqual(new URL(frame.url()).origin, new URL(page.url()).origin, 'a cross-origin frame');
  await frame.click('#cover');
  let reads = 0;
  for (const [token, key] of Keys) {
    await waitForKeyWait(frame, ++reads);
    const result = await compareCanvas(frame, snaps[reads - 1]);
    assert.equal(result.differing, 0, `read ${reads} (before ${token}): ${JSON.stringify(result)}`);
    if (reads === GaugeRead) {
      const [download] = await Promise.all([page.waitForEvent('download'),
                                            frame.click('#save')]);
      assert.match(download.suggestedFilename(), /^korval-\d{8}-\d{6}\.png$/);
      const saved = readFileSync(await download.path());
      assert.ok(saved.equals(snaps[reads - 1]), 'the saved picture is korval-sim\'s snapshot');
      await frame.click('#whole');
      assert.equal(await frame.evaluate(() => localStorage.getItem('korval.scales')), 'whole',
                   '"Whole scales" is remembered in the frame');
    }
    if (reads === ChoiceRead) {
      await frame.click('#full');
      await frame.waitForFunction(() => document.fullscreenElement !== null);
      await page.waitForFunction(() => document.fullscreenElement !== null);
    }
    if (reads === VerdictRead) await frame.evaluate(() => korvalTest.captureAudio());
    if (key === 'tap') await frame.tap('#screen');
    else await page.keyboard.press(key);
    if (reads === VerdictRead) {
      await waitForKeyWait(frame, reads + 1);
      const capture = await takeSound(frame);
      const sound = beeperSound(Float32Array.from(capture.samples), capture.rate);
      assert.ok(Math.abs(sound.startHz - 1600) <= 60 && Math.abs(sound.endHz - 1000) <= 60,
                `the won round's sweep is heard: ${JSON.stringify(sound)}`);
    }
  }
  assert.equal(await waitForExit(frame), 1, 'Quit');
  const result = await compareCanvas(frame, snaps[snaps.length - 1]);
  assert.equal(result.differing, 0, `the sign-off: ${JSON.stringify(result)}`);
  assert.deepEqual(log.filter((line) => line.startsWith('page error')), []);
  await page.close();

  // ---- The frame refused storage and the service worker ----
  browser = await chromium.launch(options);
  page = await (await browser.newContext({ viewport })).newPage();
  page.on('pageerror', (err) => log.push(`page error: ${err.message}`));
  log.length = 0;
  await page.goto(parent.url);
  frame = await (await page.waitForSelector('#game')).contentFrame();
  await frame.waitForFunction(() => window.korvalTest !== undefined);
  assert.equal(await frame.evaluate(() => {
    try {
      return typeof localStorage.getItem('korval.scales');
    } catch (err) {
      return err.name;
    }
  }), 'SecurityError', 'an off-the-record frame has no storage');
  await frame.click('#cover');
  await waitForKeyWait(frame, 1);
  const first = await compareCanvas(frame, snaps[0]);
  assert.equal(first.differing, 0, `without storage, the instructions: ${JSON.stringify(first)}`);
  await frame.click('#whole');
  await page.waitForTimeout(200); // the page's load handler has run
  assert.deepEqual(log.filter((line) => line.startsWith('page error')), [],
                   'no error without storage or a service worker');
  console.log('frame: passed');
} catch (err) {
  console.error('page log:\n' + log.join('\n'));
  throw err;
} finally {
  await context?.close();
  await browser?.close();
  game.stop();
  parent.stop();
  rmSync(scratch, { recursive: true, force: true });
}
