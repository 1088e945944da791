// The picture at the device pixel ratios of laptops and phones, in Chromium and Gecko: one game
// on the instructions (a still picture), the ratio changed under it; at each, #sharp covers
// exactly as many device pixels as it has, on the device's grid, and a screenshot of it is its
// own pixels, none differing (no resampling by the compositor).
//   node pixel_ratio_test.mjs ENGINE PAGE_DIR
import assert from 'node:assert/strict';
import { launchEngine, missingTool } from './engines.mjs';
import { startServer } from './support.mjs';

const [engine, pageDir] = process.argv.slice(2);
if (!engine || !pageDir) {
  console.error('usage: node pixel_ratio_test.mjs ENGINE PAGE_DIR');
  process.exit(64);
}
const missing = missingTool(engine);
if (missing) {
  console.log(`skipped: ${missing} is missing`);
  process.exit(77);
}

const Ratios = [1.25, 1.5, 1.75, 2, 2.625, 2.75, 3, 1];
// A window whose picture is not a whole scale at any of them.
const Window = { width: 900, height: 640 };

// In the page: #sharp's place in device pixels, its size, and how many of its pixels differ in
// the screenshot (PNG, base64) of the whole window.
function compare(base64) {
  return (async () => {
    const sharp = document.getElementById('sharp');
    if (sharp.hidden) return { hidden: true };
    const ratio = devicePixelRatio;
    const r = sharp.getBoundingClientRect();
    const box = [r.left, r.top, r.right, r.bottom].map((v) => v * ratio);
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const shot = new OffscreenCanvas(image.width, image.height).getContext('2d');
    shot.drawImage(image, 0, 0);
    const x = Math.round(box[0]), y = Math.round(box[1]);
    const seen = shot.getImageData(x, y, sharp.width, sharp.height).data;
    const want = sharp.getContext('2d').getImageData(0, 0, sharp.width, sharp.height).data;
    let differing = 0;
    let first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== seen[i] || want[i + 1] !== seen[i + 1] || want[i + 2] !== seen[i + 2]) {
        differing++;
        if (!first) first = { at: [(i / 4) % sharp.width, Math.floor(i / 4 / sharp.width)],
                              want: [...want.slice(i, i + 3)], seen: [...seen.slice(i, i + 3)] };
      }
    }
    return { box, size: [sharp.width, sharp.height], shot: [image.width, image.height],
             differing, first, ratio };
  })();
}

const server = await startServer(pageDir);
const browser = await launchEngine(engine);
try {
  const tab = await browser.open(`${server.url}?seed=5`, Window);
  await tab.press('Enter');
  await tab.waitFor(() => korvalTest.waitingForKey && korvalTest.keyWaits >= 1, null, undefined, 50);
  for (const ratio of Ratios) {
    await tab.setRatio(ratio);
    await tab.waitFor((r) => devicePixelRatio === r, ratio, undefined, 20);
    // Laid out again, drawn and composited: two frames.
    for (let i = 0; i < 2; i++)
      await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    const seen = await tab.evaluate(compare, (await tab.shot()).toString('base64'));
    const what = `${engine} at ${ratio}`;
    assert.ok(!seen.hidden, `${what}: #sharp shows`);
    assert.ok(Math.abs(seen.shot[0] - Window.width * ratio) < 1,
              `${what}: the screenshot in device pixels, ${seen.shot[0]} wide`);
    for (const edge of seen.box)
      assert.ok(Math.abs(edge - Math.round(edge)) < 0.1, `${what}: an edge off the grid: ${seen.box}`);
    assert.deepEqual(seen.size, [Math.round(seen.box[2]) - Math.round(seen.box[0]),
                                 Math.round(seen.box[3]) - Math.round(seen.box[1])],
                     `${what}: as many pixels as it covers (${seen.box})`);
    assert.equal(seen.differing, 0, `${what}: pixels of the screenshot that differ from #sharp's` +
                 ` (the first ${JSON.stringify(seen.first)}; #sharp at ${seen.box})`);
    console.log(`${what}: ${seen.size.join(' x ')} device pixels, the screenshot the same`);
  }
  await tab.close();
} finally {
  await browser.close().catch(() => {});
  server.stop();
}
