// A game played as a player plays it, in one browser engine (engines.mjs), against korval-sim:
//   node session_test.mjs ENGINE KORVAL_SIM PAGE_DIR
// ENGINE: chromium | gecko | webkit. Three rounds and more, each act by a key, a click on the
// picture (a tap) or a pad's button, at random human times: a quick hand typing on before the
// game is back, a slow one; the speed, the shells and the menu's rows at random. In the
// shuffles: the page hidden and shown again, P and a key to go on (Esc among them, which only
// ends a pause), N for the gauge; the game ends by the menu's Quit or by Esc mid-shuffle.
// The page's recording of it, played by korval-sim, must give the picture the page showed at
// every key the game read, the same last picture and exit, and the same replay recorded again;
// then the page plays that replay back (from the link "Copy replay link" copies in Chromium, from
// the file dropped on the page in Gecko), and shows at every key it hands over the picture
// korval-sim shows there.
// The acts come from a seeded generator: KORVAL_SESSION_SEED=N plays the session of seed N
// again (a failure prints its seed, and the acts it had done).
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Engines, launchEngine, missingTool } from './engines.mjs';
import { pictureDigests, simReplay, startServer, stubPad } from './support.mjs';

const GameSeed = 12;

// The board's geometry in game pixels (pointer_test.mjs): the shells' row and the middle of
// each, the menu's rows, and the gauge's level k at its tick's row.
const ShellY = 245;
const ShellX = [null, 120, 320, 520];
const MenuRowY = [null, 220, 250, 280];
const Level = (k) => [265, 420 - 40 * k];

// The game's keys as each device gives them: the browser's key names, and the standard pad's
// buttons (src/platform/keys.def).
const BrowserKeys = { Enter: 'Enter', Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown',
                      Left: 'ArrowLeft', Right: 'ArrowRight', N: 'n', P: 'p', Space: 'Space' };
const PadButtons = { Enter: 0, Esc: 8, N: 2, P: 9, Up: 12, Down: 13, Left: 14, Right: 15 };

const [engine, simArg, pageArg] = process.argv.slice(2);
if (!Engines.includes(engine) || !simArg || !pageArg) {
  console.error(`usage: node session_test.mjs ${Engines.join('|')} KORVAL_SIM PAGE_DIR`);
  process.exit(64);
}
const missing = missingTool(engine);
if (missing) {
  console.log(`skipped: ${missing} is missing`);
  process.exit(77);
}
const sim = resolve(simArg);

const sessionSeed = process.env.KORVAL_SESSION_SEED !== undefined
  ? Number(process.env.KORVAL_SESSION_SEED) >>> 0
  : Math.floor(Math.random() * 2 ** 32);
const what = `${engine} session ${sessionSeed}`;
console.log(`${what}: KORVAL_SESSION_SEED=${sessionSeed} plays it again`);

// mulberry32: small, and the same sequence in every Node.
function generator(seed) {
  let a = seed;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}
const random = generator(sessionSeed);
const between = (low, high) => low + Math.floor(random() * (high - low + 1));
const pick = (list) => list[Math.floor(random() * list.length)];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const acts = []; // what the session did, for a failure's report
const started = Date.now();
const did = (text) => acts.push(`${((Date.now() - started) / 1000).toFixed(1)} s ${text}`);

// A human's pause between two acts; a quick hand's, typing on before the game is back.
const think = () => sleep(between(250, 1400));
const quickly = () => sleep(between(30, 150));

function keepErrors() {
  window.korvalErrors = [];
  addEventListener('error', (e) => korvalErrors.push(String(e.message)));
  addEventListener('unhandledrejection', (e) => korvalErrors.push(String(e.reason)));
}

// ---- The player's hands ----

function hands(tab) {
  const reads = () => tab.evaluate(() => korvalTest.keyReads);
  const live = () => tab.evaluate(() => document.getElementById('live').textContent);
  // Until the game has read a key since `since` reads and blocks for the next (or has ended).
  const blocked = (since) => tab.waitFor(
    (n) => korvalTest.exitCode !== null || (korvalTest.keyReads > n && korvalTest.waitingForKey),
    since, 120000, 20);
  const running = () => tab.waitFor(() => !korvalTest.waitingForKey || korvalTest.exitCode !== null,
                                    null, 60000, 20);
  // The pad's button held until the page has read it twice, then let go as long.
  async function padSet(buttons) {
    const before = await tab.evaluate((b) => {
      korvalTestPad.set(b);
      return korvalTest.padReads;
    }, buttons);
    await tab.waitFor((n) => korvalTest.padReads >= n + 2, before, 60000, 10);
  }
  async function press(name, device) {
    did(`${name} by ${device}`);
    if (device === 'pad') {
      await padSet([PadButtons[name]]);
      await padSet([]);
    } else {
      await tab.press(BrowserKeys[name]);
    }
  }
  // A click on game pixel [x, y], once a touch there counts. Returns the reads before it.
  async function tap([x, y], why) {
    did(`tap at ${x},${y} (${why})`);
    await tab.waitFor(() => performance.now() >= korvalTest.tapsCountFrom, null, 60000, 20);
    const box = await tab.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const since = await reads();
    await tab.clickAt(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480);
    return since;
  }
  // Keys typed at a blocking read, the last ending the screen: after each but the last the game
  // is let back to its read, unless the hand is quick. Returns the reads before the last.
  async function type(names, device) {
    for (const [i, name] of names.entries()) {
      const since = await reads();
      await press(name, device);
      if (i === names.length - 1) return since;
      if (random() < 0.3) await quickly();
      else {
        await blocked(since);
        await think();
      }
    }
  }
  return { reads, live, blocked, running, press, tap, type };
}

// ---- The session ----

async function playSession(tab) {
  const hand = hands(tab);
  const devices = ['key', 'pad', 'tap'];
  // Every device at least once, early: the first acts that can take one each.
  const firstDevices = [...devices].sort(() => random() - 0.5);
  const device = (choices = devices) => {
    const first = firstDevices.findIndex((d) => choices.includes(d));
    return first >= 0 ? firstDevices.splice(first, 1)[0] : pick(choices);
  };
  const expectScreen = async (pattern, where) => {
    const words = await hand.live();
    assert.match(words, pattern, `${what}: ${where}: the page says "${words}"`);
  };

  async function instructions() {
    const way = device();
    await think();
    if (way === 'tap') await hand.tap([320, 100], 'the instructions');
    else await hand.press('Enter', way);
  }

  // At the gauge: a speed, by taps on its levels or by Up and Down; its Enter starts the round.
  async function gauge() {
    await expectScreen(/^Speed \d+ of 10$/, 'the gauge');
    const level = Number(/^Speed (\d+)/.exec(await hand.live())[1]);
    const way = device();
    await think();
    if (way === 'tap') {
      const wanted = between(1, 10);
      if (wanted !== level) {
        await hand.blocked(await hand.tap(Level(wanted), `speed ${wanted}`));
        await think();
      }
      await hand.tap(Level(wanted), `speed ${wanted} again: the round starts`);
    } else {
      const step = pick(['Up', 'Down']);
      await hand.type([...Array(between(0, 3)).fill(step), 'Enter'], way);
    }
    await hand.running();
  }

  // In the shuffle, some seconds after its start: the page hidden, then shown, and a key, a click
  // or a pad's button to go on (which only resumes the page).
  async function hideAndShow() {
    await sleep(between(1500, 5000));
    const hiddenMs = between(1000, 4000);
    did(`hidden for ${hiddenMs} ms`);
    await tab.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(hiddenMs);
    await tab.evaluate(() => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.ok(await tab.evaluate(() => korvalTest.paused), `${what}: shown again, the game stays held`);
    await think();
    const way = device();
    if (way === 'tap') await hand.tap([320, 100], 'to go on');
    else await hand.press(pick(['Enter', 'Left', 'P']), way);
    await tab.waitFor(() => !korvalTest.paused, null, 60000, 20);
  }

  // P, and after a while a key (or a tap) to go on: Esc then only ends the pause.
  async function pauseAndGoOn(goOn = ['Esc', 'P', 'Enter']) {
    await sleep(between(500, 3000));
    const since = await hand.reads();
    await hand.press('P', device(['key', 'pad']));
    await hand.blocked(since);
    await sleep(between(300, 2500));
    const way = device(goOn.length === 1 ? ['key', 'pad'] : devices);
    if (way === 'tap') await hand.tap([320, 100], 'to go on');
    else await hand.press(pick(goOn), way);
    await hand.running();
  }

  // The choice: a shell tapped, or the arrow moved to it and Enter; then the verdict, to the menu.
  async function choose() {
    await expectScreen(/^Choose a shell/, 'the choice');
    const shell = between(1, 3);
    const way = device();
    await think();
    const since = way === 'tap'
      ? await hand.tap([ShellX[shell], ShellY], `shell ${shell}`)
      : await hand.type([...Array(shell - 1).fill('Right'), 'Enter'], way);
    await hand.blocked(since);
  }

  // The menu's row: 1 plays on, 2 goes to the gauge, 3 quits.
  async function menu(row) {
    await expectScreen(/^To play with the same speed, 1 of 3$/, 'the menu');
    const way = device();
    await think();
    const since = way === 'tap'
      ? await hand.tap([320, MenuRowY[row]], `the menu's row ${row}`)
      : await hand.type([...Array(row - 1).fill('Down'), 'Enter'], way);
    if (row !== 1) await hand.blocked(since);
  }

  const shuffleReads = async () => {
    const since = await hand.reads();
    await hand.blocked(since);
  };

  // 1: the instructions, the gauge; the page hidden mid-shuffle and P; the choice; the menu.
  await hand.blocked(0);
  await instructions();
  await hand.blocked(1);
  await gauge();
  await hideAndShow();
  await pauseAndGoOn(['Esc']);
  await shuffleReads();
  await choose();
  const second = pick([1, 2]);
  await menu(second);
  // 2: a paused shuffle that N cuts short, for the gauge.
  if (second === 2) await gauge();
  else await hand.running();
  await pauseAndGoOn();
  await sleep(between(300, 4000));
  const since = await hand.reads();
  await hand.press('N', device(['key', 'pad']));
  await hand.blocked(since);
  await gauge();
  // 3: a round to its menu's Quit, or Esc in its shuffle.
  if (random() < 0.5) {
    await sleep(between(1000, 8000));
    await hand.press('Esc', device(['key', 'pad']));
  } else {
    await shuffleReads();
    await choose();
    await menu(3);
  }
  await tab.waitFor(() => korvalTest.exitCode !== null, null, 60000, 50);
}

function expectSamePictures(shown, wanted, where) {
  const first = shown.findIndex((digest, i) => digest !== wanted[i]);
  assert.ok(first === -1 && shown.length === wanted.length,
            `${what}: ${where}: ${shown.length} pictures against korval-sim's ${wanted.length}` +
            (first === -1 ? '' : `, the first differing at key read ${first + 1}`));
}

// The replay's pages: the game played, then its replay watched.
async function run(browser, server) {
  const tab = await browser.open(`${server.url}?seed=${GameSeed}`);
  await tab.evaluate(keepErrors);
  await tab.evaluate(stubPad);
  await tab.evaluate(() => korvalTestPad.plug());
  await tab.evaluate(() => korvalTest.logKeyReads());
  await tab.press('Space');
  await playSession(tab);
  const exitCode = await tab.evaluate(() => korvalTest.exitCode);
  const shown = [...await tab.evaluate(() => korvalTest.takeKeyReads()),
                 await tab.evaluate(() => korvalTest.pictureDigest(korvalTest.gamePicture()))];
  assert.equal(exitCode, 1, `${what}: the session ends as the player ended it`);
  assert.deepEqual(await tab.evaluate(() => korvalErrors), [], `${what}: no page errors`);
  const replay = Buffer.from(await tab.evaluate(() => korvalTest.lastReplay()));
  console.log(`${what}: played in ${((Date.now() - started) / 1000).toFixed(0)} s, ` +
              `${shown.length - 1} keys read; its replay ${replay.length} bytes`);

  const played = simReplay(sim, replay);
  assert.equal(played.status, exitCode, `${what}: korval-sim --replay: ${played.stderr}`);
  assert.ok(played.again?.equals(replay), `${what}: korval-sim takes every answer as the page gave it`);
  const wanted = await pictureDigests(tab, played.snaps);
  expectSamePictures(shown, wanted, 'the game played');

  // The replay watched in the page: from the link "Copy replay link" copies where the driver
  // reads the clipboard (Chromium), else from the file dropped on the page (Gecko). Not in
  // WebKit, whose rounds take one at a time: web_webkit_desktop-replay watches a replay there,
  // checked at every key.
  if (engine === 'webkit') return;
  let watch = tab;
  const games = await tab.evaluate(() => korvalTest.games);
  if (tab.copied) {
    const link = await tab.copied('#copyreplay');
    assert.ok(link.startsWith(`${server.url}`) && link.includes('#replay='),
              `${what}: "Copy replay link" copies a link to the page: ${link}`);
    watch = await browser.open(link);
    await watch.evaluate(keepErrors);
    await watch.evaluate(() => korvalTest.logKeyReads());
    await watch.press('Space');
  } else {
    await tab.evaluate(() => korvalTest.logKeyReads());
    await tab.evaluate((bytes) => {
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array(bytes)], 'session.korval-replay'));
      dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
    }, Array.from(replay));
  }
  await watch.waitFor((n) => korvalTest.games > n && korvalTest.exitCode !== null,
                      watch === tab ? games : 0, 300000, 50);
  assert.equal(await watch.evaluate(() => korvalTest.exitCode), exitCode, `${what}: the replay's exit`);
  const watched = [...await watch.evaluate(() => korvalTest.takeKeyReads()),
                   await watch.evaluate(() => korvalTest.pictureDigest(korvalTest.gamePicture()))];
  expectSamePictures(watched, wanted, `its replay watched (${watch === tab ? 'a file dropped' : 'its link'})`);
  assert.deepEqual(await watch.evaluate(() => korvalErrors), [], `${what}: no page errors watching`);
  // A replay watched is not a game played: the last game's stays.
  assert.deepEqual(Buffer.from(await watch.evaluate(() => korvalTest.lastReplay()) ?? []),
                   watch === tab ? replay : Buffer.alloc(0), `${what}: the last game's replay after watching`);
}

const scratch = mkdtempSync(join(tmpdir(), 'korval-session-'));
const pageDir = join(scratch, 'page');
cpSync(resolve(pageArg), pageDir, { recursive: true });
const server = await startServer(pageDir);
const browser = await launchEngine(engine);
try {
  await run(browser, server);
  console.log(`${what}: its acts:\n  ${acts.join('\n  ')}`);
  console.log(`${what}: passed`);
} catch (err) {
  console.error(`${what} failed; its acts:\n  ${acts.join('\n  ')}`);
  console.error(`KORVAL_SESSION_SEED=${sessionSeed} plays it again`);
  throw err;
} finally {
  await browser.close().catch((err) => console.error(`closing ${engine}: ${err.message}`));
  server.stop();
  rmSync(scratch, { recursive: true, force: true });
}
