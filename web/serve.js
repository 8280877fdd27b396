// Serves the web build from 127.0.0.1 as a phone's browser should get it: each file compressed
// where a .br or .gz lies beside it and the browser takes that encoding, with the type of the file
// itself. Used by `web.sh --serve` and by the browser test, which counts the bytes sent.
//   node web/serve.js BUILD_DIR [PORT]
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.css': 'text/css',
};
// Strongest first.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// The file under `root` that a request names, or null: nothing outside it, no dot files.
function resolve(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch (e) {
    return null;
  }
  if (name.endsWith('/')) name += 'packwarden.html';
  const file = path.resolve(root, '.' + name);
  if (!file.startsWith(root + path.sep) || file.split(path.sep).some((p) => p.startsWith('.')))
    return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch (e) {
    return null;
  }
}

// options.transform(name, body) may change what an uncompressed file sends (the test marks its
// page); such a file is then sent whole.
function createServer(root, options = {}) {
  root = path.resolve(root);
  const served = { bytes: 0, requests: 0 };
  const server = http.createServer((req, res) => {
    const file = resolve(root, req.url);
    if (!file || !kTypes[path.extname(file)]) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const name = path.relative(root, file);
    // A second request for an unchanged file (the service worker filling its cache after the
    // page's own load) costs a few bytes.
    const stat = fs.statSync(file);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      'Content-Type': kTypes[path.extname(file)],
      // The service worker keeps the game's files; the browser's own cache would only hide a
      // new build from it.
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
      ETag: etag,
    };
    let body = null;
    if (options.transform) body = options.transform(name, fs.readFileSync(file));
    if (body === null && req.headers['if-none-match'] === etag) {
      ++served.requests;
      res.writeHead(304, headers).end();
      return;
    }
    if (body === null) {
      const accepted = String(req.headers['accept-encoding'] || '');
      for (const [encoding, suffix] of kEncodings) {
        if (!new RegExp(`\\b${encoding}\\b`).test(accepted) || !fs.existsSync(file + suffix))
          continue;
        body = fs.readFileSync(file + suffix);
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    if (body === null) body = fs.readFileSync(file);
    headers['Content-Length'] = body.length;
    served.bytes += body.length;
    ++served.requests;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return { server, served };
}

module.exports = { createServer };

if (require.main === module) {
  const root = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8016);
  const { server } = createServer(root);
  server.listen(port, '127.0.0.1', () => {
    console.log(`serve: ${path.resolve(root)} on http://127.0.0.1:${port}/packwarden.html (Ctrl+C stops)`);
  });
}
