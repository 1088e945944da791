// The shuffle's pictures on the page's animation frames, in Debian's Chromium:
//   node frames_test.mjs PAGE_DIR
// From the gauge's Enter to the choice (seed 12: the shells flipped, the shuffle, the arrow),
// every motion picture is drawn in an animation frame's callback, and no frame has two: none is
// drawn over before its frame shows it. A frame the engine itself skipped (a busy machine) holds
// a picture a refresh longer; that is the engine's, so held pictures are printed, never failed.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { waitForKeyWait, withPage } from './support.mjs';

const [pageArg] = process.argv.slice(2);
if (!pageArg) {
  console.error('usage: node frames_test.mjs PAGE_DIR');
  process.exit(64);
}

await withPage({ root: resolve(pageArg) }, async ({ url, open }) => {
  const page = await open(`${url}?seed=12`);
  await page.keyboard.press('Space'); // the cover: starts the game
  await waitForKeyWait(page, 1);
  await page.keyboard.press('Enter'); // the title
  await waitForKeyWait(page, 2);
  await page.evaluate(() => korvalTest.logShows());
  await page.keyboard.press('Enter'); // the gauge: the round
  await waitForKeyWait(page, 3);
  const { shows, frames } = await page.evaluate(() => korvalTest.takeShows());

  const inFrames = shows.filter((s) => s.frame !== null);
  const perFrame = new Map();
  for (const { frame } of inFrames) perFrame.set(frame, (perFrame.get(frame) ?? 0) + 1);
  const drawnOver = [...perFrame.values()].reduce((n, count) => n + count - 1, 0);
  // Frames between the first motion picture and the last with none new: held pictures.
  const first = inFrames[0]?.frame ?? 0;
  const last = inFrames.at(-1)?.frame ?? 0;
  const between = frames.filter((f) => f > first && f < last);
  const held = between.filter((f) => !perFrame.has(f)).length;
  const gaps = between.filter((f, i) => i > 0 && f - between[i - 1] > 25).length;
  console.log(`pictures ${shows.length}, in animation frames ${inFrames.length}; frames ` +
              `${between.length}, with no new picture ${held}, after a gap over 25 ms ${gaps}; ` +
              `drawn over before shown ${drawnOver}`);
  // The shuffle alone is a thousand pictures.
  assert.ok(inFrames.length >= 1000, `the round's motion is drawn in animation frames (${inFrames.length})`);
  assert.equal(drawnOver, 0, 'no picture is drawn over before its frame shows it');
});
