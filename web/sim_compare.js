// The browser plays the desktop's game: the same runs in headless Chromium and in the desktop's
// executable must end in the same report, state hash included. Two runs: the stress dungeon
// (1000 monsters, 3000 frames, seed 1) and the recorded fight at home (tests/replays), which the
// test's copy of the page writes into the browser's file system and replays.
//   node web/sim_compare.js BUILD_DIR NATIVE_EXECUTABLE RECORDING
// Needs puppeteer-core on NODE_PATH; Chromium's path is CHROMIUM where not Debian's.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { createServer } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build/app/packwarden');
const recording = path.resolve(process.argv[4] || 'tests/replays/home_fight.jsonl');

// How long the machine took, not what the game did: these may differ.
const kMeasured = new Set(['ms_per_frame_p50', 'ms_per_frame_p99', 'ms_per_drawn_frame_p50',
                           'ms_per_drawn_frame_p99', 'peak_rss_mb', 'allocs_per_frame']);

const runs = [
  { name: 'stress 1000 x 3000', frames: 3000, options: { stress: '1000', seed: '1' } },
  { name: 'the recorded home fight', frames: 2400, options: { seed: '5' }, replay: true },
];

// The report line at the run's last frame: the browser's run never ends, so both read the same
// line that --report-every writes.
function lastReport(text, frames) {
  let found = null;
  for (const line of text.split('\n')) {
    const m = /report (\{.*\})\s*$/.exec(line);
    if (m) {
      const r = JSON.parse(m[1]);
      if (r.frames === frames) found = r;
    }
  }
  return found;
}

function args(run) {
  const list = ['--headless', '--frames', String(run.frames), '--report-every', String(run.frames)];
  for (const [key, value] of Object.entries(run.options)) list.push(`--${key}`, value);
  return list;
}

function playNative(run) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'packwarden-compare-'));
  const list = [...args(run), '--data-dir', data];
  if (run.replay) list.push('--replay', recording);
  return new Promise((resolve, reject) => {
    const child = spawn(native, list, { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { out += d; });
    child.on('error', reject);
    child.on('close', (code) => {
      fs.rmSync(data, { recursive: true, force: true });
      const report = lastReport(out, run.frames);
      if (code !== 0 || !report)
        reject(new Error(`the desktop's ${run.name} exited ${code} without its report:\n${out}`));
      else resolve(report);
    });
  });
}

// The test's copy of the page: when the test has handed it a recording, the recording is written
// into the game's file system before the game starts and named on its command line (a link may
// not name a file, so the address cannot).
const kReplayScript = `<script>
  if (window.packwardenCompareReplay) {
    Module.preRun = [function () {
      FS.writeFile('/replay.jsonl', window.packwardenCompareReplay);
      Module.arguments.push('--replay', '/replay.jsonl');
    }];
  }
</script>
`;

async function playBrowser(run, port, text) {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'packwarden-compare-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // No touch screen: the mouse plays, as on the desktop. Nothing slows a page in the background.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows'],
  });
  try {
    const page = await browser.newPage();
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    page.on('pageerror', (e) => said.push(`page error: ${e.message}`));
    if (run.replay)
      await page.evaluateOnNewDocument((t) => { window.packwardenCompareReplay = t; }, text);
    const query = ['headless', `frames=${run.frames}`, `report-every=${run.frames}`,
                   ...Object.entries(run.options).map(([k, v]) => `${k}=${v}`)].join('&');
    await page.goto(`http://127.0.0.1:${port}/packwarden.html?${query}`, { waitUntil: 'load' });
    // At most 60 frames a second, as the browser drives them.
    const end = Date.now() + (run.frames / 60 + 120) * 1000;
    for (;;) {
      const report = lastReport(said.join('\n'), run.frames);
      if (report) return report;
      const stopped = said.find((t) => /page error|\[(error|critical)\]/.test(t));
      if (stopped) throw new Error(`the browser's ${run.name} stopped: ${stopped}`);
      if (Date.now() > end)
        throw new Error(`the browser's ${run.name} gave no report of frame ${run.frames}:\n` +
                        said.slice(-20).join('\n'));
      await new Promise((r) => setTimeout(r, 500));
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function differences(a, b) {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].filter((k) => !kMeasured.has(k) && JSON.stringify(a[k]) !== JSON.stringify(b[k]))
    .map((k) => `${k}: desktop ${JSON.stringify(a[k])}, browser ${JSON.stringify(b[k])}`);
}

async function main() {
  const text = fs.readFileSync(recording, 'utf8');
  const { server, port } = await new Promise((resolve) => {
    const { server: s } = createServer(buildDir, {
      transform: (name, body) => name === 'packwarden.html'
        ? Buffer.from(body.toString().replace('<script async', kReplayScript + '<script async'))
        : null,
    });
    s.listen(0, '127.0.0.1', () => resolve({ server: s, port: s.address().port }));
  });
  let failed = false;
  try {
    // Every run on both sides at once: the browser's take a minute each.
    const results = await Promise.all(runs.map(async (run) => {
      const [desktop, browser] = await Promise.all([playNative(run), playBrowser(run, port, text)]);
      return { run, desktop, browser };
    }));
    for (const { run, desktop, browser } of results) {
      const diff = differences(desktop, browser);
      if (diff.length === 0) {
        console.log(`sim_compare: ${run.name}: the same game, state hash ${desktop.state_hash}, ` +
                    `${desktop.kills} kills, ${desktop.hero_deaths} hero deaths`);
      } else {
        failed = true;
        console.error(`sim_compare: ${run.name}: the browser plays another game:\n  ` +
                      diff.join('\n  '));
      }
    }
  } finally {
    server.close();
  }
  if (failed) process.exit(1);
}

main().catch((e) => {
  console.error(`sim_compare: FAILED: ${e.message}`);
  process.exit(1);
});
