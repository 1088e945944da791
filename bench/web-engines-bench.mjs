// The page's drawing in the three browser engines, printed (not a test):
//   node bench/web-engines-bench.mjs [PAGE_DIR] [ENGINE...]
// For each engine (chromium, gecko, webkit; all by default) and each window size (SIZES, default
// "1280x1024 1366x768 1920x1080": a whole scale, then two that are not), one game from the
// gauge's Enter to the choice (the drop-in, the flips and the whole shuffle): the main thread's
// time inside the canvas uploads (what korval_page_show costs), the number of uploads, the sharp
// copy's time (#sharp, at sizes that are not a whole scale: computing and putting up) and the
// pixels it put up, the gaps between animation frames (p50, p95, the longest, how many over
// 25 ms), the message turns and timers the page set, and the CPU of the engine's processes
// (every process under this one), ROUNDS games each (default 1). WebKit runs with its default
// accelerated canvas. UPLOAD=whole puts the whole frame up instead of the changed
// rectangle, UPLOAD=canvas draws it through an unaccelerated scratch canvas and drawImage: both
// show the same picture, to compare the paths. The motion: the pictures put up in animation
// frames, those never shown (drawn over in their frame), frames holding a picture, and the
// shuffle's length on the game's clock, and the main thread's time putting pictures up (the
// page's show() and #sharp's copies, against the first size's: a whole scale). Then a dozen
// arrow keys at the choice: key to the end of the frame that shows its picture (median, p95);
// and the verdict: the beeper's call to its first sample leaving the device, for each start of
// the beeper from the gauge's Enter on. KORVAL_GECKO_FRAME_RATE=120 (or 144) runs Gecko's
// display at that rate (layout.frame_rate).
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Engines, launchEngine, missingTool } from '../tests/web/engines.mjs';
import { sourceDir, startServer } from '../tests/web/support.mjs';

const args = process.argv.slice(2);
const pageDir = resolve(args[0] && !Engines.includes(args[0]) ? args.shift()
                                                              : join(sourceDir, 'build-web', 'page'));
const engines = args.length > 0 ? args : Engines;
const Rounds = Number(process.env.ROUNDS || 1);
const Upload = process.env.UPLOAD || 'as built';
const Seed = 12;
const Sizes = (process.env.SIZES || '1280x1024 1366x768 1920x1080').trim().split(/\s+/)
  .map((size) => size.split('x').map(Number));

// CPU time (ms) of every process under this one: the engines and their helpers.
function enginesCpuMs() {
  const children = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
    times.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  const todo = [...(children.get(process.pid) || [])];
  while (todo.length > 0) {
    const pid = todo.pop();
    ticks += times.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return ticks * 10; // 100 ticks a second on Linux
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
}

// Put into the page before the game starts: times every upload and logs the animation frames
// while on is set; upload picks the path.
function watchDrawing(upload) {
  const proto = CanvasRenderingContext2D.prototype;
  const put = proto.putImageData;
  let scratch = null;
  const bench = { on: false, ms: 0, uploads: 0, sharpMs: 0, sharpDraws: 0, sharpPutMs: 0,
                  sharpPixels: 0, frames: [], turns: 0, timers: 0 };
  window.korvalBench = bench;
  // The page's message turns and timers, counted where they are set.
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (...args) {
    if (bench.on) bench.turns++;
    return post.apply(this, args);
  };
  const timeout = window.setTimeout.bind(window);
  window.setTimeout = (...args) => {
    if (bench.on) bench.timers++;
    return timeout(...args);
  };
  proto.putImageData = function (image, dx, dy, x = 0, y = 0, w = image.width, h = image.height) {
    const started = performance.now();
    if (upload === 'whole') {
      put.call(this, image, dx, dy);
    } else if (upload === 'canvas') {
      if (!scratch || scratch.width !== image.width || scratch.height !== image.height) {
        scratch = document.createElement('canvas');
        scratch.width = image.width;
        scratch.height = image.height;
      }
      const context = scratch.getContext('2d', { willReadFrequently: true });
      put.call(context, image, 0, 0, x, y, w, h);
      this.drawImage(scratch, x, y, w, h, x, y, w, h);
    } else {
      put.call(this, image, dx, dy, x, y, w, h);
    }
    if (bench.on && this.canvas.id === 'screen') {
      bench.ms += performance.now() - started;
      bench.uploads++;
    } else if (bench.on) {
      bench.sharpPutMs += performance.now() - started;
      bench.sharpPixels += w * h;
    }
  };
  // The sharp copy (#sharp, at sizes that are not a whole scale) where screen.js draws it in an
  // animation frame of its own (frameBegins), timed whole (its computing and its upload); the
  // copies drawn in the game's turn are in show() and present()'s time.
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    if (callback.name !== 'frameBegins') return request(callback);
    return request((t) => {
      const started = performance.now();
      callback(t);
      if (bench.on) {
        bench.sharpMs += performance.now() - started;
        bench.sharpDraws++;
      }
    });
  };
  const frame = (t) => {
    if (bench.on) bench.frames.push(t);
    request(frame);
  };
  request(frame);
}

const waitRead = (tab, n, timeoutMs = 90000) =>
  tab.waitFor((k) => korvalTest.keyWaits >= k && korvalTest.waitingForKey, n, timeoutMs, 50);

async function oneGame(browser, url, [width, height]) {
  const tab = await browser.open(url, { width, height });
  await tab.evaluate(watchDrawing, Upload);
  await tab.press('Space');
  await waitRead(tab, 1);
  await tab.press('Enter');
  await waitRead(tab, 2);
  const picture = await tab.evaluate(() => {
    const shown = document.getElementById('sharp').hidden ? 'screen' : 'sharp';
    const canvas = document.getElementById(shown);
    return `${canvas.width} x ${canvas.height} on #${shown}`;
  });
  await tab.evaluate(() => {
    korvalBench.on = true;
    korvalTest.logShows();
    korvalTest.captureAudio();
  });
  const cpuBefore = enginesCpuMs();
  await tab.press('Enter');
  await waitRead(tab, 3);
  const cpuMs = enginesCpuMs() - cpuBefore;
  const seen = await tab.evaluate(() => {
    korvalBench.on = false;
    const { ms, uploads, sharpMs, sharpDraws, sharpPutMs, sharpPixels, frames, turns, timers } =
      korvalBench;
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    return { ms, uploads, sharpMs, sharpDraws, sharpPutMs, sharpPixels, gaps, turns, timers,
             shows: korvalTest.takeShows() };
  });
  // The arrow moved under the shells: each key's picture, and the frame that shows it.
  await tab.evaluate(() => korvalTest.logShows());
  for (let i = 0; i < KeyPresses; i++) {
    await tab.press('ArrowRight');
    await waitRead(tab, 4 + i);
    await new Promise((done) => setTimeout(done, 120));
  }
  const keyShows = await tab.evaluate(() => korvalTest.takeShows());
  // The verdict's sound: Enter on the choice, to the menu's read.
  await tab.press('Enter');
  await waitRead(tab, 4 + KeyPresses);
  await new Promise((done) => setTimeout(done, 300)); // the audio runs a little behind
  const audio = await tab.evaluate(() => {
    const { rate, blocks, runs, stamp, latency } = korvalTest.takeAudio();
    return { rate, runs, stamp, latency,
             blocks: blocks.map(({ time, samples }) => ({ time, samples: Array.from(samples) })) };
  });
  await tab.close();
  return { ...seen, cpuMs, picture, keyShows, audio };
}

const KeyPresses = 12;

// Key to the end of the frame that shows its picture: the first animation frame whose callbacks
// ran after the picture reached the canvas that shows it is the frame that shows it; it ends
// (is up) at the next frame's time. Median and p95, ms.
function keyFigures({ keys, drawn, frames, frameRuns }) {
  const toEnd = [];
  const toFrame = [];
  for (const key of keys) {
    const at = drawn.find((t) => t >= key);
    if (at === undefined) continue;
    const i = frameRuns.findIndex((t) => t > at);
    if (i < 0 || i + 1 >= frames.length) continue;
    toEnd.push(frames[i + 1] - key);
    toFrame.push(Math.max(frames[i], at) - key);
  }
  if (toEnd.length === 0) return 'key to frame: none measured';
  return `key to the end of its frame p50 ${percentile(toEnd, 50).toFixed(1)} ms, ` +
         `p95 ${percentile(toEnd, 95).toFixed(1)} ms (to the frame's start, or the picture ` +
         `when later: p50 ${percentile(toFrame, 50).toFixed(1)}, ` +
         `p95 ${percentile(toFrame, 95).toFixed(1)}; ${toEnd.length} keys)`;
}

// The beeper's call to its first sample: for each start of the beeper, the first loud sample
// after a silence of a millisecond or more: how far it lies past the audio's time at the call
// (the queue's lead; the context's base and output latencies add to it before a speaker), and
// where the engine stamps its output (Chromium), when it leaves the device after the call. ms.
function toneFigures({ rate, runs, stamp, latency, blocks }) {
  if (blocks.length === 0 || runs.length === 0) return 'tone to sample: not measured';
  const onsets = []; // the audio's time, s
  let quiet = rate; // samples since the last loud one
  for (const { time, samples } of blocks) {
    samples.forEach((x, i) => {
      if (Math.abs(x) <= 0.05) { quiet++; return; }
      if (quiet >= rate / 1000) onsets.push(time + i / rate);
      quiet = 0;
    });
  }
  const ahead = [];
  const out = [];
  for (const run of runs) {
    const onset = onsets.find((t) => t >= run.time);
    if (onset === undefined) continue;
    ahead.push((onset - run.time) * 1000);
    if (stamp) out.push(stamp.at + (onset - stamp.time) * 1000 - run.at);
  }
  const ms = (values) => values.map((d) => d.toFixed(1)).join(', ');
  const device = latency ? ` + the context's ${((latency.base ?? 0) * 1000).toFixed(1)} base and ` +
                           `${((latency.output ?? 0) * 1000).toFixed(1)} output` : '';
  return `tone to first sample ${ms(ahead)} ms ahead of the audio${device}` +
         (stamp ? `; out of the device ${ms(out)} ms after the call` : '');
}

// The motion's pictures on the animation frames: the pictures put up in frames, those drawn
// over in their own frame (never shown), the frames between the first and the last with no new
// picture (one held), and the shuffle's length on the game's clock (its first clock read to
// its last).
function motionFigures({ shows, frames, clockReads }) {
  const inFrames = shows.filter((s) => s.frame !== null);
  const perFrame = new Map();
  for (const { frame } of inFrames) perFrame.set(frame, (perFrame.get(frame) ?? 0) + 1);
  const neverShown = [...perFrame.values()].reduce((n, count) => n + count - 1, 0);
  const first = inFrames[0]?.frame ?? 0;
  const last = inFrames.at(-1)?.frame ?? 0;
  const held = frames.filter((f) => f > first && f < last && !perFrame.has(f)).length;
  const shuffleMs = clockReads.length > 1 ? clockReads.at(-1) - clockReads[0] : NaN;
  return `${shows.length} pictures, ${inFrames.length} in animation frames, ` +
         `${neverShown} never shown, ${held} frames holding one, ` +
         `shuffle ${shuffleMs.toFixed(0)} ms on the game's clock`;
}

// Isolated, so that every engine's clock is precise to 20 µs or better (1 ms otherwise in
// Gecko and WebKit, too coarse for calls that take a tenth of that).
const server = await startServer(pageDir, [], 0, { isolated: true });
try {
  console.log(`page ${pageDir}, uploads: ${Upload}, seed ${Seed}, the gauge's Enter to the choice`);
  for (const engine of engines) {
    const missing = missingTool(engine);
    if (missing) {
      console.log(`${engine}: skipped, ${missing} is missing`);
      continue;
    }
    // A browser a game, so that one whose page crashed spoils no other.
    let wholeDrawMs = null; // the main thread putting pictures up at the first size, this round
    for (let round = 1; round <= Rounds; round++) for (const size of Sizes) {
      const browser = await launchEngine(engine);
      try {
        const { ms, uploads, sharpMs, sharpDraws, sharpPutMs, sharpPixels, gaps, turns, timers,
                cpuMs, picture, shows, keyShows, audio } =
          await oneGame(browser, `${server.url}?seed=${Seed}`, size);
        const whole = size[0] === Sizes[0][0] && size[1] === Sizes[0][1];
        if (whole) wholeDrawMs = shows.drawMs;
        const against = wholeDrawMs ? ` (${(shows.drawMs / wholeDrawMs).toFixed(2)} times ` +
                                      `${Sizes[0].join('x')}'s)` : '';
        console.log(`${engine} ${round} ${size.join('x')} (${picture}): ` +
                    `drawing ${ms.toFixed(0)} ms in ${uploads} uploads, ` +
                    `the sharp copy ${sharpMs.toFixed(0)} ms in ${sharpDraws} frames ` +
                    `(${sharpPutMs.toFixed(0)} ms putting up ${(sharpPixels / 1e6).toFixed(1)} Mpx); ` +
                    `frame gaps p50 ${percentile(gaps, 50).toFixed(1)} ms, ` +
                    `p95 ${percentile(gaps, 95).toFixed(1)} ms, ` +
                    `longest ${Math.max(...gaps).toFixed(0)} ms, ` +
                    `${gaps.filter((gap) => gap > 25).length} over 25 ms (${gaps.length} frames); ` +
                    `${turns} message turns, ${timers} timers; engine CPU ${(cpuMs / 1000).toFixed(1)} s; ` +
                    motionFigures(shows) + `; show() and present() ${shows.drawMs.toFixed(0)} ms` +
                    `${whole ? '' : against}; ${keyFigures(keyShows)}; ${toneFigures(audio)}`);
      } catch (err) {
        console.log(`${engine} ${round} ${size.join('x')}: FAILED (${String(err.message).split('\n')[0]})`);
      } finally {
        await browser.close().catch(() => {});
      }
    }
  }
} finally {
  server.stop();
}
