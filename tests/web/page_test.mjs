// The page in Debian's Chromium, played as a player plays it, against korval-sim:
//   node page_test.mjs CASE KORVAL_SIM PAGE_DIR
// CASE: won | lost (a whole round to the menu and Quit, with the sound of the verdict),
// esc (Esc during the shuffle, then "Play again"), missing-table (no vysl.txt beside the page),
// silent (a browser without Web Audio), taps (a whole round on a phone by touch alone), pad (a
// round with a stubbed gamepad); won-insecure and lost-insecure (the rounds on a page that is
// not a secure context: its sound through the script processor, not the worklet).
// At each blocking key read the canvas must equal korval-sim's --snap picture of the same keys,
// pixel for pixel, and so must the last picture (the sign-off or the error report).
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { compareCanvas, expectNoPageErrors, Phone, simPictures, waitForExit, waitForKeyWait,
         withPage } from './support.mjs';
import { beeperSound, takeSound } from './sound.mjs';

// Seed 12's shuffle ends with a long step that starts three seconds before the seventeen are
// up, so a page running late still makes the same moves; its mark ends under the middle shell.
const Seed = 12;

// keys: [simulator token, what the player does] per blocking read, in order: a browser key; on
// the phone (taps) the name of an on-screen key, or 'picture' for a tap on it; with a pad
// (pad) the buttons and the stick to press, held until the game has the key; with hold, on
// until the game blocks again; with moves, the stick's further positions before it returns.
const Cases = {
  won: { keys: [['Enter', 'Enter'], ['Enter', 'Enter'], ['Right', 'ArrowRight'], ['Enter', 'Enter'],
                ['Down', 'ArrowDown'], ['Down', 'ArrowDown'], ['Enter', 'Enter']],
         soundAfterRead: 4, sound: 'sweep', code: 1 },
  lost: { keys: [['Enter', 'Enter'], ['Enter', 'Enter'], ['Enter', 'Enter'],
                 ['Down', 'ArrowDown'], ['Down', 'ArrowDown'], ['Enter', 'Enter']],
          soundAfterRead: 3, sound: 'buzz', code: 1 },
  // Esc three seconds into the shuffle; the sim takes it at virtual second 14.
  esc: { keys: [['Enter', 'Enter'], ['Enter', 'Enter']], escAfterMs: 3000, simEsc: 'Esc@14',
         code: 1 },
  'missing-table': { keys: [], hideTable: true, code: 2 },
  // Plays on to the gauge; the sim's script is used up there (its status 3).
  silent: { keys: [['Enter', 'Enter']], noAudio: true, simCode: 3, code: null },
  // The title, the instructions, the gauge, the choice and the menu answered by taps; the arrow
  // goes left and back, and the menu's highlight round to Quit.
  taps: { device: 'touch',
          keys: [['Enter', 'picture'], ['Enter', 'Enter'], ['Left', 'Left'], ['Right', 'Right'],
                 ['Right', 'Right'], ['Enter', 'picture'], ['Down', 'Down'], ['Up', 'Up'],
                 ['Up', 'Up'], ['Enter', 'Enter']],
          soundAfterRead: 6, code: 1 },
  // A starts the game from the cover and is held into the title, then pressed again to end
  // the title (the game only polls there); A held across a read; B pressed at the gauge; the
  // stick pushed right and wavering short of its return; the D-pad and the stick down.
  pad: { device: 'pad', titleKeys: 1,
         keys: [['Enter', { buttons: [0], hold: true }], ['Enter', { buttons: [0], first: [1] }],
                ['Right', { stick: [0.6, 0], moves: [[0.4, 0], [0.8, 0.1], [0.3, 0]] }],
                ['Enter', { buttons: [0] }], ['Down', { buttons: [13] }],
                ['Down', { stick: [0.1, 0.9] }], ['Enter', { buttons: [0] }]],
         soundAfterRead: 4, code: 1 },
};
for (const name of ['won', 'lost']) Cases[`${name}-insecure`] = { ...Cases[name], insecure: true };

const [caseName, simArg, pageDir] = process.argv.slice(2);
const sim = simArg && resolve(simArg);
const play = Cases[caseName];
if (!play || !sim || !pageDir) {
  console.error(`usage: node page_test.mjs ${Object.keys(Cases).join('|')} KORVAL_SIM PAGE_DIR`);
  process.exit(64);
}

// The simulator's pictures of the same game.
function simSnaps() {
  const script = play.keys.map(([token]) => token);
  if (play.simEsc) script.push(play.simEsc);
  const { status, snaps } = simPictures(sim, { seed: Seed, script, withTable: !play.hideTable });
  assert.equal(status, play.simCode ?? play.code, `korval-sim ended with ${status}`);
  return snaps;
}

async function expectScreen(page, png, what) {
  const result = await compareCanvas(page, png);
  assert.equal(result.differing, 0, `${what}: the canvas differs from korval-sim's picture: ` +
               JSON.stringify(result));
}

// The verdict's sound as the page hands it to its audio graph (the worklet or the script
// processor), until the menu's read.
async function checkVerdictSound(page, menuRead) {
  await waitForKeyWait(page, menuRead);
  const capture = await takeSound(page);
  assert.ok(capture.rate > 0, 'the page has Web Audio');
  assert.equal(capture.path, play.insecure ? 'script processor' : 'audio worklet',
               'the worklet in a secure context, the script processor elsewhere');
  const sound = beeperSound(Float32Array.from(capture.samples), capture.rate);
  const short = capture.path === 'audio worklet' ? ` (${capture.starved} quanta played short)` : '';
  console.log(`${caseName}: the verdict sounds ${JSON.stringify(sound)} through the ` +
              `${capture.path}${short}`);
  if (play.sound !== 'buzz') { // the others win
    assert.ok(Math.abs(sound.startHz - 1600) <= 60, 'the sweep starts near 1600 Hz');
    assert.ok(Math.abs(sound.endHz - 1000) <= 60, 'the sweep ends near 1000 Hz');
    // 601 tones of 1 ms. The sound follows the game's own time, its tones stamped at the
    // game's deadlines, and the page's waits run late on a busy machine (never early, 1.7 s
    // seen with the whole suite and three engines running), so only the lower bound is tight;
    // the upper one catches a sweep played at a fraction of its pace.
    assert.ok(sound.seconds >= 0.59 && sound.seconds <= 2.5, 'the sweep lasts about 0.6 s');
  } else {
    assert.ok(Math.abs(sound.startHz - 50) <= 5 && Math.abs(sound.endHz - 50) <= 5,
              'the lost round buzzes at 50 Hz');
    // 150 ms and the fade; a late timer on a busy machine makes the game's own wait longer,
    // and a late flip before it shortens it no more (it did, to 103 ms, while the tone was
    // stamped when the late turn ran and the wait after it at the flip's deadline).
    assert.ok(sound.seconds >= 0.145 && sound.seconds <= 1.0, 'for about 150 ms');
  }
  assert.ok(sound.peak <= 0.5, 'at most half of full scale');
}

const snaps = simSnaps();
await withPage({ root: pageDir, hide: play.hideTable ? ['vysl.txt'] : [] }, async ({ url, open }) => {
  const page = await open(`${url}?seed=${Seed}`,
                          { noAudio: play.noAudio, insecure: play.insecure,
                            device: play.device === 'touch' ? Phone : null,
                            pad: play.device === 'pad' });
  assert.equal(await page.evaluate(() => window.isSecureContext), !play.insecure,
               'a secure context on localhost only');
  await startGame(page);
  let reads = 0;
  for (const [token, input] of play.keys) {
    await waitForKeyWait(page, ++reads);
    if (reads === 1) {
      assert.equal(await page.evaluate(() => korvalTest.keysSent), play.titleKeys ?? 0,
                   'the start key stays out of the game');
    }
    await expectScreen(page, snaps[reads - 1], `blocking read ${reads} (before ${token})`);
    if (reads === play.soundAfterRead) await page.evaluate(() => korvalTest.captureAudio());
    if (play.device === 'touch') await tap(page, input);
    else if (play.device === 'pad') await padPress(page, token, input, reads);
    else await page.keyboard.press(input);
    if (reads === play.soundAfterRead) await checkVerdictSound(page, reads + 1);
  }
  if (play.escAfterMs) {
    await page.waitForTimeout(play.escAfterMs);
    await page.keyboard.press('Escape');
  }
  if (play.code === null) await playsOnSilent(page, reads + 1);
  else await endsAsTheSimEnds(page);
  expectNoPageErrors(page);
  console.log(`${caseName}: passed`);
});

// The cover's key, tap or pad press starts the game and reaches no further.
async function startGame(page) {
  if (play.device === 'touch') {
    await page.tap('#cover');
  } else if (play.device === 'pad') {
    await page.evaluate(() => korvalTestPad.plug());
    await padSet(page, [0]);
    await page.waitForFunction(() => korvalTest.firstShowAt !== null, null, { polling: 10 });
    await padSet(page, [0]); // still held while the title polls
    assert.equal(await keysSent(page), 0, 'the start press stays out of the game');
    await padSet(page, []);
    await padSet(page, [0]); // the title ends at the next press
    await page.waitForFunction(() => korvalTest.keysSent > 0, null, { polling: 10 });
    await padSet(page, []);
  } else {
    await page.keyboard.press('Space');
  }
}

// The on-screen key of that name (its accessible name), or the picture.
async function tap(page, input) {
  if (input === 'picture') await page.tap('#screen');
  else await page.getByRole('button', { name: input, exact: true }).tap();
}

// Sets the pad and waits until the page has read it twice.
async function padSet(page, buttons, stick = [0, 0]) {
  const reads = await page.evaluate(([b, s]) => {
    korvalTestPad.set(b, s);
    return korvalTest.padReads;
  }, [buttons, stick]);
  await page.waitForFunction((n) => korvalTest.padReads >= n + 2, reads, { polling: 10 });
}

async function keysSent(page) {
  return page.evaluate(() => korvalTest.keysSent);
}

// One press of the pad at blocking read `read`: it must reach the game once, however long it
// is held or however the stick wavers before it returns.
async function padPress(page, token, input, read) {
  if (input.first) {
    // An unmapped button first: the game keeps waiting, nothing sent.
    const sent = await keysSent(page);
    await padSet(page, input.first);
    await padSet(page, []);
    assert.equal(await keysSent(page), sent, `buttons ${input.first} press no key`);
    assert.ok(await page.evaluate((n) => korvalTest.keyWaits === n && korvalTest.waitingForKey,
                                  read), 'the game still waits');
  }
  const sent = await keysSent(page);
  await padSet(page, input.buttons ?? [], input.stick);
  await page.waitForFunction((n) => korvalTest.keysSent > n, sent, { polling: 10 });
  if (input.hold) {
    await waitForKeyWait(page, read + 1);
    await padSet(page, input.buttons);
  }
  for (const stick of input.moves ?? []) await padSet(page, input.buttons ?? [], stick);
  const codes = ['Up', 'Down', 'Left', 'Right'].includes(token) ? 2 : 1; // an arrow is 0, scan code
  assert.equal((await keysSent(page)) - sent, codes, `one ${token} for ${JSON.stringify(input)}`);
  await padSet(page, []);
  assert.equal((await keysSent(page)) - sent, codes, 'and no more when it comes up');
}

async function playsOnSilent(page, read) {
  await waitForKeyWait(page, read);
  await expectScreen(page, snaps[read - 1], `blocking read ${read}`);
  assert.equal(await page.textContent('#sound'), 'Sound off: tap to turn on', 'the page says it is silent');
}

// The report, 31 characters, stands alone in the first row of the text screen, light grey on
// black; korval-sim has no text screen to show it on, so this checks the cells' ink.
async function expectReportOnTextScreen(page) {
  const ink = await page.evaluate(() => {
    const data = korvalTest.gamePicture().data;
    const found = { inFirstRow: 0, elsewhere: 0, otherColours: 0, lastColumn: 0 };
    for (let y = 0; y < 400; y++) {
      for (let x = 0; x < 640; x++) {
        const i = (y * 640 + x) * 4;
        const rgb = `${data[i]},${data[i + 1]},${data[i + 2]}`;
        if (rgb === '0,0,0') continue;
        if (rgb !== '170,170,170') found.otherColours++;
        if (y < 16) {
          found.inFirstRow++;
          found.lastColumn = Math.max(found.lastColumn, Math.floor(x / 8) + 1);
        } else {
          found.elsewhere++;
        }
      }
    }
    return found;
  });
  assert.ok(ink.inFirstRow > 100, `the report's letters in the first row: ${JSON.stringify(ink)}`);
  assert.equal(ink.elsewhere, 0, 'nothing below the report');
  assert.equal(ink.otherColours, 0, 'light grey on black');
  assert.ok(ink.lastColumn <= 31 && ink.lastColumn >= 30, `31 cells: ${ink.lastColumn}`);
}

async function endsAsTheSimEnds(page) {
  const code = await waitForExit(page);
  assert.equal(code, play.code, 'the exit code');
  // The sign-off and the error report stand on the 640 x 400 text screen. The graphics screen
  // left behind by Esc depends on the moment, so it is compared only when it is the last one.
  const last = snaps[snaps.length - 1];
  const lastIsTextScreen = last.readUInt32BE(16) === 640 && last.readUInt32BE(20) === 400;
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return `${canvas.width}x${canvas.height}`;
  });
  if (play.hideTable && shown === '640x400') await expectReportOnTextScreen(page);
  else if (lastIsTextScreen || !play.escAfterMs) await expectScreen(page, last, 'the last picture');
  if (code === 1) {
    assert.ok(page.korvalLog.some((line) => line.includes('Thank you for playing KORVAL.')),
              'the sign-off');
  }
  if (play.hideTable) {
    const report = /^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.$/;
    assert.ok(page.korvalLog.some((line) => report.test(line.trim())),
              'the report: ' + page.korvalLog.join(' | '));
  }
  assert.ok(await page.isVisible('#again'), 'the "Play again" control');
  if (play.escAfterMs) {
    // A new game from the start: the title, then the instructions' read.
    await page.click('#again');
    await waitForKeyWait(page, 1);
    assert.equal(await page.evaluate(() => korvalTest.exitCode), null, 'a game runs again');
    await expectScreen(page, snaps[0], 'the instructions after "Play again"');
  }
}
