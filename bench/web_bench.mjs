// Figures of the web page in Debian's headless Chromium, printed (not a test):
//   node bench/web_bench.mjs [PAGE_DIR]      (bench/web-bench.sh builds the page first)
// page weight (gzip, everything the page and its worker fetch), load, start to the title and
// to the instructions, the main thread's busy share while the game waits on the speed gauge,
// the gauge's Enter to the choice against korval-sim's virtual time (the drop-in's, the flips'
// and the idle wait's runs of short waits, and the shuffle), and the game's own time per frame
// during a shuffle, at normal speed and with the CPU slowed 4 times (DevTools throttling).
// WAIT_SECONDS and SHUFFLE_SECONDS set the sampling times; KORVAL_SIM names korval-sim
// (default build/korval-sim; its figure is left out without it).
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { weightLine } from './page_weight.mjs';
import { launchBrowser, openPage, sourceDir, startServer, waitForKeyWait }
  from '../tests/web/support.mjs';

const pageDir = resolve(process.argv[2] || join(sourceDir, 'build-web', 'page'));
const WaitSeconds = Number(process.env.WAIT_SECONDS || 5);
const ShuffleSeconds = Number(process.env.SHUFFLE_SECONDS || 8);
const Seed = 12;
const sim = resolve(process.env.KORVAL_SIM || join(sourceDir, 'build', 'korval-sim'));

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
}
const ms = (value) => `${value.toFixed(2)} ms`;
const seconds = (value) => `${(value / 1000).toFixed(3)} s`;

// ---- Page weight ----
console.log(weightLine(pageDir));

// korval-sim's virtual time from the gauge's Enter to the choice's read, with the same seed.
function simGaugeToChoiceMs() {
  if (!existsSync(sim)) return null;
  const dir = mkdtempSync(join(tmpdir(), 'korval-bench-'));
  try {
    copyFileSync(join(sourceDir, 'data', 'vysl.txt'), join(dir, 'vysl.txt'));
    try {
      execFileSync(sim, ['--seed', String(Seed), '--keys', 'Enter Enter', '--trace', 'trace'],
                   { cwd: dir, stdio: 'pipe' });
    } catch (err) {
      if (err.status !== 3) throw err; // the script is used up at the choice
    }
    const lines = readFileSync(join(dir, 'trace'), 'utf8').trim().split('\n');
    const at = (line) => Number(line.split(' ')[0]);
    const reads = lines.filter((line) => / ReadKey /.test(line));
    return at(lines[lines.length - 1]) - at(reads[1]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const server = await startServer(pageDir);
const browser = await launchBrowser();

// One game to the shuffle's frames: start, the instructions, the gauge, the shuffle.
async function playToShuffle(throttle) {
  const page = await openPage(browser, `${server.url}?seed=${Seed}`);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const taskSeconds = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  // When a key went down, before the page could take it.
  await page.evaluate(() => addEventListener('keydown', (e) => {
    window.benchKeyAt = e.timeStamp;
  }, { capture: true }));
  const figures = {
    loadMs: await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd),
  };

  await page.keyboard.press('Space');
  await waitForKeyWait(page, 1);
  Object.assign(figures, await page.evaluate(() => ({
    titleMs: korvalTest.firstShowAt - window.benchKeyAt,
    instructionsMs: korvalTest.keyWaitAt - window.benchKeyAt,
  })));
  await page.keyboard.press('Enter');
  await waitForKeyWait(page, 2);

  if (throttle === 1) {
    await page.waitForTimeout(2000); // the title's and the instructions' work settles
    const before = await taskSeconds();
    await page.waitForTimeout(WaitSeconds * 1000);
    figures.busy = (await taskSeconds() - before) / WaitSeconds;
  }

  await page.keyboard.press('Enter');
  const gaugeKeyAt = await page.evaluate(() => window.benchKeyAt);
  await page.waitForTimeout(8500); // past the drop-in, the flips and the pause, into the moves
  await page.evaluate(() => korvalTest.logFrames());
  const shuffleBefore = await taskSeconds();
  await page.waitForTimeout(ShuffleSeconds * 1000);
  const shuffleTask = await taskSeconds() - shuffleBefore;
  const log = await page.evaluate(() => korvalTest.takeFrames());
  figures.perFrame = log.slice(1).map((t, i) => t - log[i]);
  figures.shuffleTaskMs = shuffleTask * 1000;
  await waitForKeyWait(page, 3);
  figures.gaugeToChoiceMs = await page.evaluate((t) => korvalTest.keyWaitAt - t, gaugeKeyAt);
  await page.close();
  return figures;
}

try {
  const simMs = simGaugeToChoiceMs();
  for (const throttle of [1, 4]) {
    const f = await playToShuffle(throttle);
    const label = throttle === 1 ? 'normal speed' : `CPU slowed ${throttle}x`;
    console.log(`-- ${label}`);
    if (throttle === 1) console.log(`page loaded: ${ms(f.loadMs)}`);
    console.log(`start to the title: ${ms(f.titleMs)}; start to the instructions: ` +
                `${seconds(f.instructionsMs)} (the title's 3000 waits of 1 ms; target 3.0-3.2 s)`);
    if (f.busy !== undefined) {
      console.log(`busy share while the game waits on the gauge: ${(f.busy * 100).toFixed(3)} % ` +
                  `of the main thread (over ${WaitSeconds} s)`);
    }
    console.log(`the gauge's Enter to the choice: ${seconds(f.gaugeToChoiceMs)}` +
                (simMs === null ? '' : ` (korval-sim ${seconds(simMs)}, ` +
                 `${((f.gaugeToChoiceMs - simMs) / 1000).toFixed(3)} s more)`));
    console.log(`shuffle frames (${f.perFrame.length} in ${ShuffleSeconds} s): the game's own ` +
                `time p50 ${ms(percentile(f.perFrame, 50))}, p99 ${ms(percentile(f.perFrame, 99))}` +
                `${throttle > 1 ? ' (target p99 at most 4 ms)' : ''}; all main-thread tasks ` +
                `${ms(f.shuffleTaskMs / Math.max(1, f.perFrame.length))} a frame on average ` +
                `(${(f.shuffleTaskMs / 10 / ShuffleSeconds).toFixed(1)} % busy)`);
  }
} finally {
  await browser.close();
  server.stop();
}
