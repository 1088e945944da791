// The three browser engines behind one small driver, so that a test of the page is written
// once and run in each: Chromium through playwright-core (Debian's chromium), Gecko through
// puppeteer-core over WebDriver BiDi (Debian's firefox-esr, headless, no driver binary) and
// WebKit through selenium-webdriver and Debian's WebKitWebDriver (MiniBrowser under a private
// Xvfb). Every engine keeps one profile for the browser's life, so a second visit finds the
// first one's service worker.
//   const browser = await launchEngine('gecko');
//   const tab = await browser.open(url);
//   await tab.press('Enter'); await tab.clickAt(x, y); await tab.evaluate((n) => n + 1, 1); await tab.screenshot(file);
//   await browser.setOffline(true); await browser.close();
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ChromiumFlags, PageWaitMs } from './support.mjs';

const require = createRequire(import.meta.url);

export const Engines = ['chromium', 'gecko', 'webkit'];

// The programs each engine needs, and their Debian packages: a missing one skips the test.
export const EngineTools = {
  chromium: [[process.env.KORVAL_CHROMIUM || '/usr/bin/chromium', 'chromium']],
  gecko: [[process.env.KORVAL_FIREFOX || '/usr/bin/firefox-esr', 'firefox-esr']],
  webkit: [['/usr/bin/WebKitWebDriver', 'webkit2gtk-driver'], ['/usr/bin/Xvfb', 'xvfb']],
};

export function missingTool(engine) {
  for (const [path, pkg] of EngineTools[engine]) if (!existsSync(path)) return `${path} (${pkg})`;
  return null;
}

const Viewport = { width: 800, height: 600 };

// The name each engine's keyboard knows a key by, from the DOM's key names.
const SeleniumKeys = { Enter: '\uE007', Space: ' ', Escape: '\uE00C', ArrowLeft: '\uE012',
                       ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015' };

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls fn(arg) in the page until it returns something true; returns that.
async function pollFor(tab, fn, arg, timeoutMs, pollMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await tab.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for ${fn}`);
    await sleep(pollMs);
  }
}

// ---- Chromium ----

async function launchChromium() {
  const { chromium } = require('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'korval-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: EngineTools.chromium[0][0], args: ChromiumFlags, headless: true,
    viewport: Viewport });
  return {
    engine: 'chromium',
    async open(url, { width = Viewport.width, height = Viewport.height } = {}) {
      const page = await context.newPage();
      await page.setViewportSize({ width, height });
      await page.goto(url);
      let cdp = null;
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        press: (key) => page.keyboard.press(key),
        click: (selector) => page.click(selector),
        clickAt: (x, y) => page.mouse.click(x, y),
        screenshot: (path) => page.screenshot({ path }),
        // The viewport at a device pixel ratio; the screen's PNG, in device pixels.
        // (Through DevTools, which playwright's own screenshots do not follow. An emulated
        // ratio alone tells the page nothing: a pixel wider and back, it hears a resize.)
        async setRatio(ratio) {
          cdp = cdp || await context.newCDPSession(page);
          for (const w of [width + 1, width]) {
            await cdp.send('Emulation.setDeviceMetricsOverride',
                           { width: w, height, deviceScaleFactor: ratio, mobile: false });
          }
        },
        async shot() {
          if (!cdp) return page.screenshot();
          const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
          return Buffer.from(data, 'base64');
        },
        waitFor(fn, arg, timeoutMs = PageWaitMs, pollMs = 20) {
          return page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: pollMs });
        },
        // The text a click on the selector copies (the page's clipboard, allowed for the test).
        // The text a click on the selector copies. The clipboard is the focused document's: a
        // click the engine took while the tab was not in front copies nothing (the page says
        // so), and is made again with the tab in front, at most three times.
        async copied(selector) {
          await context.grantPermissions(['clipboard-read', 'clipboard-write'],
                                         { origin: new URL(page.url()).origin });
          const read = () => page.evaluate(() => navigator.clipboard.readText().catch(() => ''));
          const refused = () => page.evaluate(() => document.body.innerText
            .includes('could not be copied'));
          for (let click = 1; click <= 3; click++) {
            await page.bringToFront();
            await page.evaluate(() => navigator.clipboard.writeText('').catch(() => {}));
            await page.click(selector);
            const until = Date.now() + PageWaitMs;
            while (Date.now() < until) {
              const text = await read();
              if (text) return text;
              if (await refused()) break;
              await new Promise((resolve) => setTimeout(resolve, 50));
            }
          }
          throw new Error(`a click on ${selector} copied nothing, three times`);
        },
        // The bytes of the file a click on the selector downloads.
        async download(selector) {
          const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
          return readFileSync(await file.path());
        },
        close: () => page.close(),
      };
    },
    setOffline: (offline) => context.setOffline(offline),
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ---- Gecko ----

// Headless Firefox has no sound device; the mock one lets Web Audio run. Autoplay is allowed as
// the other engines' test settings allow it.
const GeckoPrefs = {
  'media.cubeb.force_mock_context': true,
  'media.autoplay.default': 0,
  'media.autoplay.blocking_policy': 0,
  'dom.serviceWorkers.testing.enabled': true,
  'browser.cache.offline.enable': true,
  // The display's rate for the figures (bench/web-engines-bench.mjs): 120 or 144 Hz.
  ...(process.env.KORVAL_GECKO_FRAME_RATE
    ? { 'layout.frame_rate': Number(process.env.KORVAL_GECKO_FRAME_RATE) } : {}),
};

async function launchGecko() {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: EngineTools.gecko[0][0],
    headless: true, extraPrefsFirefox: GeckoPrefs, defaultViewport: Viewport });
  const pages = [];
  return {
    engine: 'gecko',
    async open(url, { width = Viewport.width, height = Viewport.height } = {}) {
      const page = await browser.newPage();
      pages.push(page);
      await page.setViewport({ width, height });
      await page.goto(url);
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        press: (key) => page.keyboard.press(key === 'Space' ? ' ' : key),
        click: (selector) => page.click(selector),
        clickAt: (x, y) => page.mouse.click(x, y),
        screenshot: (path) => page.screenshot({ path }),
        setRatio: (ratio) => page.setViewport({ width, height, deviceScaleFactor: ratio }),
        shot: () => page.screenshot(),
        waitFor(fn, arg, timeoutMs = PageWaitMs, pollMs = 20) {
          return pollFor(this, fn, arg, timeoutMs, pollMs);
        },
        close: () => page.close(),
      };
    },
    // Gecko's BiDi has no network conditions yet: offline is the server gone, which the test
    // does itself.
    async setOffline() {},
    close: () => browser.close(),
  };
}

// ---- WebKit ----

const FreePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
  server.on('error', reject);
});

// A private X server; resolves with its display and a stop().
function startXvfb() {
  return new Promise((resolve, reject) => {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten',
                                 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ display: `:${text.trim()}`, stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

async function waitForServer(url, timeoutMs = PageWaitMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    try {
      const answer = await fetch(`${url}/status`);
      if (answer.ok) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > until) throw new Error(`WebKitWebDriver did not answer at ${url}`);
    await sleep(100);
  }
}

// Runs fn(arg) in the page, awaited, its value brought back as JSON. An error comes back as
// its name and message and then its stack: WebKit's stack holds only the frames ("@\n@" for
// the driver's own script), never the message.
function asyncScript(fn) {
  return `const done = arguments[arguments.length - 1];
          const told = (err) => {
            if (!(err instanceof Error)) return 'thrown: ' + String(err);
            return String(err) + (err.stack ? '\\n' + err.stack : '');
          };
          Promise.resolve().then(() => (${fn})(arguments[0]))
            .then((value) => done({ value }), (err) => done({ error: told(err) }));`;
}

// What the page has said since it loaded (console errors and warnings, uncaught errors and
// rejections), kept by a listener put in right after load, as WebKit's classic WebDriver has
// no init scripts and no log endpoint. The mark tells a page reloaded (its web process
// crashed and MiniBrowser opened it again) from the page the test opened.
function listenToPage(mark) {
  if (window.korvalDriverLog) return;
  const log = [];
  window.korvalDriverLog = log;
  window.korvalDriverMark = mark;
  const said = (kind, args) => log.push(`${kind}: ${args.map((a) =>
    a instanceof Error ? `${a}${a.stack ? ' ' + a.stack.replace(/\n/g, ' | ') : ''}` : String(a))
    .join(' ')}`);
  for (const kind of ['error', 'warn']) {
    const original = console[kind];
    console[kind] = (...args) => {
      said(`console.${kind}`, args);
      original.apply(console, args);
    };
  }
  addEventListener('error', (e) => said('page error',
    [e.error || `${e.message} at ${e.filename}:${e.lineno}:${e.colno}`]));
  addEventListener('unhandledrejection', (e) => said('unhandled rejection', [e.reason]));
}

async function launchWebKit() {
  const { Builder } = require('selenium-webdriver');
  const x = await startXvfb();
  const port = await FreePort();
  const home = mkdtempSync(join(tmpdir(), 'korval-webkit-'));
  const env = { ...process.env, DISPLAY: x.display, HOME: home, XDG_RUNTIME_DIR: home,
                XDG_CACHE_HOME: join(home, 'cache'), XDG_DATA_HOME: join(home, 'data') };
  const server = spawn(EngineTools.webkit[0][0], [`--port=${port}`, '--host=127.0.0.1'],
                       { env, stdio: ['ignore', 'ignore', 'inherit'] });
  const url = `http://127.0.0.1:${port}`;
  let driver = null;
  const stop = () => {
    server.kill();
    x.stop();
    // MiniBrowser's processes may still write their shader cache as they end.
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  try {
    await waitForServer(url);
    driver = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: process.env.KORVAL_MINIBROWSER ||
                '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
        args: ['--automation', `--geometry=${Viewport.width}x${Viewport.height}`] },
    }).build();
  } catch (err) {
    stop();
    throw err;
  }
  await driver.manage().setTimeouts({ script: 120000 });
  let first = true;
  return {
    engine: 'webkit',
    // One window at a time: a second open() opens a new one and closes the old.
    async open(target, { width = Viewport.width, height = Viewport.height } = {}) {
      if (!first) {
        const old = await driver.getWindowHandle();
        await driver.switchTo().newWindow('window');
        const now = await driver.getWindowHandle();
        await driver.switchTo().window(old);
        await driver.close();
        await driver.switchTo().window(now);
      }
      first = false;
      await driver.manage().window().setRect({ width, height });
      await driver.get(target);
      const mark = `korval-${Date.now()}-${Math.random()}`;
      const run = async (fn, arg) => {
        const answer = await driver.executeAsyncScript(asyncScript(fn), arg === undefined ? null : arg);
        if (answer && answer.error) throw new Error(answer.error);
        return answer ? answer.value : undefined;
      };
      // WebKitWebDriver may answer get() with the page still "interactive", its module
      // scripts not yet run (and a key pressed then lost); the other drivers wait for load.
      await pollFor({ evaluate: run }, () => document.readyState === 'complete', null, PageWaitMs, 20);
      await run(listenToPage, mark);
      // Why an evaluation failed: the page's own words, and whether it is still the page opened.
      const explain = async (err) => {
        let said;
        try {
          const state = await run(() => ({ mark: window.korvalDriverMark ?? null,
                                           log: window.korvalDriverLog ?? [],
                                           url: location.href, ready: document.readyState,
                                           sinceLoadMs: Math.round(performance.now()) }));
          said = `\nthe page: ${state.url}, ${state.ready}, ${state.sinceLoadMs} ms old`;
          if (state.mark !== mark) {
            said += '; not the one opened: its web process crashed and it was loaded again, ' +
                    'or it navigated';
          }
          if (state.log.length > 0) said += `\nthe page said:\n  ${state.log.join('\n  ')}`;
        } catch (again) {
          said = `\nthe page does not answer either: ${again.message}`;
        }
        return new Error(`in the page: ${err.message}${said}`);
      };
      const tab = {
        async evaluate(fn, arg) {
          try {
            return await run(fn, arg);
          } catch (err) {
            throw await explain(err);
          }
        },
        async press(key) {
          const name = SeleniumKeys[key] ?? key;
          await driver.actions().keyDown(name).keyUp(name).perform();
        },
        async click(selector) {
          await driver.findElement({ css: selector }).click();
        },
        async clickAt(x, y) {
          await driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })
            .press().release().perform();
        },
        async screenshot(path) {
          writeFileSync(path, Buffer.from(await driver.takeScreenshot(), 'base64'));
        },
        waitFor(fn, arg, timeoutMs = PageWaitMs, pollMs = 20) {
          return pollFor(tab, fn, arg, timeoutMs, pollMs);
        },
        async close() {},
      };
      return tab;
    },
    async setOffline() {},
    async close() {
      try {
        await driver.quit();
      } finally {
        stop();
      }
    },
  };
}

const Launchers = { chromium: launchChromium, gecko: launchGecko, webkit: launchWebKit };

export async function launchEngine(engine) {
  const launch = Launchers[engine];
  if (!launch) throw new Error(`no engine "${engine}" (${Engines.join(', ')})`);
  return launch();
}
