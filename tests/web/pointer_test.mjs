// The picture tapped and the page hidden, in Debian's Chromium on a phone, against korval-sim:
//   node pointer_test.mjs CASE KORVAL_SIM PAGE_DIR
// CASE: tap-won (at the instructions two fingers, a pinch and a drag send nothing; a second tap
// where the instructions were sends nothing on the gauge; a tap on the level shown starts; a tap
// on the marked shell with the arrow on another wins; a tap on the menu's Quit row), tap-lost (a
// tap on the gauge's 7, then on 7 again: a round at speed 7; a tap on another shell loses; the
// touch key "New game" takes the menu's middle row; a tap on the shell under the arrow, then
// the touch key "Quit" takes the menu's Quit row), hidden and frozen (the page hidden for 20 s
// mid-shuffle, by its visibility or as a frozen page, then shown: it stays still until a tap,
// which only resumes).
// A tap stands for the keys it means (korval-sim takes each at a read of its own); at each of
// the page's blocking reads the canvas must equal korval-sim's picture after the same keys, and
// the touch keys shown able are those that act there. The live region's words through the won
// and the lost games equal a table.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { Phone, compareCanvas, expectNoPageErrors, simPictures, simReplay, waitForExit,
         waitForKeyWait, withPage } from './support.mjs';

// As page_test.mjs: seed 12's mark ends under the middle shell, the arrow starts under the first.
const Seed = 12;
// The shells' row and the middle of each (the board's geometry), and the menu's rows.
const ShellY = 245;
const ShellX = [null, 120, 320, 520];
const MenuRowY = [220, 250, 280];
// The gauge's level k: its label, at the tick's row 420 - 40k.
const Level = (k) => [265, 420 - 40 * k];
const HiddenMs = 20000;

// The touch keys (data-key) that act at each screen; the rest show as unable.
const Able = {
  instructions: ['Enter'],
  gauge: ['Enter', 'Up', 'Down'], // Left and Right would jump it to 10 and 1 unseen
  shuffle: ['Esc', 'N', 'P', 'Down'],
  choice: ['Enter', 'Left', 'Right'],
  menu: ['Enter', 'Esc', 'N', 'Up', 'Down'],
  end: ['Enter'],
};

// Each step at a blocking read: what the player does, and the keys korval-sim gets for it.
// tap: a game pixel, double: tapped twice at once (the second, on the screen the first brought
// up, counts for nothing); press: a touch key (data-key); able: the
// touch keys shown able there;
// stray: a tap there first that must send nothing; hide: 'visibility' or 'frozen', some
// seconds after the step before, then a tap anywhere on the picture to resume.
const Cases = {
  'tap-won': {
    steps: [{ tap: [320, 100], double: true, keys: ['Enter'], gestures: true,
              able: Able.instructions },
            { stray: [320, 100], tap: Level(3), keys: ['Enter'], able: Able.gauge },
            { tap: [ShellX[2], ShellY], keys: ['Right', 'Enter'], able: Able.choice },
            { tap: [320, MenuRowY[2]], keys: ['Down', 'Down', 'Enter'], able: Able.menu }],
    code: 1,
    words: ['KORVAL. Press a key.', /^How to play: /, 'Speed 3 of 10', 'The shells are shuffling',
            'Choose a shell: the arrow is under shell 1 of 3',
            'Choose a shell: the arrow is under shell 2 of 3', 'You won. Won 1, lost 0',
            'To play with the same speed, 1 of 3', 'To play with the changed speed, 2 of 3',
            'Quit, 3 of 3', 'Game over: you quit.'] },
  'tap-lost': {
    steps: [{ tap: [320, 100], keys: ['Enter'] },
            { tap: Level(7), keys: ['Up', 'Up', 'Up', 'Up'] },
            { tap: Level(7), keys: ['Enter'], able: Able.gauge },
            { tap: [ShellX[3], ShellY], keys: ['Right', 'Right', 'Enter'] },
            { press: 'N', keys: ['Down', 'Enter'], able: Able.menu },
            { tap: [160, 300], keys: ['Enter'] },
            { tap: [ShellX[1], ShellY], keys: ['Enter'] },
            { press: 'Esc', keys: ['Down', 'Down', 'Enter'] }],
    code: 1,
    words: ['KORVAL. Press a key.', /^How to play: /, 'Speed 3 of 10', 'Speed 4 of 10',
            'Speed 5 of 10', 'Speed 6 of 10', 'Speed 7 of 10', 'The shells are shuffling',
            'Choose a shell: the arrow is under shell 1 of 3',
            'Choose a shell: the arrow is under shell 2 of 3',
            'Choose a shell: the arrow is under shell 3 of 3', 'You lost. Won 0, lost 1',
            'To play with the same speed, 1 of 3', 'To play with the changed speed, 2 of 3',
            'Speed 3 of 10', 'The shells are shuffling',
            'Choose a shell: the arrow is under shell 1 of 3', /^You (won|lost)\. Won ., lost .$/,
            'To play with the same speed, 1 of 3', 'To play with the changed speed, 2 of 3',
            'Quit, 3 of 3', 'Game over: you quit.'] },
  hidden: {
    steps: [{ tap: [320, 100], keys: ['Enter'] }, { tap: Level(3), keys: ['Enter'], hide: 'visibility' },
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

// The touch keys shown able (data-key), in the page's order.
const ableKeys = (page) => page.evaluate(() => [...document.querySelectorAll('.keys button')]
  .filter((b) => b.getAttribute('aria-disabled') !== 'true').map((b) => b.dataset.key));

async function expectAble(page, wanted, what) {
  const order = ['Up', 'Left', 'Right', 'Down', 'Esc', 'N', 'P', 'Enter'];
  assert.deepEqual(await ableKeys(page), order.filter((k) => wanted.includes(k)),
                   `${what}: the touch keys shown able`);
}

// Every text the live region says, in order (an observer set up before the page's scripts).
function recordWords() {
  window.korvalWords = [];
  addEventListener('DOMContentLoaded', () => {
    const live = document.getElementById('live');
    // Each change of its own, however many come in one turn of the page.
    new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes) window.korvalWords.push(node.textContent);
    }).observe(live, { childList: true });
  });
}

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
  await expectAble(page, Able.shuffle, 'mid-shuffle');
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
  await expectAble(page, ['Up', 'Left', 'Right', 'Down', 'Esc', 'N', 'P', 'Enter'],
                   `${how}: held, every key resumes`);
  assert.ok(!shown.waiting, 'mid-shuffle');
  assert.equal(await page.textContent('#paused'), 'Paused: tap to go on', 'the note, in a touch screen\'s words');
  assert.ok(await page.isVisible('#paused'), 'the note shows');
  await page.touchscreen.tap(...Object.values(await pagePoint(page, [320, 100])));
  await page.waitForFunction(() => !korvalTest.paused, null, { polling: 20 });
  assert.equal(await keysSent(page), shown.sent, 'the resuming tap reaches no further');
  assert.ok(!(await page.isVisible('#paused')), 'the note goes');
  return performance.now();
}

await withPage({ root: pageDir }, async ({ url, open }) => {
  const page = await open(`${url}?seed=${Seed}`, { device: Phone, init: recordWords });
  const cdp = await page.context().newCDPSession(page);
  await page.tap('#cover');
  let reads = 0;
  let keys = 0;
  let resumedAt = null;
  for (const step of play.steps) {
    await waitForKeyWait(page, ++reads);
    if (resumedAt !== null) {
      // The rest of the shuffle ran its time after the resume, none of it while hidden.
      const seen = performance.now() - resumedAt;
      assert.ok(seen >= 17000 - 3000 - 1500, `the shuffle went on ${seen} ms after the resume`);
      resumedAt = null;
    }
    await expectScreen(page, snaps[keys], `blocking read ${reads} (before ${step.keys.join(' ')})`);
    if (step.gestures) await gesturesSendNothing(page, cdp);
    if (step.able) await expectAble(page, step.able, `blocking read ${reads}`);
    const sent = await keysSent(page);
    if (step.stray) {
      await page.touchscreen.tap(...Object.values(await pagePoint(page, step.stray)));
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
      assert.equal(await keysSent(page), sent, 'a stray tap on the gauge sends nothing');
      assert.ok(await page.evaluate(() => korvalTest.waitingForKey), 'the gauge still waits');
    }
    if (step.press) await page.locator(`.keys [data-key="${step.press}"]`).tap();
    else await page.touchscreen.tap(...Object.values(await pagePoint(page, step.tap)));
    if (step.double) await page.touchscreen.tap(...Object.values(await pagePoint(page, step.tap)));
    await page.waitForFunction((n) => korvalTest.keysSent > n || korvalTest.exitCode !== null,
                               sent, { polling: 10 });
    const codes = step.keys.reduce((n, k) => n + (['Up', 'Down', 'Left', 'Right'].includes(k) ? 2 : 1), 0);
    const got = (await keysSent(page)) - sent;
    assert.equal(got, codes, `the tap means ${step.keys.join(' ')} (a double tap's second sends nothing)`);
    keys += step.keys.length;
    if (step.hide) resumedAt = await hideAndShow(page, cdp, step.hide);
  }
  assert.equal(await waitForExit(page), play.code, 'the exit code');
  await expectScreen(page, snaps[snaps.length - 1], 'the last picture');
  // Its replay (taps, touch keys and the held page in it) played by korval-sim: to the same
  // end and picture, every answer taken as the page gave it.
  const replay = Buffer.from(await page.evaluate(() => korvalTest.lastReplay()));
  const played = simReplay(sim, replay);
  assert.equal(played.status, play.code, `korval-sim --replay: ${played.stderr}`);
  assert.ok(played.again?.equals(replay), 'korval-sim reads the page\'s replay as recorded');
  assert.ok(played.snaps.at(-1)?.equals(snaps.at(-1)), 'the replay\'s last picture');
  await expectAble(page, Able.end, 'after the game');
  if (play.words) {
    const words = await page.evaluate(() => window.korvalWords);
    assert.equal(words.length, play.words.length, `the words said: ${JSON.stringify(words)}`);
    play.words.forEach((want, i) => {
      if (want instanceof RegExp) assert.match(words[i], want, `words ${i}`);
      else assert.equal(words[i], want, `words ${i}`);
    });
  }
  expectNoPageErrors(page);
  console.log(`${caseName}: passed`);
});
