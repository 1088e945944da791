// What players on phones, laptops and pads do that the round tests do not, in Debian's Chromium
// (device emulation), against korval-sim:
//   node player_test.mjs CASE KORVAL_SIM PAGE_DIR ZIP
// CASE: pad-waits (a pad's button pressed and let go inside each long wait of a round: the
// mark's second, the half second it shows, the verdict's two seconds; each reaches the game as
// the keyboard's key would, and the pictures equal korval-sim's with that key at that time),
// double-taps (a double tap or a double click at points of the instructions: the second never
// lands on the gauge, which stays at 3), zoom (a pinch on a phone zooms and sends nothing; a
// zoomed tap still hits its level), full-screen ("Full screen" becoming "Exit full screen" moves
// nothing), from-disk (the zip unpacked and opened as a file, and
// the page in a frame sandboxed without an origin: the cover says why nothing starts and how to
// play).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { compareCanvas, expectNoPageErrors, launchBrowser, openPage, Phone, printPageLog,
         simPictures, startServer, waitForExit, waitForKeyWait, withPage } from './support.mjs';

// As page_test.mjs: seed 12's mark ends under the middle shell, the arrow starts under the first.
const Seed = 12;

const [caseName, simArg, pageDir, zipArg] = process.argv.slice(2);
const sim = simArg && resolve(simArg);
const Cases = { 'pad-waits': padWaits, 'double-taps': doubleTaps, zoom, 'full-screen': fullScreen,
                'from-disk': fromDisk };
if (!Cases[caseName] || !sim || !pageDir) {
  console.error(`usage: node player_test.mjs ${Object.keys(Cases).join('|')} KORVAL_SIM PAGE_DIR ZIP`);
  process.exit(64);
}

async function expectScreen(page, png, what) {
  const result = await compareCanvas(page, png);
  assert.equal(result.differing, 0, `${what}: the canvas differs from korval-sim's picture: ` +
               JSON.stringify(result));
}

// ---- pad-waits ----

// Sets the pad and waits until the page has read it twice.
async function padSet(page, buttons) {
  const reads = await page.evaluate((b) => {
    korvalTestPad.set(b);
    return korvalTest.padReads;
  }, buttons);
  await page.waitForFunction((n) => korvalTest.padReads >= n + 2, reads, { polling: 10 });
}

// A button pressed and let go inside the game's next wait for a time of minMs: the game must
// have its key before that wait ends (the pads are read on every frame, not only when the game
// polls).
async function pressInWait(page, button, minMs) {
  // The wait may begin with a short sleep to the next show time of the picture drawn before it.
  await page.waitForFunction((ms) => korvalTest.sleepMs !== null && korvalTest.sleepMs >= ms,
                             minMs * 0.75, { polling: 5 });
  const { sleeps, sent } = await page.evaluate(() => ({ sleeps: korvalTest.sleeps,
                                                        sent: korvalTest.keysSent }));
  // Pressed in the same turn of the page as the look at the wait, so the press is known to
  // have come inside it.
  const pressed = await page.evaluate((b) => {
    korvalTestPad.set(b);
    return { sleeps: korvalTest.sleeps, sleeping: korvalTest.sleepMs !== null };
  }, [button]);
  await page.waitForFunction((n) => korvalTest.keysSent > n, sent, { polling: 5 });
  const inWait = await page.evaluate(() => ({ sleeps: korvalTest.sleeps,
                                              sleeping: korvalTest.sleepMs !== null }));
  // The wait runs on the wall clock: on a loaded machine the press, or the page's next frame,
  // can come after it ends. Such a miss is retried once (run.sh); a page that reads the pads
  // only when the game polls misses every time.
  if (pressed.sleeps !== sleeps || !pressed.sleeping || inWait.sleeps !== sleeps ||
      !inWait.sleeping) {
    quietOnly(`button ${button} did not reach the game inside its ${minMs} ms wait: pressed ` +
              `${JSON.stringify(pressed)}, reached ${JSON.stringify(inWait)} (wait ${sleeps})`);
  }
  await padSet(page, []);
}

// Ends the test with status 75: a miss that a loaded machine alone may cause.
function quietOnly(why) {
  console.log(`FAIL (can only pass on a machine that gives the page its time): ${why}`);
  process.exit(75);
}

// The waits of a lost round (seed 12, the first shell chosen), in order, and the pad's button
// pressed in each; the keys korval-sim gets for the same, a timed key at a virtual second inside
// the same wait. Start is P: it pauses at the game's next poll, and A (Enter) resumes. In the
// verdict's last second the D-pad's Down waits in the queue for the menu, as a key would.
const PadWaits = [
  { what: "the second before the mark shows", ms: 1000, button: 9, resume: true },
  { what: 'the half second the mark shows', ms: 500, button: 9, resume: true },
  { what: "the lost verdict's first second", ms: 1000, button: 9, resume: true },
  { what: "the verdict's last second", ms: 1000, button: 13, resume: false },
];

async function padWaits() {
  const script = padScript(simWaitTimes());
  const { status, snaps } = simPictures(sim, { seed: Seed, script });
  assert.equal(status, 1, `korval-sim ended with ${status}`);
  await withPage({ root: pageDir }, async ({ url, open }) => {
    const page = await open(`${url}?seed=${Seed}`, { pad: true });
    await page.keyboard.press('Space');
    let reads = 0;
    let snap = 0;
    // skip: korval-sim's pictures of reads that found a key waiting, which the page never blocks at.
    const nextRead = async (what, skip = 0) => {
      await waitForKeyWait(page, ++reads);
      snap += 1 + skip;
      await expectScreen(page, snaps[snap - 1], `read ${reads}: ${what}`);
    };
    await page.evaluate(() => korvalTestPad.plug());
    await nextRead('the instructions');
    await page.keyboard.press('Enter');
    await nextRead('the gauge');
    await page.keyboard.press('Enter');
    for (const [i, wait] of PadWaits.entries()) {
      await pressInWait(page, wait.button, wait.ms);
      if (!wait.resume) continue;
      await nextRead(`paused in ${wait.what}`);
      await padSet(page, [0]);
      await padSet(page, []);
      if (i === 1) {
        await nextRead('the choice');
        await page.keyboard.press('Enter');
      }
    }
    // The Down pressed in the verdict's last second moved the menu's highlight as it came up.
    await nextRead('the menu, its highlight moved by the pad', 1);
    await page.keyboard.press('ArrowDown');
    await nextRead('the menu at Quit');
    await page.keyboard.press('Enter');
    assert.equal(await waitForExit(page), 1, 'the exit code');
    await expectScreen(page, snaps[snaps.length - 1], 'the sign-off');
    expectNoPageErrors(page);
  });
}

// korval-sim's key script for the lost round with the pad's keys of the waits before `upTo`
// put in at the virtual seconds `times`, and the plain keys after.
function padScript(times, upTo = PadWaits.length) {
  const script = ['Enter', 'Enter'];
  PadWaits.forEach((wait, i) => {
    if (i < upTo) {
      if (wait.resume) script.push(`P@${times[i]}`, 'Enter');
      else script.push(`Down@${times[i]}`);
    }
    if (i === 1) script.push('Enter'); // the choice: the arrow's first shell, lost
    if (i === 3 && i >= upTo) script.push('Down');
  });
  script.push('Down', 'Enter');
  return script;
}

// The waits for a time in korval-sim's trace ("MS Delay N"): [{ atMs, ms }].
function waitsInTrace(trace) {
  return [...trace.matchAll(/^(\d+) Delay (\d+)$/gm)].map((m) => ({ atMs: Number(m[1]), ms: Number(m[2]) }));
}

// The virtual seconds of korval-sim's run at the middle of each wait of PadWaits, each found in
// the trace of the run with the pad's keys of the waits before it.
function simWaitTimes() {
  const dir = mkdtempSync(join(tmpdir(), 'korval-web-waits-'));
  try {
    copyFileSync(join(pageDir, 'vysl.txt'), join(dir, 'vysl.txt'));
    const times = [];
    let afterMs = 0;
    for (const [i, wait] of PadWaits.entries()) {
      try {
        execFileSync(sim, ['--seed', String(Seed), '--keys', padScript(times, i).join(' '),
                           '--trace', 'trace.txt'], { cwd: dir, stdio: 'pipe' });
      } catch (err) {
        if (err.status !== 1) throw err;
      }
      const found = waitsInTrace(readFileSync(join(dir, 'trace.txt'), 'utf8'))
        .find((w) => w.atMs > afterMs && w.ms === wait.ms);
      assert.ok(found, `a wait of ${wait.ms} ms in korval-sim's trace`);
      times.push(((found.atMs + wait.ms / 2) / 1000).toFixed(3));
      afterMs = found.atMs;
    }
    return times;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- double-taps ----

// Points of the instructions (game pixels) where a second tap on the gauge would act: over the
// level-3 band's hit row it is Enter, at (150, 100) the level 8, in the middle the level there.
const DoubleTapPoints = [[150, 300], [150, 100], [320, 200]];

async function doubleTaps() {
  const { snaps } = simPictures(sim, { seed: Seed, script: ['Enter'] });
  const gauge = snaps[1];
  await withPage({ root: pageDir }, async ({ url, open }) => {
    for (const device of ['touch', 'mouse']) {
      for (const point of DoubleTapPoints) {
        const what = `a double ${device === 'touch' ? 'tap' : 'click'} at (${point})`;
        const page = await open(`${url}?seed=${Seed}`, { device: device === 'touch' ? Phone : null });
        const cdp = await page.context().newCDPSession(page);
        if (device === 'touch') await page.tap('#cover');
        else await page.click('#cover');
        await waitForKeyWait(page, 1);
        const box = await page.locator('#screen').boundingBox();
        const x = box.x + (point[0] + 0.5) * box.width / 640;
        const y = box.y + (point[1] + 0.5) * box.height / 480;
        // Both presses sent at once, as fast as fingers go.
        const sends = [];
        for (let n = 1; n <= 2; n++) {
          if (device === 'touch') {
            sends.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: n }] }),
                       cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
          } else {
            for (const type of ['mousePressed', 'mouseReleased'])
              sends.push(cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: n }));
          }
        }
        await Promise.all(sends);
        await page.waitForFunction(() => korvalTest.tapsDropped >= 1, null, { polling: 10 });
        await waitForKeyWait(page, 2);
        const seen = await page.evaluate(() => ({ sent: korvalTest.keysSent, waits: korvalTest.keyWaits }));
        assert.deepEqual(seen, { sent: 1, waits: 2 }, `${what}: one Enter, the gauge waits`);
        await expectScreen(page, gauge, `${what}: the gauge at 3`);
        expectNoPageErrors(page);
        await page.close();
      }
    }
  });
}

// ---- zoom ----

// A pinch on a phone zooms the page (the viewport allows it) and sends no key; zoomed, the
// picture stays where it was laid out, and a tap on the gauge's level 7 still means level 7.
async function zoom() {
  const { snaps } = simPictures(sim, { seed: Seed, script: ['Enter', 'Up', 'Up', 'Up', 'Up'] });
  await withPage({ root: pageDir }, async ({ url, open }) => {
    const page = await open(`${url}?seed=${Seed}`, { device: Phone });
    const cdp = await page.context().newCDPSession(page);
    await page.tap('#cover');
    await waitForKeyWait(page, 1);
    const rect = () => page.evaluate(() => {
      const { x, y, width, height } = document.getElementById('screen').getBoundingClientRect();
      return { x, y, width, height };
    });
    const before = await rect();
    // The layout's point of a game pixel's middle, and where it shows on the zoomed screen.
    const layoutPoint = ([x, y]) => ({ x: before.x + (x + 0.5) * before.width / 640,
                                       y: before.y + (y + 0.5) * before.height / 480 });
    const level7 = layoutPoint([265, 420 - 40 * 7]);
    // Two fingers spreading over the picture; headless Chromium zooms on no pinch, so the zoom a
    // pinch makes is then set as DevTools' emulation sets it.
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    await touch('touchStart', [[level7.x - 10, level7.y], [level7.x + 10, level7.y]]);
    for (let d = 20; d <= 80; d += 20)
      await touch('touchMove', [[level7.x - d, level7.y], [level7.x + d, level7.y]]);
    await touch('touchEnd', []);
    await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
    await page.waitForFunction(() => visualViewport.scale > 1.5, null, { polling: 20 });
    assert.deepEqual(await page.evaluate(() => ({ sent: korvalTest.keysSent, waits: korvalTest.keyWaits })),
                     { sent: 0, waits: 1 }, 'the pinch sends nothing');
    assert.deepEqual(await rect(), before, 'the picture stays laid out');
    // A layout point as the DevTools protocol's touches take it: CSS pixels from the zoomed
    // view's corner.
    const onScreen = async (point) => {
      const v = await page.evaluate(() => ({ x: visualViewport.offsetLeft, y: visualViewport.offsetTop }));
      return [point.x - v.x, point.y - v.y];
    };
    await page.touchscreen.tap(...await onScreen(layoutPoint([150, 100])));
    await waitForKeyWait(page, 2);
    await expectScreen(page, snaps[1], 'the gauge after a zoomed tap');
    await page.touchscreen.tap(...await onScreen(level7));
    await page.waitForFunction(() => korvalTest.keysSent >= 9, null, { polling: 10 });
    await waitForKeyWait(page, 3);
    assert.equal(await page.evaluate(() => korvalTest.keysSent), 9, 'Enter, then four Ups');
    await expectScreen(page, snaps[5], 'the gauge at 7 by a zoomed tap');
    expectNoPageErrors(page);
  });
}

// ---- full-screen ----

// "Full screen" on a 1280 x 720 window at ratio 1.5: its label becomes "Exit full screen", and
// the picture stays where it was, to the pixel (the window keeps its size here).
async function fullScreen() {
  await withPage({ root: pageDir }, async ({ open, url }) => {
    const page = await open(url, { device: { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1.5 } });
    const rect = () => page.evaluate(() => {
      const { x, y, width, height } = document.getElementById('screen').getBoundingClientRect();
      return { x, y, width, height, viewport: `${innerWidth}x${innerHeight}` };
    });
    const before = await rect();
    await page.click('#full');
    await page.waitForFunction(() => document.getElementById('full').textContent === 'Exit full screen');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.deepEqual(await rect(), before, 'the picture stays put');
    expectNoPageErrors(page);
  });
}

// ---- from-disk ----

async function fromDisk() {
  assert.ok(zipArg, 'the zip');
  const scratch = mkdtempSync(join(tmpdir(), 'korval-web-disk-'));
  const unpacked = join(scratch, 'korval web');
  mkdirSync(unpacked);
  execFileSync('cmake', ['-E', 'tar', 'xf', resolve(zipArg)], { cwd: unpacked });
  const browser = await launchBrowser();
  let page = null;
  try {
    // Opened as a file, as a double click on index.html does.
    page = await openPage(browser, pathToFileURL(join(unpacked, 'index.html')).href);
    await page.waitForFunction(() => /must be served/.test(document.getElementById('cover').textContent));
    assert.equal(await page.textContent('#cover'),
                 'This page must be served, not opened as a file: put its folder on any web ' +
                 'server or a web-game site, or run ./play.sh --web');
    await page.click('#cover');
    assert.match(await page.textContent('#cover'), /must be served/, 'a click changes nothing');

    // In a frame sandboxed with scripts but no origin of its own.
    const server = await startServer(unpacked);
    const parentDir = join(scratch, 'parent');
    mkdirSync(parentDir);
    writeFileSync(join(parentDir, 'index.html'), '<!doctype html><iframe sandbox="allow-scripts" ' +
                  `src="${server.url.replace('//localhost:', '//127.0.0.1:')}" width="800" height="600"></iframe>`);
    const parent = await startServer(parentDir);
    try {
      page = await openPage(browser, parent.url);
      const frame = page.frames().find((f) => f !== page.mainFrame()) ??
        await page.waitForEvent('frameattached');
      await frame.waitForFunction(() => /could not load its scripts/.test(document.getElementById('cover').textContent));
      assert.equal(await frame.textContent('#cover'),
                   'This page could not load its scripts: open it on its own, or in a frame with ' +
                   'sandbox="allow-scripts allow-same-origin"');
    } finally {
      parent.stop();
      server.stop();
    }
  } catch (err) {
    printPageLog(page);
    throw err;
  } finally {
    await browser.close();
    rmSync(scratch, { recursive: true, force: true });
  }
}

await Cases[caseName]();
console.log(`${caseName}: passed`);
