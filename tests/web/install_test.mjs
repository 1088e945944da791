// The page installed and offline, in Debian's Chromium with a profile of its own:
//   node install_test.mjs KORVAL_SIM PAGE_DIR
// - the manifest as Chromium reads it (no errors, nothing against installing) and its icons;
// - vysl.txt fresh from the network while there is one;
// - a second visit with the server gone and the browser offline plays to the instructions,
//   the canvas equal to korval-sim's picture, with the table's last copy;
// - the cache deleted mid-game and the page reloaded online: the worker fills it again, and
//   the next visit offline plays to the instructions;
// - a new build (a file changed, the worker written again as the build writes it) takes over
//   once the old build's pages are closed, a page never mixing the two, and its cache replaces
//   the old one.
// The page is served from a copy, which the test changes as a new build or a new table would.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { compareCanvas, launchProfile, simPictures, sourceDir, startServer,
         waitForKeyWait } from './support.mjs';

const Seed = 12;
const [simArg, pageArg] = process.argv.slice(2);
if (!simArg || !pageArg) {
  console.error('usage: node install_test.mjs KORVAL_SIM PAGE_DIR');
  process.exit(64);
}
const sim = resolve(simArg);
const scratch = mkdtempSync(join(tmpdir(), 'korval-web-install-'));
const pageDir = join(scratch, 'page');
cpSync(resolve(pageArg), pageDir, { recursive: true });

// What the page's service worker holds: its caches and their files.
async function cachedFiles(page) {
  return page.evaluate(async () => {
    const found = {};
    for (const name of await caches.keys()) {
      const keys = await (await caches.open(name)).keys();
      found[name] = keys.map((r) => new URL(r.url).pathname.slice(1)).sort();
    }
    return found;
  });
}

const fetchText = (page, name) =>
  page.evaluate(async (n) => (await fetch(n, { cache: 'no-cache' })).text(), name);

async function openControlled(context, url) {
  const page = await context.newPage();
  page.korvalLog = [];
  page.on('pageerror', (err) => page.korvalLog.push(`page error: ${err.message}`));
  await page.goto(url);
  return page;
}

async function checkManifest(context, page) {
  const cdp = await context.newCDPSession(page);
  const { errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, [], 'the manifest reads without errors');
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'nothing stands against installing the page');
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'KORVAL');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.background_color, '#000000');
  assert.equal(manifest.theme_color, '#000000');
  assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`),
                   ['192x192 any', '512x512 any', '512x512 maskable']);
  for (const icon of manifest.icons) {
    // The icon as the browser decodes it: its size, and the board's colours only, the dark
    // grey board at the corners, the green shells and the white mark; a maskable icon's shells
    // inside the safe circle (80 % of the width), which every home screen's crop keeps.
    const seen = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const colours = new Set();
      let farthest = 0;
      for (let i = 0; i < data.length; i += 4) {
        colours.add(data.slice(i, i + 4).join(','));
        if (data[i] === 85 && data[i + 1] === 85 && data[i + 2] === 85) continue;
        // The pixel's farthest corner from the middle, in widths.
        const x = (i / 4) % canvas.width, y = Math.floor(i / 4 / canvas.width);
        const dx = Math.max(Math.abs(x - canvas.width / 2), Math.abs(x + 1 - canvas.width / 2));
        const dy = Math.max(Math.abs(y - canvas.height / 2), Math.abs(y + 1 - canvas.height / 2));
        farthest = Math.max(farthest, Math.hypot(dx, dy) / canvas.width);
      }
      return { size: `${image.naturalWidth}x${image.naturalHeight}`, colours: [...colours].sort(),
               corner: Array.from(data.slice(0, 4)), farthest };
    }, icon.src);
    assert.equal(seen.size, icon.sizes, `${icon.src}: its size`);
    assert.deepEqual(seen.colours, ['0,170,0,255', '255,255,255,255', '85,85,85,255'],
                     `${icon.src}: the board's colours`);
    assert.deepEqual(seen.corner, [85, 85, 85, 255], `${icon.src}: the board at the corner`);
    if (icon.purpose === 'maskable')
      assert.ok(seen.farthest <= 0.4, `${icon.src}: the shells reach ${seen.farthest} of the width`);
  }
}

// The page's files as a new build writes them: page.js changed, and the worker written again
// by the build's own step.
function newBuild() {
  appendFileSync(join(pageDir, 'page.js'), '// a new build\n');
  const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8');
  const files = JSON.parse(worker.match(/^const Files = (\[.*\]);$/m)[1].replaceAll("'", '"'));
  execFileSync('cmake', [`-DPAGE_DIR=${pageDir}`, `-DTEMPLATE=${join(sourceDir, 'web', 'sw.js')}`,
                         `-DFILES=${files.join(',')}`, '-P',
                         join(sourceDir, 'web', 'stamp-worker.cmake')], { stdio: 'inherit' });
}

const cacheNameOf = (dir) =>
  'korval-' + readFileSync(join(dir, 'sw.js'), 'utf8').match(/^const Version = '(\w+)';$/m)[1];

const { status, snaps } = simPictures(sim, { seed: Seed, script: ['Enter'] });
assert.equal(status, 3, 'korval-sim stops at the instructions with its script used up');
let server = await startServer(pageDir);
const port = new URL(server.url).port;
const url = `${server.url}?seed=${Seed}`;
const context = await launchProfile(join(scratch, 'profile'));
const pages = [];
try {
  // ---- The first visit installs the worker ----
  const first = await openControlled(context, url);
  pages.push(first);
  await first.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (worker.state !== 'activated') {
      await new Promise((done) => worker.addEventListener('statechange', () => {
        if (worker.state === 'activated') done();
      }));
    }
  });
  const oldCache = cacheNameOf(pageDir);
  const kept = await cachedFiles(first);
  assert.deepEqual(Object.keys(kept), [oldCache], 'one cache, named by the build');
  for (const name of ['', 'index.html', 'page.js', 'korval.js', 'korval.wasm', 'audio_worklet.js',
                      'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
                      'icon-maskable-512.png', 'vysl.txt'])
    assert.ok(kept[oldCache].includes(name), `the worker keeps "${name}"`);
  await checkManifest(context, first);

  // ---- The table comes from the network while there is one ----
  const second = await openControlled(context, url);
  pages.push(second);
  assert.ok(await second.evaluate(() => navigator.serviceWorker.controller !== null),
            'the second visit goes through the worker');
  // A line past the hundred the game reads: the same game, another file.
  appendFileSync(join(pageDir, 'vysl.txt'), '7\n');
  const newTable = readFileSync(join(pageDir, 'vysl.txt'), 'utf8');
  assert.equal(await fetchText(second, 'vysl.txt'), newTable, 'the table fresh from the network');

  // ---- Offline: no server, no network ----
  server.stop();
  await context.setOffline(true);
  const offline = await openControlled(context, url);
  pages.push(offline);
  assert.equal(await fetchText(offline, 'vysl.txt'), newTable, "the table's last copy offline");
  await offline.keyboard.press('Space');
  await waitForKeyWait(offline, 1);
  const shown = await compareCanvas(offline, snaps[0]);
  assert.equal(shown.differing, 0, 'offline, the instructions as korval-sim shows them: ' +
               JSON.stringify(shown));
  assert.deepEqual(offline.korvalLog, [], 'the page ran offline without errors');

  // ---- The cache deleted mid-game, the page reloaded online: the worker fills it again ----
  const installed = kept[oldCache];
  await context.setOffline(false);
  server = await startServer(pageDir, [], port);
  const cleared = await openControlled(context, url);
  pages.push(cleared);
  await cleared.keyboard.press('Space');
  await waitForKeyWait(cleared, 1);
  await cleared.evaluate(async () => {
    for (const name of await caches.keys()) await caches.delete(name);
  });
  await cleared.reload();
  let refilled = null;
  for (let i = 0; i < 200; i++) {
    refilled = await cachedFiles(cleared);
    if (JSON.stringify(refilled[oldCache]) === JSON.stringify(installed)) break;
    await new Promise((done) => setTimeout(done, 50));
  }
  assert.deepEqual(refilled, { [oldCache]: installed }, 'the cache holds the build again');
  server.stop();
  await context.setOffline(true);
  const offlineAgain = await openControlled(context, url);
  pages.push(offlineAgain);
  await offlineAgain.keyboard.press('Space');
  await waitForKeyWait(offlineAgain, 1);
  const shownAgain = await compareCanvas(offlineAgain, snaps[0]);
  assert.equal(shownAgain.differing, 0, 'offline after the refill, the instructions: ' +
               JSON.stringify(shownAgain));
  assert.deepEqual(offlineAgain.korvalLog, [], 'and without errors');

  // ---- A new build ----
  newBuild();
  const newCache = cacheNameOf(pageDir);
  assert.notEqual(newCache, oldCache, 'a changed file makes a new version');
  await context.setOffline(false);
  server = await startServer(pageDir, [], port);
  const during = await openControlled(context, url);
  pages.push(during);
  await during.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    for (let i = 0; i < 200 && !registration.waiting; i++)
      await new Promise((done) => setTimeout(done, 50));
  });
  assert.deepEqual(Object.keys(await cachedFiles(during)).sort(), [newCache, oldCache].sort(),
                   'the new build waits beside the old one');
  assert.ok(!(await fetchText(during, 'page.js')).includes('// a new build'),
            'an open page keeps its own build');
  // Once the old build's pages are closed, the next visit is the new build's.
  let taken = false;
  for (let i = 0; i < 20 && !taken; i++) {
    for (const page of pages.splice(0)) await page.close();
    const next = await openControlled(context, url);
    pages.push(next);
    const caches = await cachedFiles(next);
    taken = Object.keys(caches).length === 1 && newCache in caches &&
            (await fetchText(next, 'page.js')).includes('// a new build');
    if (!taken) await new Promise((done) => setTimeout(done, 250));
  }
  assert.ok(taken, 'the new build took over and its cache replaced the old one');
  const kept2 = await cachedFiles(pages[0]);
  assert.ok(kept2[newCache].includes('vysl.txt'), 'the table goes on into the new cache');
  console.log('install: passed');
} finally {
  await context.close();
  server.stop();
  rmSync(scratch, { recursive: true, force: true });
}
