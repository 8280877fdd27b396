// How long a first visit takes to the game's first frame (window.packwardenFirstFrameMs, which the
// page sets), over several first visits in one engine, each from an empty profile and served as
// web/serve.js serves a phone: the least and the median, for the browser test's log. A figure to
// read, not a check: the time depends on the machine and what else it runs.
//   node web/first_frame.js BUILD_DIR ENGINE [VISITS]
// ENGINE is chromium, firefox or webkit (with the drivers of web/browser_test.js; WebKit needs a
// display).
'use strict';

const path = require('path');
const { open } = require('./browser_test.js');
const { createServer } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const engine = process.argv[3] || 'chromium';
const visits = Number(process.argv[4] || 5);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function firstVisit(url) {
  const b = await open(engine);
  try {
    await b.goto(url);
    for (const end = Date.now() + 60000; Date.now() < end; await sleep(50)) {
      const ms = await b.eval(() => window.packwardenFirstFrameMs);
      if (ms) return ms;
    }
    throw new Error('no first frame within 60 s');
  } finally {
    await b.close().catch(() => {});
  }
}

async function main() {
  const { server } = createServer(buildDir);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/packwarden.html?seed=7`;
  const times = [];
  try {
    for (let i = 0; i < visits; ++i) times.push(Math.round(await firstVisit(url)));
  } finally {
    server.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`first frame (${engine}): least ${sorted[0]} ms, median ` +
              `${sorted[Math.floor((sorted.length - 1) / 2)]} ms over ${visits} first visits ` +
              `(${times.join(', ')} ms)`);
}

main().catch((e) => {
  console.error(`first frame (${engine}): FAILED: ${e.message}`);
  process.exit(1);
});
