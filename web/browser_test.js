// The web build played in a real browser: headless Chromium as a 540x960 touch phone loads the
// page, a finger drags the hero into the home packs, kills must happen, a screenshot is taken,
// the gold must survive a reload (whose address names the save as an output, which the page must
// leave out), a page hidden by another tab must store its data at once, and the same page in
// that second tab must wait instead of playing.
//   node web/browser_test.js BUILD_DIR [SCREENSHOT]
// Writes SCREENSHOT (default BUILD_DIR/browser-test.png), the same turned on its side
// (-landscape.png) and the save the page kept (browser-test-gamesave.dat beside them).
// Needs puppeteer-core on NODE_PATH and Chromium (CHROMIUM, default /usr/bin/chromium). Prints
// the page's load size and the time to its first frame.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotPath = path.resolve(process.argv[3] || path.join(buildDir, 'browser-test.png'));
const savePath = path.join(path.dirname(shotPath), 'browser-test-gamesave.dat');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kWidth = 540;
const kHeight = 960;
const kFiles = ['packwarden.html', 'packwarden.js', 'packwarden.wasm', 'packwarden.data'];
const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

function fail(message) {
  throw new Error(message);
}

// The page's files only, from 127.0.0.1; counts what it sends.
function serve() {
  const served = { bytes: 0 };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).slice(1);
    if (!kFiles.includes(name)) {
      res.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(path.join(buildDir, name));
    served.bytes += body.length;
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(name)], 'Cache-Control': 'no-store' });
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, served, port: server.address().port }));
  });
}

async function until(what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  for (const f of kFiles)
    if (!fs.existsSync(path.join(buildDir, f))) fail(`${f} is missing in ${buildDir}`);
  const { server, served, port } = await serve();
  let lastSeen = null;
  let page = null;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'packwarden-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', '--window-size=540,960'],
  });
  try {
    page = await browser.newPage();
    await page.emulate({
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                 'Chrome/150.0 Mobile Safari/537.36',
      viewport: { width: kWidth, height: kHeight, deviceScaleFactor: 1, isMobile: true,
                  hasTouch: true },
    });
    const reports = [];
    let stored = 0;  // copies of the data folder that reached IndexedDB
    const problems = [];
    page.on('console', (msg) => {
      const text = msg.text();
      const m = /report (\{.*\})\s*$/.exec(text);
      if (m) reports.push((lastSeen = JSON.parse(m[1])));
      else if (text.includes('data stored in IndexedDB')) ++stored;
      else if (msg.type() === 'error' || /\[(error|critical)\]/.test(text)) problems.push(text);
    });
    page.on('pageerror', (e) => problems.push(String(e)));
    const lastReport = () => reports[reports.length - 1];

    // The first visit: an empty data folder, the privacy window waiting at the bottom.
    const url = `http://127.0.0.1:${port}/packwarden.html?seed=7&report-every=30`;
    await page.goto(url, { waitUntil: 'load' });
    const firstFrameMs = await until('the first frame',
      () => page.evaluate(() => window.packwardenFirstFrameMs), 60);
    const loadBytes = served.bytes;
    const gzipBytes = kFiles.reduce(
      (n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(buildDir, f))).length, 0);
    await until('a report line', () => reports.length > 0, 20);

    // The privacy window waits at the bottom: a tap on its Accept button. Sound waits for the
    // first touch as a phone's browser makes it (headless Chromium would let it start at once).
    const audioState = () => page.evaluate(
      () => (window.Module.SDL2 && window.Module.SDL2.audioContext || {}).state || 'none');
    await page.evaluate(() => window.Module.SDL2.audioContext.suspend());
    const audioBefore = await audioState();
    const client = await page.createCDPSession();
    const touch = (type, points) => client.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch('touchStart', [{ x: 395, y: 890, id: 0 }]);
    await sleep(100);
    await touch('touchEnd', []);
    await until('the sound started by the touch', async () => (await audioState()) === 'running', 5);
    await until('the privacy answer stored',
      () => page.evaluate(() => { try {
        return JSON.parse(window.FS.readFile('/data/prefs.json', { encoding: 'utf8' }))
          .privacy_accepted === 1;
      } catch (e) { return false; } }), 10);

    // A finger down in the middle, dragged up: the hero walks north to the pack above the spawn
    // point. A second finger comes and goes on the way, as on a real phone.
    const x = kWidth / 2;
    const kills0 = lastReport().kills;
    const walkIntoThePack = async () => {
      let y = 620;
      await touch('touchStart', [{ x, y, id: 0 }]);
      for (let i = 0; i < 10; ++i) {
        y -= 12;
        await touch('touchMove', [{ x, y, id: 0 }]);
        await sleep(30);
      }
      await touch('touchStart', [{ x, y, id: 0 }, { x: 120, y: 300, id: 1 }]);
      await sleep(200);
      await touch('touchEnd', [{ x, y, id: 0 }]);  // finger 1 lifted; finger 0 stays
      // Held until the hero is in the pack, twelve tiles up, and has a kill; then let go: he
      // strikes by himself.
      const kills = lastReport().kills;
      const walkEnd = Date.now() + 45000;
      while (Date.now() < walkEnd && lastReport().kills - kills < 1) {
        await touch('touchMove', [{ x, y, id: 0 }]);
        await sleep(100);
      }
      await touch('touchEnd', []);
    };
    await walkIntoThePack();
    // The kills that the drag brought about; a pack may well win the fight afterwards.
    await until('a kill', () => lastReport().kills - kills0 >= 1, 60);
    await sleep(1000);
    await page.screenshot({ path: shotPath });
    const before = lastReport();
    if (before.gold <= 0) fail(`kills but no gold: ${JSON.stringify(before)}`);

    // The phone turned on its side and back: the canvas follows the screen, every pixel of it.
    const canvasFits = (w, h) => page.evaluate((cw, ch) => {
      const c = document.getElementById('canvas');
      return c.width === cw && c.height === ch && c.clientWidth === cw && c.clientHeight === ch;
    }, w, h);
    const turned = shotPath.replace(/\.png$/, '-landscape.png');
    await page.setViewport({ width: kHeight, height: kWidth, deviceScaleFactor: 1, isMobile: true,
                             hasTouch: true });
    await until('the canvas turned', () => canvasFits(kHeight, kWidth), 10);
    await sleep(500);
    await page.screenshot({ path: turned });
    await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1, isMobile: true,
                             hasTouch: true });
    await until('the canvas turned back', () => canvasFits(kWidth, kHeight), 10);

    // Reloaded while it plays: the game saves as the page is left. The new address names the save
    // as a recording and a report: a link may not, so the page leaves both out.
    reports.length = 0;
    const warnings = [];
    const noteWarning = (msg) => warnings.push(msg.text());
    page.on('console', noteWarning);
    await page.goto(`${url}&record=/data/gamesave.dat&report=/data/prefs.json`, { waitUntil: 'load' });
    await until('the first frame after the reload',
      () => page.evaluate(() => window.packwardenFirstFrameMs), 60);
    await until('a report line after the reload', () => reports.length > 0, 20);
    const after = reports[0];
    if (after.gold < before.gold)
      fail(`the gold did not survive the reload: ${before.gold} before, ${after.gold} after`);
    page.off('console', noteWarning);
    for (const key of ['record', 'report'])
      if (!warnings.some((w) => w.includes(`"${key}" in the address is not an option`)))
        fail(`the page did not say it left out ?${key}=: ${JSON.stringify(warnings)}`);

    // The player switches to another tab: the hidden page saves and stores its data at once.
    const storedBefore = stored;
    const other = await browser.newPage();
    await other.bringToFront();
    await until('the page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'), 10);
    await until('the data stored as the page was hidden', () => stored > storedBefore, 20);
    // The save as the browser keeps it, for the desktop's save tool to read.
    const saved = await page.evaluate(() => Array.from(window.FS.readFile('/data/gamesave.dat')));
    fs.writeFileSync(savePath, Buffer.from(saved));

    // The same page in that second tab: it says the game is open in the first and waits, with no
    // game of its own, so it writes no save over the first's.
    await other.goto(url, { waitUntil: 'load' });
    await until('the second tab saying the game is open elsewhere', () => other.evaluate(
      () => document.getElementById('note').textContent.includes('open in another tab')), 20);
    await sleep(3000);
    if (await other.evaluate(() => window.packwardenFirstFrameMs !== undefined))
      fail('a second tab of the page started a game of its own');
    await other.close();
    if (problems.length > 0) fail(`the page reported errors:\n  ${problems.join('\n  ')}`);

    console.log(`browser test: load ${loadBytes} bytes (${(loadBytes / 1048576).toFixed(2)} MiB; ` +
                `${(gzipBytes / 1048576).toFixed(2)} MiB gzipped), first frame after ` +
                `${Math.round(firstFrameMs)} ms`);
    console.log(`browser test: ${before.kills - kills0} kills from the drag (hero deaths ` +
                `${before.hero_deaths}), gold ${before.gold} ` +
                `before the reload and ${after.gold} after; sound ${audioBefore} until the first ` +
                'touch, running after it');
    console.log(`browser test: screenshots ${shotPath} and ${turned}; the save ${savePath}`);
    console.log('browser test: passed');
  } catch (e) {
    // What the page showed and last said, for the one who reads the failure.
    if (page) await page.screenshot({ path: shotPath.replace(/\.png$/, '-failed.png') }).catch(() => {});
    e.message += `\n  the page last reported: ${JSON.stringify(lastSeen)}`;
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`browser test: FAILED: ${e.message}`);
  process.exit(1);
});
