// Figures of the web page in Debian's headless Chromium, printed (not a test):
//   node bench/web_bench.mjs [PAGE_DIR]      (bench/web-bench.sh builds the page first)
// page weight (gzip), load to the title, the main thread's time per frame during a shuffle,
// and its busy share while the game waits on the speed gauge.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, openPage, sourceDir, startServer, waitForKeyWait }
  from '../tests/web/support.mjs';

const pageDir = resolve(process.argv[2] || join(sourceDir, 'build-web', 'page'));
const WaitSeconds = Number(process.env.WAIT_SECONDS || 5);
const ShuffleSeconds = Number(process.env.SHUFFLE_SECONDS || 8);

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
}
const ms = (value) => `${value.toFixed(2)} ms`;

// ---- Page weight ----
let total = 0;
const weights = [];
for (const name of readdirSync(pageDir).sort()) {
  const bytes = readFileSync(join(pageDir, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  weights.push(`${name} ${(packed / 1024).toFixed(1)} KB (${(bytes.length / 1024).toFixed(1)} KB raw)`);
}
console.log(`page weight, gzip -9: ${(total / 1024).toFixed(1)} KB  [${weights.join(', ')}]`);

const server = await startServer(pageDir);
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server.url);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };

  // ---- Load to the title ----
  const loadMs = await page.evaluate(
    () => performance.getEntriesByType('navigation')[0].loadEventEnd);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => korvalPage.firstShowAt !== null, null, { polling: 10 });
  const titleMs = await page.evaluate(() => korvalPage.firstShowAt - korvalPage.startedAt);
  console.log(`load to the title: ${ms(loadMs + titleMs)} (page loaded ${ms(loadMs)}, ` +
              `start key to the title ${ms(titleMs)})`);
  const titleStart = Date.now();
  await waitForKeyWait(page, 1);
  console.log(`the title's 3000 waits of 1 ms took ${((Date.now() - titleStart) / 1000).toFixed(2)} s ` +
              `(3 s on the desktop)`);
  await page.keyboard.press('Enter');
  await waitForKeyWait(page, 2);

  // ---- Waiting on the gauge ----
  await page.waitForTimeout(2000); // the title's and the instructions' work settles
  const before = await taskSeconds();
  await page.waitForTimeout(WaitSeconds * 1000);
  const busy = (await taskSeconds() - before) / WaitSeconds;
  console.log(`busy share while the game waits on the gauge: ${(busy * 100).toFixed(3)} % ` +
              `of the main thread (over ${WaitSeconds} s)`);

  // ---- A shuffle ----
  await page.keyboard.press('Enter');
  await page.waitForTimeout(8500); // past the drop-in, the flips and the pause, into the moves
  await page.evaluate(() => { korvalPage.frameLog = []; });
  const shuffleBefore = await taskSeconds();
  await page.waitForTimeout(ShuffleSeconds * 1000);
  const shuffleTask = await taskSeconds() - shuffleBefore;
  const log = await page.evaluate(() => {
    const l = korvalPage.frameLog;
    korvalPage.frameLog = null;
    return l;
  });
  const perFrame = log.slice(1).map((t, i) => t - log[i]);
  console.log(`main thread per frame during a shuffle (${perFrame.length} frames in ` +
              `${ShuffleSeconds} s): the game's own time median ${ms(percentile(perFrame, 50))}, ` +
              `p99 ${ms(percentile(perFrame, 99))}; all main-thread tasks ` +
              `${ms(shuffleTask * 1000 / Math.max(1, perFrame.length))} a frame on average ` +
              `(${(shuffleTask / ShuffleSeconds * 100).toFixed(1)} % busy)`);
} finally {
  await browser.close();
  server.stop();
}
