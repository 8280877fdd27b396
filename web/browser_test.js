// The web build played in a real browser, in each of the three engines a phone may run: Chromium
// (puppeteer-core over CDP), Firefox (puppeteer-core over WebDriver BiDi) and WebKit (WebKitGTK's
// MiniBrowser through WebKitWebDriver, with selenium-webdriver, under Xvfb). Each is a 540x960
// phone: it loads the page, taps Accept in the privacy window, drags the hero into the home packs
// until he kills, takes a screenshot, turns the phone on its side and back, reloads (the gold
// must survive, and the address that names the save as an output must be left out), hides the
// page behind another tab (it must store its data at once) and opens the page there too (it must
// wait instead of playing). Chromium then goes offline and reloads: the page must start from the
// service worker's cache and keep the save. Then the scripted player plays on the touch screen,
// and a link with a wrong value must say why the game does not start.
//   node web/browser_test.js BUILD_DIR ENGINE [SCREENSHOT]
// ENGINE is chromium, firefox or webkit. Writes SCREENSHOT (default
// BUILD_DIR/browser-test-ENGINE.png), the same turned on its side (-landscape.png) and the save
// the page kept (-gamesave.dat). Needs puppeteer-core and selenium-webdriver on NODE_PATH; the
// browsers' paths are CHROMIUM, FIREFOX, WEBKIT_DRIVER and MINIBROWSER where not Debian's.
// Prints the bytes the first visit took and the time to its first frame.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { createServer } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const engine = process.argv[3] || 'chromium';
const shotPath =
  path.resolve(process.argv[4] || path.join(buildDir, `browser-test-${engine}.png`));
const savePath = shotPath.replace(/\.png$/, '-gamesave.dat');
const kWidth = 540;
const kHeight = 960;
const kFiles = ['packwarden.html', 'packwarden.js', 'packwarden.wasm', 'packwarden.data'];
const kUserAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like ' +
                   'Gecko) Chrome/150.0 Mobile Safari/537.36';

function fail(message) {
  throw new Error(message);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// WebDriver gives no console: the test's copy of the page keeps what the page says, for every
// engine alike.
const kLogCollector = `<script>
  window.packwardenTestLog = [];
  (function () {
    ['log', 'info', 'warn', 'error'].forEach(function (type) {
      var original = console[type];
      console[type] = function () {
        window.packwardenTestLog.push({ type: type, text: Array.prototype.join.call(arguments, ' ') });
        return original.apply(console, arguments);
      };
    });
    window.addEventListener('error', function (e) {
      window.packwardenTestLog.push({ type: 'error', text: 'page error: ' + e.message });
    });
  })();
</script>`;

function serve() {
  const { server, served } = createServer(buildDir, {
    transform: (name, body) => name === 'packwarden.html'
      ? Buffer.from(body.toString().replace('<head>', '<head>\n' + kLogCollector)) : null,
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, served, port: server.address().port }));
  });
}

// Fingers on the screen, as the list of those down now: each driver turns a change of the list
// into its engine's touch events.
function touchDiff(before, now) {
  const ids = new Set(now.map((p) => p.id));
  return {
    lifted: before.filter((p) => !ids.has(p.id)),
    moved: now.filter((p) => before.some((b) => b.id === p.id)),
    added: now.filter((p) => !before.some((b) => b.id === p.id)),
  };
}

// Chromium and Firefox through puppeteer-core.
async function puppeteerDriver(kind) {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `packwarden-${kind}-`));
  const viewport = (w, h) => ({ width: w, height: h, deviceScaleFactor: 1, isMobile: true,
                                hasTouch: true });
  const browser = kind === 'chromium'
    ? await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--use-angle=swiftshader',
             '--enable-unsafe-swiftshader', `--window-size=${kWidth},${kHeight}`],
    })
    : await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      // Desktop Firefox hides its touch screen from pages unless told it has one.
      extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1, 'dom.maxtouchpoints.testing.value': 5,
                           'media.autoplay.default': 1 },
    });
  const tabs = [await browser.newPage()];
  let current = tabs[0];
  const setUp = async (page) => {
    if (kind === 'chromium') await page.emulate({ userAgent: kUserAgent, viewport: viewport(kWidth, kHeight) });
    else await page.setViewport(viewport(kWidth, kHeight));
  };
  await setUp(current);
  let fingers = [];
  const cdp = kind === 'chromium' ? await current.createCDPSession() : null;
  const handles = new Map();  // Firefox's fingers
  return {
    name: kind,
    touches: true,
    // Headless Firefox has no sound device: its audio context never leaves "suspended".
    sound: kind === 'chromium',
    looksBehind: true,  // into a tab in the background, leaving it there
    async goto(url) { await current.goto(url, { waitUntil: 'load' }); },
    async eval(fn, ...args) { return current.evaluate(fn, ...args); },
    async touch(now) {
      const { lifted, moved, added } = touchDiff(fingers, now);
      if (cdp) {
        // CDP takes the whole list of fingers still down with each event.
        const points = (list) => list.map((p) => ({ x: p.x, y: p.y, id: p.id }));
        if (lifted.length) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd',
          touchPoints: points(fingers.filter((p) => !lifted.includes(p))) });
        if (moved.length) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
          touchPoints: points(now.filter((p) => !added.includes(p))) });
        if (added.length) await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
          touchPoints: points(now) });
      } else {
        for (const p of lifted) {
          await handles.get(p.id).end();
          handles.delete(p.id);
        }
        for (const p of moved) await handles.get(p.id).move(p.x, p.y);
        for (const p of added) handles.set(p.id, await current.touchscreen.touchStart(p.x, p.y));
      }
      fingers = now;
    },
    async resize(w, h) { await current.setViewport(viewport(w, h)); },
    async screenshot(file) { await current.screenshot({ path: file }); },
    async newTab() {
      const page = await browser.newPage();
      await setUp(page);
      await page.bringToFront();
      tabs.push(page);
      return tabs.length - 1;
    },
    use(tab) { current = tabs[tab]; },
    async closeTab(tab) { await tabs[tab].close(); },
    async setOffline(offline) {
      if (kind !== 'chromium') return false;
      await current.setOfflineMode(offline);
      return true;
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// WebKit: WebKitGTK's MiniBrowser through its WebDriver. WebKitGTK's driver takes touch actions
// but gives the page mouse events, so a pointer plays (the page then plays with the mouse, as a
// computer's browser does) and only the first finger counts.
async function webkitDriver() {
  const { Builder } = require('selenium-webdriver');
  const command = require('selenium-webdriver/lib/command');
  const port = 4400 + Math.floor(Math.random() * 500);
  const log = [];
  const driverProcess = spawn(process.env.WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`],
                              { stdio: ['ignore', 'pipe', 'pipe'] });
  driverProcess.stdout.on('data', (d) => log.push(String(d)));
  driverProcess.stderr.on('data', (d) => log.push(String(d)));
  await sleep(300);
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': {
      binary: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
      args: ['--automation'],
    },
  }).build();
  const tabs = [await driver.getWindowHandle()];
  let current = 0;
  // The window's bars take part of its height: the page gets its size by a second try.
  const resize = async (w, h) => {
    await driver.manage().window().setRect({ x: 0, y: 0, width: w, height: h });
    const [iw, ih] = await driver.executeScript('return [innerWidth, innerHeight]');
    if (iw !== w || ih !== h)
      await driver.manage().window().setRect({ x: 0, y: 0, width: 2 * w - iw, height: 2 * h - ih });
  };
  await driver.get('about:blank');
  await resize(kWidth, kHeight);
  let down = null;
  const act = (actions) => driver.execute(new command.Command(command.Name.ACTIONS).setParameter(
    'actions', [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]));
  return {
    name: 'webkit',
    touches: false,
    sound: false,
    looksBehind: false,
    async goto(url) { await driver.get(url); },
    async eval(fn, ...args) { return driver.executeScript(fn, ...args); },
    async touch(now) {
      const p = now.find((f) => f.id === 0) || null;
      const at = (f) => ({ type: 'pointerMove', x: Math.round(f.x), y: Math.round(f.y),
                           origin: 'viewport', duration: 0 });
      if (p && !down) await act([at(p), { type: 'pointerDown', button: 0 }]);
      else if (p) await act([at(p)]);
      else if (down) await act([{ type: 'pointerUp', button: 0 }]);
      down = p;
    },
    resize,
    async screenshot(file) { fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64')); },
    async newTab() {
      await driver.switchTo().newWindow('tab');
      tabs.push(await driver.getWindowHandle());
      current = tabs.length - 1;
      return current;
    },
    use(tab) {
      current = tab;
      return driver.switchTo().window(tabs[tab]);
    },
    async closeTab(tab) {
      await driver.switchTo().window(tabs[tab]);
      await driver.close();
      await driver.switchTo().window(tabs[0]);
    },
    async setOffline() { return false; },
    async close() {
      try {
        await driver.quit();
      } finally {
        driverProcess.kill();
      }
    },
    log,
  };
}

async function open(kind) {
  if (kind === 'chromium' || kind === 'firefox') return puppeteerDriver(kind);
  if (kind === 'webkit') return webkitDriver();
  fail(`unknown engine "${kind}" (chromium, firefox or webkit)`);
}

async function main() {
  for (const f of kFiles)
    if (!fs.existsSync(path.join(buildDir, f))) fail(`${f} is missing in ${buildDir}`);
  const { server, served, port } = await serve();
  const started = Date.now();
  const b = await open(engine);
  let lastSeen = null;
  const reports = [];
  let stored = 0;  // copies of the data folder that reached IndexedDB
  const problems = [];
  const warnings = [];
  const said = [];  // everything, for a failure's message
  // What the page in the current tab said since last asked.
  const drain = async () => {
    const lines = await b.eval(
      () => (window.packwardenTestLog ? window.packwardenTestLog.splice(0) : []));
    for (const { type, text } of lines || []) {
      said.push(text);
      const m = /report (\{.*\})\s*$/.exec(text);
      if (m) reports.push((lastSeen = JSON.parse(m[1])));
      else if (text.includes('data stored in IndexedDB')) ++stored;
      else if (type === 'warn') warnings.push(text);
      else if (type === 'error' || /\[(error|critical)\]/.test(text)) problems.push(text);
    }
  };
  const until = async (what, predicate, seconds) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      await drain();
      const value = await predicate();
      if (value) return value;
      if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
      await sleep(100);
    }
  };
  const lastReport = () => reports[reports.length - 1];
  const firstFrame = (what) => until(what, () => b.eval(() => window.packwardenFirstFrameMs), 60);
  // A press of a finger, or of the pointer where the engine's driver has no touch.
  const tap = async (x, y) => {
    await b.touch([{ x, y, id: 0 }]);
    await sleep(100);
    await b.touch([]);
  };
  try {
    // The first visit: an empty data folder, the privacy window waiting at the bottom.
    const url = `http://127.0.0.1:${port}/packwarden.html?seed=7&report-every=30`;
    await b.goto(url);
    const firstFrameMs = await firstFrame('the first frame');
    await until('a report line', () => reports.length > 0, 20);
    // The game's code was asked for with the page, not once its script had come and run, and
    // each of the game's files once.
    const asked = await b.eval(() => {
      const at = {};
      for (const e of performance.getEntriesByType('resource')) {
        const name = e.name.replace(/^.*\//, '');
        (at[name] = at[name] || []).push(Math.round(e.startTime));
      }
      return { at, ran: window.Module.packwardenScriptRan };
    });
    if (!(asked.at['packwarden.wasm'][0] < asked.ran))
      fail(`the game's code was asked for after the script ran: ${JSON.stringify(asked)}`);
    for (const f of kFiles.slice(1))
      if (asked.at[f].length !== 1) fail(`${f} was asked for more than once: ${JSON.stringify(asked)}`);
    // The service worker keeps the game's files from the first visit on.
    const kept = await b.eval(() => 'serviceWorker' in navigator);
    if (kept)
      await until('the service worker in charge of the page',
        () => b.eval(() => navigator.serviceWorker.controller !== null), 30);
    else if (engine !== 'webkit') fail('the browser has no service worker');
    const loadBytes = served.bytes;
    // A phone's first visit fits in 2 MB where the browser takes brotli; WebKitGTK takes it only
    // over https.
    const kWireBudget = 2000000;
    if (engine !== 'webkit' && loadBytes > kWireBudget)
      fail(`the first visit took ${loadBytes} bytes on the wire, more than ${kWireBudget}`);

    // Sound waits for the first touch as a phone's browser makes it (a headless browser would
    // let it start at once).
    const audioState = () => b.eval(
      () => ((window.Module.SDL2 && window.Module.SDL2.audioContext) || {}).state || 'none');
    // Not awaited: without a sound device the promise never settles.
    await b.eval(() => {
      const sdl = window.Module.SDL2;
      if (sdl && sdl.audioContext) sdl.audioContext.suspend();
    });
    const audioBefore = await audioState();
    // The game mixes at the rate its clips are recorded at, and the browser resamples the mix as
    // it plays: no clip is converted before the first frame.
    const rate = await b.eval(
      () => ((window.Module.SDL2 && window.Module.SDL2.audioContext) || {}).sampleRate);
    if (rate !== 22050)
      fail(`the sound plays at ${rate} Hz, not at the clips' 22050 Hz`);
    // The privacy window waits at the bottom: a tap on its Accept button.
    await tap(395, 890);
    if (b.sound)
      await until('the sound started by the touch', async () => (await audioState()) === 'running', 5);
    await until('the privacy answer stored',
      () => b.eval(() => { try {
        return JSON.parse(window.FS.readFile('/data/prefs.json', { encoding: 'utf8' }))
          .privacy_accepted === 1;
      } catch (e) { return false; } }), 10);

    // Short drags from the middle of the screen walk the hero north (up on the screen) through
    // the pack that stands eighteen tiles above the spawn point, a couple of tiles at a time,
    // then back and forth across its ground. Each walk is a new drag, as a player gives it: the
    // stick is centred where the finger comes down. After each he stands, and strikes by himself
    // at what comes into his sight, a few tiles; the pack, wandering about its spawn point, comes
    // to him. Until he has a kill. A second finger comes and goes on the first walk, as on a real
    // phone.
    const x = kWidth / 2;
    const kills0 = lastReport().kills;
    const killed = () => lastReport().kills - kills0 >= 1;
    const walkStart = Date.now();
    for (let walk = 0; !killed() && Date.now() - walkStart < 50000; ++walk) {
      const up = walk < 10 || Math.floor((walk - 10) / 5) % 2 === 1;
      let y = 480;
      await b.touch([{ x, y, id: 0 }]);
      for (let i = 0; i < 5; ++i) {
        y += up ? -24 : 24;
        await b.touch([{ x, y, id: 0 }]);
        await sleep(20);
      }
      if (walk === 0) {
        await b.touch([{ x, y, id: 0 }, { x: 120, y: 300, id: 1 }]);
        await sleep(100);
        await b.touch([{ x, y, id: 0 }]);  // finger 1 lifted; finger 0 stays
      }
      await sleep(300);
      await b.touch([]);
      for (const end = Date.now() + 2000; Date.now() < end && !killed();) {
        await drain();
        await sleep(100);
      }
    }
    // The kills that the drag brought about; a pack may well win the fight afterwards.
    await until('a kill', () => lastReport().kills - kills0 >= 1, 60);
    const killSeconds = ((Date.now() - walkStart) / 1000).toFixed(1);
    await sleep(1000);
    await b.screenshot(shotPath);
    await drain();
    const before = lastReport();
    if (before.gold <= 0) fail(`kills but no gold: ${JSON.stringify(before)}`);

    // The phone turned on its side and back: the canvas follows the screen, every pixel of it.
    const canvasFits = (wide) => b.eval((w) => {
      const c = document.getElementById('canvas');
      return (innerWidth > innerHeight) === w && c.width === innerWidth &&
             c.height === innerHeight && c.clientWidth === innerWidth &&
             c.clientHeight === innerHeight;
    }, wide);
    const turned = shotPath.replace(/\.png$/, '-landscape.png');
    await b.resize(kHeight, kWidth);
    await until('the canvas turned', () => canvasFits(true), 10);
    // On a touch screen the bars beside the upright game ask for the phone to be turned back.
    const hint = () => b.eval(() => [matchMedia('(pointer: coarse)').matches,
                                     getComputedStyle(document.getElementById('turn')).display]);
    const [coarse, shown] = await hint();
    if ((shown !== 'none') !== coarse)
      fail(`the hint to turn the phone is ${shown} in landscape with a ${coarse ? 'coarse' : 'fine'} pointer`);
    await sleep(500);
    await b.screenshot(turned);
    await b.resize(kWidth, kHeight);
    await until('the canvas turned back', () => canvasFits(false), 10);
    if ((await hint())[1] !== 'none') fail('the hint to turn the phone stays upright');

    // Reloaded while it plays: the game saves as the page is left. The new address names the save
    // as a recording and a report: a link may not, so the page leaves both out.
    reports.length = 0;
    warnings.length = 0;
    const bytesBeforeReload = served.bytes;
    await b.goto(`${url}&record=/data/gamesave.dat&report=/data/prefs.json`);
    await firstFrame('the first frame after the reload');
    // The second visit comes from the cache: the network gives at most the worker's own file.
    const reloadBytes = served.bytes - bytesBeforeReload;
    if (kept && reloadBytes > 20000)
      fail(`the second visit took ${reloadBytes} bytes from the network, not the cache`);
    await until('a report line after the reload', () => reports.length > 0, 20);
    const after = reports[0];
    if (after.gold < before.gold)
      fail(`the gold did not survive the reload: ${before.gold} before, ${after.gold} after`);
    for (const key of ['record', 'report'])
      if (!warnings.some((w) => w.includes(`"${key}" in the address is not an option`)))
        fail(`the page did not say it left out ?${key}=: ${JSON.stringify(warnings)}`);

    // The player switches to another tab: the hidden page saves and stores its data at once.
    // WebDriver brings a tab to the front to look into it, so only puppeteer's engines show this.
    const storedBefore = stored;
    const other = await b.newTab();
    await b.use(0);
    let hidden = 'not checked';
    if (b.looksBehind) {
      await until('the page hidden', () => b.eval(() => document.visibilityState === 'hidden'), 10);
      await until('the data stored as the page was hidden', () => stored > storedBefore, 20);
      hidden = 'stored its data';
    }
    // The save as the browser keeps it, for the desktop's save tool to read.
    const saved = await b.eval(() => Array.from(window.FS.readFile('/data/gamesave.dat')));
    fs.writeFileSync(savePath, Buffer.from(saved));

    // The same page in that second tab: it says the game is open in the first and waits, with no
    // game of its own, so it writes no save over the first's.
    await b.use(other);
    await b.goto(url);
    await until('the second tab saying the game is open elsewhere', () => b.eval(
      () => document.getElementById('note').textContent.includes('open in another tab')), 20);
    await sleep(3000);
    if (await b.eval(() => window.packwardenFirstFrameMs !== undefined))
      fail('a second tab of the page started a game of its own');
    await b.closeTab(other);
    await b.use(0);
    await drain();

    // Offline, where the driver can cut the network (Chromium): the page starts from the cache
    // and the game keeps the save.
    let offline = 'not checked';
    if (await b.setOffline(true)) {
      reports.length = 0;
      await b.goto(url);
      await firstFrame('the first frame offline');
      await until('a report line offline', () => reports.length > 0, 20);
      if (reports[0].gold < before.gold)
        fail(`the gold did not survive the offline visit: ${before.gold} before, ${reports[0].gold} after`);
      offline = `started from the cache with gold ${reports[0].gold}`;
      await b.setOffline(false);
    }
    // The scripted player on this touch screen, from a new player's empty data folder: it must
    // answer the privacy window itself, and play to kills of its own.
    await b.goto(`http://127.0.0.1:${port}/icons/icon-48.png`);  // any page of the game's origin
    await b.eval(() => new Promise((done) => {
      const r = indexedDB.deleteDatabase('/data');
      r.onsuccess = r.onerror = r.onblocked = () => done(true);
    }));
    reports.length = 0;
    await b.goto(`http://127.0.0.1:${port}/packwarden.html?seed=7&report-every=30&autoplay`);
    await firstFrame('the first frame of the scripted player');
    await until('a report line of the scripted player', () => reports.length > 0, 20);
    const autoKills0 = reports[0].kills;
    await until('the privacy answer given by the scripted player',
      () => b.eval(() => { try {
        return JSON.parse(window.FS.readFile('/data/prefs.json', { encoding: 'utf8' }))
          .privacy_accepted === 1;
      } catch (e) { return false; } }), 20);
    await until('a kill by the scripted player', () => lastReport().kills > autoKills0, 60);
    const autoplay = `${lastReport().kills - autoKills0} kills by the scripted player`;
    if (problems.length > 0) fail(`the page reported errors:\n  ${problems.join('\n  ')}`);
    // A link with a wrong value: the game's option parser throws, catches and says why, and the
    // page shows it (C++ exceptions work in this engine).
    await b.goto(`http://127.0.0.1:${port}/packwarden.html?seed=many`);
    await until('the page saying why a wrong link does not start the game', () => b.eval(
      () => /The game stopped: .*--seed/.test(document.getElementById('note').textContent)), 30);

    console.log(`browser test (${engine}): first visit ${loadBytes} bytes on the wire ` +
                `(${(loadBytes / 1048576).toFixed(2)} MiB), first frame after ` +
                `${Math.round(firstFrameMs)} ms`);
    console.log(`browser test (${engine}): ${b.touches ? 'touch' : 'pointer'}; ` +
                `${before.kills - kills0} kills from the drags, the first after ${killSeconds} s ` +
                `(hero deaths ${before.hero_deaths}), ` +
                `gold ${before.gold} before the reload and ${after.gold} after; sound ` +
                (b.sound ? `${audioBefore} until the first touch, running after it` : 'not checked'));
    console.log(`browser test (${engine}): the second visit took ${reloadBytes} bytes from the ` +
                `network; hidden, the page ${hidden}; offline ${offline}; ${autoplay}`);
    console.log(`browser test (${engine}): screenshots ${shotPath} and ${turned}; the save ${savePath}`);
    console.log(`browser test (${engine}): passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (e) {
    // What the page showed and last said, for the one who reads the failure.
    await b.screenshot(shotPath.replace(/\.png$/, '-failed.png')).catch(() => {});
    e.message += `\n  the page last reported: ${JSON.stringify(lastSeen)}`;
    await drain().catch(() => {});
    e.message += `\n  the page's last words:\n    ${said.slice(-12).join('\n    ')}`;
    if (b.log) e.message += `\n  the driver said: ${b.log.join('').slice(-2000)}`;
    throw e;
  } finally {
    await b.close().catch(() => {});
    server.close();
  }
}

// The drivers serve web/first_frame.js too.
module.exports = { open, kWidth, kHeight };

if (require.main === module) {
  main().catch((e) => {
    console.error(`browser test (${engine}): FAILED: ${e.message}`);
    process.exit(1);
  });
}
