// The game's frame times in headless Chromium with a crowd of 1,000 units (?stress=1000, drawn as
// a phone's page draws it): each run's median and 99th percentile of the frame without its drawing,
// as the game's own report gives them, and the ratio of the two. A figure to read, not a check: the
// times depend on the machine and what else it runs.
//   node web/frame_pacing.js BUILD_DIR [RUNS] [FRAMES]
// Needs puppeteer-core on NODE_PATH; Chromium's path is CHROMIUM where not Debian's.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { createServer } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 5);
const frames = Number(process.argv[4] || 1800);

async function play(port) {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'packwarden-pacing-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--window-size=540,960'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true });
    let report = null;
    page.on('console', (m) => {
      const found = /report (\{.*\})\s*$/.exec(m.text());
      if (found) report = JSON.parse(found[1]);
    });
    await page.goto(`http://127.0.0.1:${port}/packwarden.html?stress=1000&frames=${frames}` +
                    `&report-every=${frames}`, { waitUntil: 'load' });
    for (const end = Date.now() + (frames / 60 + 120) * 1000; !report;) {
      if (Date.now() > end) throw new Error(`no report of frame ${frames}`);
      await new Promise((r) => setTimeout(r, 500));
    }
    return report;
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const { server } = createServer(buildDir);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    for (let i = 1; i <= runs; ++i) {
      const r = await play(server.address().port);
      const p50 = r.ms_per_frame_p50;
      const p99 = r.ms_per_frame_p99;
      console.log(`frame pacing, run ${i}: median ${p50.toFixed(2)} ms, p99 ${p99.toFixed(2)} ms ` +
                  `(${(p99 / p50).toFixed(2)}x); drawn median ` +
                  `${r.ms_per_drawn_frame_p50.toFixed(2)} ms, p99 ` +
                  `${r.ms_per_drawn_frame_p99.toFixed(2)} ms; state hash ${r.state_hash}`);
    }
  } finally {
    server.close();
  }
}

main().catch((e) => {
  console.error(`frame pacing: FAILED: ${e.message}`);
  process.exit(1);
});
