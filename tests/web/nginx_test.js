// The page served as a deployment serves it: Debian's nginx on a loopback port with the site
// settings in dist/web/ (through tools/serve_web.sh, as `tools/bootstrap.sh web` runs it), loaded in
// headless chromium: the js, wasm and data arrive precompressed with their types and cache headers,
// the game draws its home menu and a race starts, and the bytes on the wire stay within 2 % of the
// page's gzipped size. Skipped (77) without nginx.
//   node nginx_test.js BUILD_WEB_DIR [SHOT_DIR]
'use strict';
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn, execFileSync } = require('child_process');
const web = require('./page');
const { fail, log, sleep, waitFor } = web;

const ctx = web.open(process.argv[2]);
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
try {
  execFileSync('sh', ['-c', 'command -v nginx']);
} catch (e) {
  console.log('skipped: no nginx (tools/bootstrap.sh installs it)');
  process.exit(77);
}

const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});

async function startNginx(runDir) {
  const port = await freePort();
  const script = path.join(__dirname, '..', '..', 'tools', 'serve_web.sh');
  const proc = spawn(script, [ctx.root, String(port), runDir], { stdio: ['ignore', 'inherit', 'inherit'] });
  const url = 'http://127.0.0.1:' + port + '/';
  for (let i = 0; i < 50; i++) {
    if (proc.exitCode !== null) fail('nginx stopped at once (exit ' + proc.exitCode + ')');
    const up = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); }).on('error', () => resolve(false));
    });
    if (up) return { proc, url };
    await sleep(100);
  }
  fail('nginx did not answer on port ' + port);
}

// What the page's files weigh gzipped at level 9, as tools/download_size.py counts them.
function gzippedPage() {
  return ['index.html', 'roadbrawl.js', 'roadbrawl.wasm', 'roadbrawl.data', 'roadbrawl_full.js', 'roadbrawl_full.data']
    .reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(ctx.root, f)), { level: 9 }).length, 0);
}

async function main() {
  const runDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rb-nginx-'));
  const { proc, url } = await startNginx(runDir);
  const { browser, close } = await web.start(ctx, { noServer: true });
  try {
    const page = await web.phonePage(browser);
    const responses = {};
    page.on('response', (r) => {
      const name = new URL(r.url()).pathname.slice(1) || 'index.html';
      responses[name] = r.headers();
    });
    const s = await web.homeMenu(page, url);
    web.node(s, 'startBt');
    const home = await web.looks(page, 'web-nginx-home.png', shots);
    if (home.lit < 0.3 || home.colours < 20) fail('the home menu does not look drawn: ' + JSON.stringify(home));

    // Each file: its type, its encoding, and no-cache (a new build's files are found at once).
    const want = {
      'index.html': { type: 'text/html', encoded: true },
      'roadbrawl.js': { type: 'text/javascript', encoded: true },
      'roadbrawl.wasm': { type: 'application/wasm', encoded: true },
      'roadbrawl.data': { type: 'application/octet-stream', encoded: true },
      'roadbrawl_full.data': { type: 'application/octet-stream', encoded: true },
      'app.webmanifest': { type: 'application/manifest+json', encoded: true },
      'settings.json': { type: 'application/json', encoded: false },
    };
    for (const [name, w] of Object.entries(want)) {
      const h = responses[name];
      if (!h) fail(name + ' was not requested; requests: ' + Object.keys(responses).join(', '));
      if (!(h['content-type'] || '').startsWith(w.type)) fail(name + ' came as ' + h['content-type'] + ', not ' + w.type);
      if (w.encoded && !/^(gzip|br)$/.test(h['content-encoding'] || '')) fail(name + ' came uncompressed: ' + JSON.stringify(h));
      if (h['cache-control'] !== 'no-cache') fail(name + ' came with Cache-Control ' + h['cache-control']);
    }

    // The first visit's bytes on the wire (the page, and the worker's copy of the build, which
    // reuses what the page downloaded), from nginx's own log, against the gzipped size.
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return reg && reg.active && !reg.installing;
    }, { timeout: 60000 });
    const lines = fs.readFileSync(path.join(runDir, 'access.log'), 'utf8').trim().split('\n').map((l) => l.split(' '));
    const wire = lines.reduce((sum, l) => sum + Number(l[2]), 0);
    const gz = gzippedPage();
    log('nginx: first visit ' + wire + ' bytes on the wire in ' + lines.length + ' requests (' +
        lines.map((l) => l[0] + ' ' + l[1] + ' ' + l[2] + ' ' + l[3]).join(', ') + '), page gzipped ' + gz);
    if (wire > gz * 1.02) fail('the first visit took ' + wire + ' bytes, over 2 % above the gzipped ' + gz);
    if (wire > 2500000) fail('the first visit took ' + wire + ' bytes, over 2.5 MB');

    await sleep(2000);
    await web.startRace(page);
    if (web.pageErrors(page).length) fail(web.pageErrors(page).join('; '));
    log('nginx: the page drew its home menu and a race started');
  } finally {
    await close();
    proc.kill('SIGTERM');
    fs.rmSync(runDir, { recursive: true, force: true });
  }
}

web.run(main, 'nginx test');
