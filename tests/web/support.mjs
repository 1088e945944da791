// What the page's tests and figures share: a static server for the built page, Debian's
// Chromium through playwright-core, and reading the canvas.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

export const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = join(here, '..', '..');

// Serves ROOT on a free port (or the given one) until stop(); hide: file names answered
// with 404; isolated: the page isolated from other origins (serve.mjs --isolated).
export async function startServer(root, hide = [], port = 0, { isolated = false } = {}) {
  const args = [join(sourceDir, 'web', 'serve.mjs'), root, '--port', String(port)];
  for (const name of hide) args.push('--hide', name);
  if (isolated) args.push('--isolated');
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.match(/^(http:\/\/\S+)\n/m);
      if (line) resolve(line[1]);
    });
    child.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return { url, stop: () => child.kill('SIGTERM') };
}

// A host name that is this machine but not "localhost": a page served there over plain http
// is not a secure context, as on a home network.
export const InsecureHost = 'korval.test';

export const ChromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
  `--host-resolver-rules=MAP ${InsecureHost} 127.0.0.1`,
];

const BrowserOptions = {
  executablePath: process.env.KORVAL_CHROMIUM || '/usr/bin/chromium',
  args: ChromiumFlags,
  headless: true,
};

// How long any wait of a test's page may take before it fails (playwright's own is 30 s): a
// wait is for what the page must show, and on a loaded machine (several builds and browsers
// beside it) that can take a while.
export const PageWaitMs = 120000;

export async function launchBrowser() {
  const browser = await chromium.launch(BrowserOptions);
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (options) => {
    const page = await newPage(options);
    page.setDefaultTimeout(PageWaitMs);
    return page;
  };
  return browser;
}

// A browser that keeps a profile in userDataDir, as a player's does (no private window): what
// installing the page and its service worker need. Returns its one context.
export async function launchProfile(userDataDir) {
  return chromium.launchPersistentContext(userDataDir,
                                          { ...BrowserOptions, viewport: { width: 800, height: 600 } });
}

// A phone held upright, as Chromium's mobile emulation makes it: touch, device pixel ratio 3.
export const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                       hasTouch: true, isMobile: true };

// A new page on the game; console lines are kept in page.korvalLog. noAudio: as a browser
// without Web Audio; insecure: served as from another machine over plain http; device: the
// browser's settings (Phone), a desktop window by default; pad: a stubbed navigator.getGamepads
// (stubPad); init: a script of the test's, run before the page's own.
export async function openPage(browser, url, { noAudio = false, insecure = false, device = null,
                                               pad = false, init = null } = {}) {
  if (insecure) url = url.replace('//localhost:', `//${InsecureHost}:`);
  const page = await browser.newPage(device ?? { viewport: { width: 800, height: 600 } });
  if (pad) await page.addInitScript(stubPad);
  if (init) await page.addInitScript(init);
  if (noAudio) {
    await page.addInitScript(() => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    });
  }
  page.korvalLog = [];
  page.on('console', (message) => page.korvalLog.push(message.text()));
  page.on('pageerror', (err) => page.korvalLog.push(`page error: ${err.message}`));
  await page.goto(url);
  return page;
}

// No uncaught error in the page since it opened (openPage's korvalLog).
export function expectNoPageErrors(page) {
  const errors = page.korvalLog.filter((line) => line.startsWith('page error'));
  assert.deepEqual(errors, [], 'the page ran without errors');
}

// After a failure, what the page said, for a look (page may be null: it never opened).
export function printPageLog(page) {
  if (page) console.error('page log:\n' + page.korvalLog.join('\n'));
}

// Serves root (hide: file names answered with 404) to a new Chromium and runs
// play({ url, browser, open }), where open(url, options) is openPage; the browser and the server
// close however it ends, and a failure prints the log of the page opened last.
export async function withPage({ root, hide = [] }, play) {
  const server = await startServer(root, hide);
  const browser = await launchBrowser();
  let page = null;
  const open = async (url, options) => (page = await openPage(browser, url, options));
  try {
    await play({ url: server.url, browser, open });
  } catch (err) {
    printPageLog(page);
    throw err;
  } finally {
    await browser.close();
    server.stop();
  }
}

// Waits until the game has blocked for a key for the count-th time, and a tap there counts (a
// touch that comes down just after the screen changed does nothing on it).
export async function waitForKeyWait(page, count, timeoutMs = PageWaitMs) {
  await page.waitForFunction((n) => korvalTest.keyWaits >= n && korvalTest.waitingForKey &&
                                    performance.now() >= korvalTest.tapsCountFrom,
                             count, { timeout: timeoutMs, polling: 20 });
}

// Waits until a tap counts on the game's screen now.
export async function waitForTapsToCount(page) {
  await page.waitForFunction(() => performance.now() >= korvalTest.tapsCountFrom, null,
                             { timeout: PageWaitMs, polling: 20 });
}

export async function waitForExit(page, timeoutMs = PageWaitMs) {
  await page.waitForFunction(() => korvalTest.exitCode !== null, null,
                             { timeout: timeoutMs, polling: 50 });
  return page.evaluate(() => korvalTest.exitCode);
}

// Compares the canvas with a PNG (bytes); returns the number of differing pixels and the
// first of them.
export async function compareCanvas(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    // The game canvas is not drawn while #sharp covers it: the game's picture as last shown.
    const canvas = korvalTest.gamePicture();
    const shown = canvas.data;
    if (image.width !== canvas.width || image.height !== canvas.height) {
      return { differing: -1, size: `${canvas.width}x${canvas.height}`,
               expected: `${image.width}x${image.height}` };
    }
    const scratch = new OffscreenCanvas(image.width, image.height);
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const wanted = context.getImageData(0, 0, image.width, image.height).data;
    let differing = 0;
    let first = null;
    for (let i = 0; i < wanted.length; i += 4) {
      if (shown[i] !== wanted[i] || shown[i + 1] !== wanted[i + 1] || shown[i + 2] !== wanted[i + 2]) {
        if (first === null) {
          const p = i / 4;
          first = { x: p % image.width, y: Math.floor(p / image.width),
                    shown: [shown[i], shown[i + 1], shown[i + 2]],
                    wanted: [wanted[i], wanted[i + 1], wanted[i + 2]] };
        }
        differing++;
      }
    }
    return { differing, first };
  }, png.toString('base64'));
}

// PNGs (bytes, korval-sim's snapshots) decoded in the page and digested as it digests its own
// pictures (korvalTest.pictureDigest), one a call: tab is a page of playwright's or engines.mjs's.
export async function pictureDigests(tab, pngs) {
  const digests = [];
  for (const png of pngs) {
    digests.push(await tab.evaluate(async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const scratch = new OffscreenCanvas(image.width, image.height);
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data } = context.getImageData(0, 0, image.width, image.height);
      return korvalTest.pictureDigest({ width: image.width, height: image.height, data });
    }, png.toString('base64')));
  }
  return digests;
}

// A pad in the standard mapping behind navigator.getGamepads, for the page's scripts to read:
// korvalTestPad.plug() connects it (as a first press shows a real pad to the page),
// korvalTestPad.set([buttons], [x, y]) gives its pressed buttons and left stick. Run before the
// page's scripts (openPage's pad) or after them (a driver without init scripts): the page reads
// the pads afresh each time.
export function stubPad() {
  let plugged = false;
  let pressed = new Set();
  let axes = [0, 0, 0, 0];
  const reading = () => ({
    index: 0, id: 'KORVAL test pad (STANDARD GAMEPAD)', mapping: 'standard', connected: true,
    timestamp: performance.now(), axes: axes.slice(),
    buttons: Array.from({ length: 17 }, (_, i) => ({
      pressed: pressed.has(i), touched: pressed.has(i), value: pressed.has(i) ? 1 : 0 })),
  });
  window.korvalTestPad = {
    plug() {
      plugged = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    },
    set(buttons = [], stick = [0, 0]) {
      pressed = new Set(buttons);
      axes = [stick[0], stick[1], 0, 0];
    },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => [plugged ? reading() : null, null, null, null],
  });
}

// korval-sim's pictures of a game with the seed and the key script (tokens), in a folder of its
// own with the speed table beside it unless withTable is false: its exit status, and the PNG
// bytes of each picture (one per blocking read, then the last).
export function simPictures(sim, { seed, script, withTable = true }) {
  const dir = mkdtempSync(join(tmpdir(), 'korval-web-sim-'));
  if (withTable) copyFileSync(join(sourceDir, 'data', 'vysl.txt'), join(dir, 'vysl.txt'));
  let status = 0;
  try {
    // No keys is no --keys: korval-sim refuses an empty value.
    const keys = script.length > 0 ? ['--keys', script.join(' ')] : [];
    execFileSync(sim, ['--seed', String(seed), ...keys, '--snap', 'snaps'], { cwd: dir, stdio: 'pipe' });
  } catch (err) {
    status = err.status;
  }
  const snaps = readSnaps(dir);
  rmSync(dir, { recursive: true, force: true });
  return { status, snaps };
}

// korval-sim's numbered snapshots in dir/snaps, in order.
function readSnaps(dir) {
  const snaps = [];
  for (let i = 1; ; i++) {
    try {
      snaps.push(readFileSync(join(dir, 'snaps', String(i).padStart(4, '0') + '.png')));
    } catch {
      return snaps;
    }
  }
}

// A replay the page recorded, played by korval-sim: its exit status, its snapshots, the replay
// it records again as it plays, and its standard error.
export function simReplay(sim, bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'korval-web-replay-'));
  copyFileSync(join(sourceDir, 'data', 'vysl.txt'), join(dir, 'vysl.txt'));
  writeFileSync(join(dir, 'page.korval-replay'), bytes);
  let status = 0;
  let stderr = '';
  try {
    execFileSync(sim, ['--replay', 'page.korval-replay', '--snap', 'snaps', '--record', 'again'],
                 { cwd: dir, stdio: 'pipe' });
  } catch (err) {
    status = err.status;
    stderr = String(err.stderr);
  }
  const snaps = readSnaps(dir);
  let again = null;
  try {
    again = readFileSync(join(dir, 'again'));
  } catch {
    // none written
  }
  rmSync(dir, { recursive: true, force: true });
  return { status, snaps, again, stderr };
}

// Ends a game the quickest way a player can, from its first wait for a key: Enter at the
// instructions and at the speed gauge, then Esc once the shells move. press(name): presses
// 'Enter' or 'Esc' the way the test plays.
export async function quitInShuffle(page, press) {
  await waitForKeyWait(page, 1);
  await press('Enter');
  await waitForKeyWait(page, 2);
  await press('Enter');
  await page.waitForFunction(() => !korvalTest.waitingForKey, null, { polling: 20 });
  await waitForTapsToCount(page);
  await press('Esc');
}
