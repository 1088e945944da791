// The end of a game and the sound's note, in Debian's Chromium: node ending_test.mjs PAGE_DIR
// - after a game each way plays again: the on-screen Enter and a tap on the picture (a phone),
//   Enter on the keyboard and A on a pad (a desktop), and the status says how it ended;
// - "Play again", Enter and a second click in one turn start one game;
// - the sound that cannot start shows "Sound off: tap to turn on" while the game goes on: a
//   resume() that never settles, and a start by a pad, which the browser's autoplay rule (as
//   stubbed here) does not count as a gesture, until a click turns it on;
// - "Full screen" reads "Exit full screen" while full.
import assert from 'node:assert/strict';
import { launchBrowser, openPage, Phone, quitInShuffle, startServer, waitForExit } from './support.mjs';

const [pageDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node ending_test.mjs PAGE_DIR');
  process.exit(64);
}

// Each device's Enter and Esc.
const Press = {
  touch: (page, key) => page.getByRole('button', { name: key === 'Esc' ? 'Quit (Esc)' : 'Enter',
                                                   exact: true }).tap(),
  keys: (page, key) => page.keyboard.press(key === 'Esc' ? 'Escape' : 'Enter'),
  pad: (page, key) => padTap(page, [key === 'Esc' ? 8 : 0]),
};

// Presses the pad's buttons and lets them go, each held until the page has read it.
async function padTap(page, buttons) {
  for (const held of [buttons, []]) {
    const reads = await page.evaluate((b) => {
      korvalTestPad.set(b);
      return korvalTest.padReads;
    }, held);
    await page.waitForFunction((n) => korvalTest.padReads >= n + 2, reads, { polling: 10 });
  }
}

async function waitForGame(page, games) {
  await page.waitForFunction((n) => korvalTest.games === n && korvalTest.exitCode === null &&
                                    korvalTest.waitingForKey, games, { polling: 20 });
}

// [name, device, how the game starts and ends, how it plays again]
const Ways = [
  ['the on-screen Enter', 'touch', (page) => page.getByRole('button', { name: 'Enter', exact: true }).tap()],
  ['a tap on the picture', 'touch', (page) => page.tap('#screen')],
  ['Enter on the keyboard', 'keys', (page) => page.keyboard.press('Enter')],
  ['A on a pad', 'pad', (page) => padTap(page, [0])],
];

const server = await startServer(pageDir);
const browser = await launchBrowser();
try {
  for (const [name, device, again] of Ways) {
    const page = await openPage(browser, server.url,
                                { device: device === 'touch' ? Phone : null, pad: device === 'pad' });
    if (device === 'touch') await page.tap('#cover');
    else if (device === 'keys') await page.keyboard.press('Space');
    else {
      await page.evaluate(() => korvalTestPad.plug());
      await padTap(page, [0]);
    }
    await waitForGame(page, 1);
    await quitInShuffle(page, (key) => Press[device](page, key));
    assert.equal(await waitForExit(page), 1, `${name}: quit`);
    assert.equal(await page.textContent('#status'), 'Game over: you quit.', `${name}: the words`);
    assert.ok(await page.evaluate(() => document.getElementById('again').closest('#notes')),
              `${name}: "Play again" among the notes`);
    await again(page);
    await waitForGame(page, 2);
    console.log(`${name}: plays again`);
    await page.close();
  }

  // An error's code stays in the words; three presses in one turn start one game.
  {
    const hidden = await startServer(pageDir, ['vysl.txt']);
    const page = await openPage(browser, hidden.url);
    await page.keyboard.press('Space');
    assert.equal(await waitForExit(page), 2, 'no table: the run-time error');
    assert.equal(await page.textContent('#status'), 'Stopped by an error (exit code 2).');
    await page.evaluate(() => {
      const again = document.getElementById('again');
      again.click();
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter' }));
      again.click();
    });
    await waitForExit(page);
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => korvalTest.games), 2, 'one game for three presses');
    hidden.stop();
    await page.close();
    console.log('three presses in one turn: one game');
  }

  // The sound that never starts; a pad's start under the autoplay rule, then a click. The rule
  // is stubbed: the tests' browser lets every page sound, and the test's own calls into the
  // page count as gestures to it.
  for (const [name, stub, device] of [
    ['resume() never settles', () => {
      AudioContext.prototype.resume = () => new Promise(() => {});
    }, 'keys'],
    ['a start by a pad', () => {
      let gesture = false;
      for (const type of ['pointerdown', 'keydown'])
        addEventListener(type, (e) => { gesture = gesture || e.isTrusted; }, { capture: true });
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function () {
        return gesture ? resume.call(this) : new Promise(() => {});
      };
    }, 'pad'],
  ]) {
    const page = await openPage(browser, server.url, { pad: device === 'pad', init: stub });
    if (device === 'pad') {
      await page.evaluate(() => korvalTestPad.plug());
      await padTap(page, [0]);
    } else {
      await page.keyboard.press('Space');
    }
    await checkSoundOff(page, name, device === 'pad');
  }

  {
    const page = await openPage(browser, server.url);
    assert.equal(await page.textContent('#full'), 'Full screen');
    await page.click('#full');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForFunction(() => document.getElementById('full').textContent === 'Exit full screen');
    await page.click('#full');
    await page.waitForFunction(() => document.getElementById('full').textContent === 'Full screen');
    await page.close();
    console.log('"Full screen" and "Exit full screen"');
  }
  console.log('ending: passed');
} finally {
  await browser.close();
  server.stop();
}

// The note with no action of the player's (the page gives resume() a second), the game on to its
// first wait for a key; with turnsOn, a click brings the sound and takes the note away.
async function checkSoundOff(page, name, turnsOn) {
  await page.waitForFunction(() => !document.getElementById('sound').hidden, null,
                             { polling: 50 });
  assert.equal(await page.textContent('#sound'), 'Sound off: tap to turn on', `${name}: the note`);
  await waitForGame(page, 1);
  if (turnsOn) {
    await page.click('#sound');
    await page.waitForFunction(() => document.getElementById('sound').hidden, null,
                               { polling: 50 });
  }
  console.log(`${name}: "Sound off" shown${turnsOn ? ', and gone at a click' : ''}`);
  await page.close();
}
