// The page in one browser engine (engines.mjs), against korval-sim:
//   node engine_rounds_test.mjs ENGINE CASE KORVAL_SIM PAGE_DIR
// ENGINE: chromium | gecko | webkit. CASE:
//   won, lost  a whole round by keys to the menu and Quit: at each blocking key read, and at
//              the sign-off, the canvas equals korval-sim's --snap picture of the same keys
//              pixel for pixel; the verdict's sound is the falling sweep or the 50 Hz buzz;
//   offline    a first visit installs the service worker, a second one with the server gone
//              plays to the instructions, equal to korval-sim's picture;
//   desktop-replay  a game recorded in the desktop's window (tests/data/replays/), opened from a
//              replay link, plays as korval-sim's replay of it: the same picture at every key it
//              hands over, the same exit and last picture;
//   fixtures   every recorded game of tests/data/replays/ the same way, side by side in tabs of
//              their own (where the engine's driver opens more than one at once).
// In Chromium, the rounds' "Save replay" file is the replay korval-sim plays.
// Written once for every engine; what an engine cannot do (touch, the layout table) stays in
// page_test.mjs and layout_test.mjs.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { replayLink } from '../../web/page/replay_link.js';
import { Engines, launchEngine, missingTool } from './engines.mjs';
import { beeperSound, takeSound } from './sound.mjs';
import { compareCanvas, PageWaitMs, pictureDigests, simPictures, simReplay, startServer }
  from './support.mjs';

const Seed = 12;

// [korval-sim token, browser key] per blocking read; the verdict sounds after read sound.
const Rounds = {
  won: { keys: [['Enter', 'Enter'], ['Enter', 'Enter'], ['Right', 'ArrowRight'],
                ['Enter', 'Enter'], ['Down', 'ArrowDown'], ['Down', 'ArrowDown'],
                ['Enter', 'Enter']], sound: 'sweep', soundAfterRead: 4 },
  lost: { keys: [['Enter', 'Enter'], ['Enter', 'Enter'], ['Enter', 'Enter'],
                 ['Down', 'ArrowDown'], ['Down', 'ArrowDown'], ['Enter', 'Enter']],
          sound: 'buzz', soundAfterRead: 3 },
};
const Cases = [...Object.keys(Rounds), 'offline', 'desktop-replay', 'fixtures'];

const [engine, caseName, simArg, pageArg] = process.argv.slice(2);
if (!Engines.includes(engine) || !Cases.includes(caseName) || !simArg || !pageArg) {
  console.error(`usage: node engine_rounds_test.mjs ${Engines.join('|')} ${Cases.join('|')} ` +
                'KORVAL_SIM PAGE_DIR');
  process.exit(64);
}
const missing = missingTool(engine);
if (missing) {
  console.log(`skipped: ${missing} is missing`);
  process.exit(77);
}
const sim = resolve(simArg);
const what = `${engine} ${caseName}`;

// The page's own errors, which not every driver reports: kept in the page.
function keepErrors() {
  window.korvalErrors = [];
  addEventListener('error', (e) => korvalErrors.push(String(e.message)));
  addEventListener('unhandledrejection', (e) => korvalErrors.push(String(e.reason)));
}

const waitForRead = (tab, count, timeoutMs = PageWaitMs) =>
  tab.waitFor((n) => korvalTest.keyWaits >= n && korvalTest.waitingForKey, count, timeoutMs);

// The 800 x 600 window is not a whole scale, so the picture shows on #sharp, redrawn where it
// changed: it must equal a whole redraw.
async function expectScreen(tab, png, where) {
  const result = await compareCanvas(tab, png);
  assert.equal(result.differing, 0,
               `${what}, ${where}: the canvas differs from korval-sim's: ${JSON.stringify(result)}`);
  assert.equal(await tab.evaluate(() => korvalTest.sharpMatchesWhole()), 0,
               `${what}, ${where}: #sharp differs from a whole redraw`);
}

// The verdict as the page hands it to its audio graph, up to the menu's read.
async function checkVerdictSound(tab, round, menuRead) {
  await waitForRead(tab, menuRead);
  const capture = await takeSound(tab);
  assert.ok(capture.rate > 0, `${what}: the page has Web Audio`);
  assert.equal(capture.path, 'audio worklet', `${what}: the worklet on localhost`);
  const sound = beeperSound(Float32Array.from(capture.samples), capture.rate);
  console.log(`${what}: the verdict sounds ${JSON.stringify(sound)}`);
  if (round.sound === 'sweep') {
    assert.ok(Math.abs(sound.startHz - 1600) <= 60, `${what}: the sweep starts near 1600 Hz`);
    assert.ok(Math.abs(sound.endHz - 1000) <= 60, `${what}: the sweep ends near 1000 Hz`);
    // The tones keep the game's deadlines: a busy machine may lengthen the sweep, never
    // shorten it.
    assert.ok(sound.seconds >= 0.59 && sound.seconds <= 2.5, `${what}: about 0.6 s`);
  } else {
    assert.ok(Math.abs(sound.startHz - 50) <= 5 && Math.abs(sound.endHz - 50) <= 5,
              `${what}: a 50 Hz buzz`);
    // Its length is the game's, however late the flip before it ended (121 ms once, when the
    // tone was stamped at the late turn and the wait after it at the flip's deadline).
    assert.ok(sound.seconds >= 0.145 && sound.seconds <= 1.0, `${what}: about 150 ms`);
  }
  assert.ok(sound.peak <= 0.5, `${what}: at most half of full scale`);
}

async function playRound(browser, server) {
  const round = Rounds[caseName];
  const { status, snaps } = simPictures(sim, { seed: Seed, script: round.keys.map(([t]) => t) });
  assert.equal(status, 1, `korval-sim ended with ${status}`);
  const tab = await browser.open(`${server.url}?seed=${Seed}`);
  await tab.evaluate(keepErrors);
  await tab.press('Space');
  let reads = 0;
  for (const [token, key] of round.keys) {
    await waitForRead(tab, ++reads);
    if (reads === 1) {
      assert.equal(await tab.evaluate(() => korvalTest.keysSent), 0,
                   `${what}: the start key stays out of the game`);
    }
    await expectScreen(tab, snaps[reads - 1], `blocking read ${reads} (before ${token})`);
    if (reads === round.soundAfterRead) await tab.evaluate(() => korvalTest.captureAudio());
    await tab.press(key);
    if (reads === round.soundAfterRead) await checkVerdictSound(tab, round, reads + 1);
  }
  await tab.waitFor(() => korvalTest.exitCode !== null, null, PageWaitMs, 50);
  assert.equal(await tab.evaluate(() => korvalTest.exitCode), 1, `${what}: Quit's exit code`);
  await expectScreen(tab, snaps[snaps.length - 1], 'the sign-off');
  assert.deepEqual(await tab.evaluate(() => korvalErrors), [], `${what}: no page errors`);
  // The round's replay, played by korval-sim: the same pictures at every read, every answer
  // taken as the page gave it (recorded again, the same bytes).
  const replay = Buffer.from(await tab.evaluate(() => korvalTest.lastReplay()));
  const played = simReplay(sim, replay);
  assert.equal(played.status, 1, `${what}: korval-sim --replay: ${played.stderr}`);
  assert.ok(played.again?.equals(replay), `${what}: korval-sim reads the page's replay as recorded`);
  assert.equal(played.snaps.length, snaps.length, `${what}: the replay's snapshots`);
  played.snaps.forEach((png, i) => assert.ok(png.equals(snaps[i]), `${what}: the replay's snapshot ${i + 1}`));
  console.log(`${what}: its replay (${replay.length} bytes) plays equal in korval-sim`);
  // "Save replay" gives the same bytes as a file (where the engine's driver keeps downloads).
  if (tab.download) {
    const saved = await tab.download('#savereplay');
    assert.ok(saved.equals(replay), `${what}: "Save replay" saves the last game's replay`);
    // KORVAL_KEEP_REPLAY=FILE keeps it (tests/data/replays/page-chromium.korval-replay).
    if (process.env.KORVAL_KEEP_REPLAY) writeFileSync(process.env.KORVAL_KEEP_REPLAY, saved);
    console.log(`${what}: "Save replay" saved it`);
  }
}

// A game recorded in the desktop's window, opened from a replay link: it plays to the end and the
// picture korval-sim's replay of it ends on, with the same exit.
async function playDesktopReplay(browser, server) {
  const bytes = readFileSync(new URL('../data/replays/desktop.korval-replay', import.meta.url));
  const played = simReplay(sim, bytes);
  assert.ok(played.snaps.length > 0, `${what}: korval-sim plays the window's replay: ${played.stderr}`);
  const tab = await browser.open(await replayLink(bytes, server.url));
  await tab.evaluate(keepErrors);
  await tab.evaluate(() => korvalTest.logKeyReads());
  await tab.press('Space');
  await tab.waitFor(() => korvalTest.exitCode !== null, null, 120000, 50);
  assert.equal(await tab.evaluate(() => korvalTest.exitCode), played.status,
               `${what}: the window's replay ends with korval-sim's exit`);
  // At every key the replay hands over, the picture korval-sim snapped there.
  const shown = await tab.evaluate(() => korvalTest.takeKeyReads());
  const wanted = await pictureDigests(tab, played.snaps.slice(0, -1));
  assert.deepEqual(shown, wanted, `${what}: the pictures at the replay's keys`);
  await expectScreen(tab, played.snaps[played.snaps.length - 1], 'the end of the window\'s replay');
  assert.deepEqual(await tab.evaluate(() => korvalErrors), [], `${what}: no page errors`);
}

// Every recorded game of tests/data/replays/ (replays.txt), each from its link in a tab of its own,
// all at once: the picture at every key each hands over, the exit and the last picture as
// korval-sim's replay of it.
async function playFixtures(browser, server) {
  const folder = new URL('../data/replays/', import.meta.url);
  const names = readFileSync(new URL('replays.txt', folder), 'utf8').split('\n')
    .filter((line) => line && !line.startsWith('#')).map((line) => line.split(' ')[0]);
  const games = await Promise.all(names.map(async (name) => {
    const bytes = readFileSync(new URL(`${name}.korval-replay`, folder));
    const played = simReplay(sim, bytes);
    assert.ok(played.snaps.length > 0, `${what}: korval-sim plays ${name}: ${played.stderr}`);
    const tab = await browser.open(await replayLink(bytes, server.url));
    await tab.evaluate(keepErrors);
    await tab.evaluate(() => korvalTest.logKeyReads());
    await tab.press('Space');
    return { name, played, tab };
  }));
  for (const { name, played, tab } of games) {
    await tab.waitFor(() => korvalTest.exitCode !== null, null, 300000, 50);
    assert.equal(await tab.evaluate(() => korvalTest.exitCode), played.status, `${what}: ${name}'s exit`);
    const shown = [...await tab.evaluate(() => korvalTest.takeKeyReads()),
                   await tab.evaluate(() => korvalTest.pictureDigest(korvalTest.gamePicture()))];
    assert.deepEqual(shown, await pictureDigests(tab, played.snaps),
                     `${what}: ${name}'s pictures at every key it hands over, and its last`);
    assert.deepEqual(await tab.evaluate(() => korvalErrors), [], `${what}: ${name}: no page errors`);
    console.log(`${what}: ${name} plays as in korval-sim (${played.snaps.length - 1} keys)`);
  }
}

async function whenWorkerActive(tab) {
  await tab.evaluate(async () => {
    const worker = (await navigator.serviceWorker.ready).active;
    if (worker.state !== 'activated') {
      await new Promise((done) => worker.addEventListener('statechange', () => {
        if (worker.state === 'activated') done();
      }));
    }
  });
}

async function visitOffline(browser, server) {
  const { status, snaps } = simPictures(sim, { seed: Seed, script: ['Enter'] });
  assert.equal(status, 3, 'korval-sim stops at the instructions with its script used up');
  const url = `${server.url}?seed=${Seed}`;
  const first = await browser.open(url);
  await whenWorkerActive(first);
  // Once active, the worker controls the next visit.
  const second = await browser.open(url);
  assert.ok(await second.evaluate(() => navigator.serviceWorker.controller !== null),
            `${what}: the second visit goes through the worker`);
  server.stop();
  await browser.setOffline(true);
  const offline = await browser.open(url);
  await offline.evaluate(keepErrors);
  await offline.press('Space');
  await waitForRead(offline, 1);
  await expectScreen(offline, snaps[0], 'offline, the instructions');
  assert.deepEqual(await offline.evaluate(() => korvalErrors), [], `${what}: no page errors`);
}

// The page from a copy, as the offline case stops its server.
const scratch = mkdtempSync(join(tmpdir(), 'korval-engine-'));
const pageDir = join(scratch, 'page');
cpSync(resolve(pageArg), pageDir, { recursive: true });
const server = await startServer(pageDir);
const browser = await launchEngine(engine);
try {
  if (caseName === 'offline') await visitOffline(browser, server);
  else if (caseName === 'desktop-replay') await playDesktopReplay(browser, server);
  else if (caseName === 'fixtures') await playFixtures(browser, server);
  else await playRound(browser, server);
  console.log(`${what}: passed`);
} finally {
  await browser.close().catch((err) => console.error(`closing ${engine}: ${err.message}`));
  server.stop();
  rmSync(scratch, { recursive: true, force: true });
}
