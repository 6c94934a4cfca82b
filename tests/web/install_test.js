// The page as an installed app in Debian's chromium: Chromium finds it installable; the
// deployment's settings.json beside index.html is applied (and a missing or bad one leaves the
// shipped settings); after one visit it starts again with few bytes over the network and with the
// network off (home menu, a race, saved progress); a new build on the server is taken up at a later
// start, never mixed with the old one, and the old build's cache goes.
//   node install_test.js BUILD_WEB_DIR [SHOT_DIR]
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const web = require('./page');
const { fail, log, sleep, state, waitFor, tap } = web;

const ctx = web.open(process.argv[2]);
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;

// The page's files as the service worker lists them (the build writes the list into sw.js).
function pageFiles(dir) {
  const m = /^const FILES = (.*);$/m.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'));
  if (!m) fail('sw.js in ' + dir + ' has no list of files');
  return JSON.parse(m[1]);
}

function buildOf(dir) { return /rb-web-build:([0-9a-f]{16})/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1]; }

// Build B: build A's files with a changed page, finished by the same tool the build uses.
function makeBuildB(dirA) {
  const dirB = fs.mkdtempSync(path.join(os.tmpdir(), 'rb-build-b-'));
  const files = pageFiles(dirA);
  for (const f of files.concat(['sw.js'])) fs.copyFileSync(path.join(dirA, f), path.join(dirB, f));
  fs.appendFileSync(path.join(dirB, 'index.html'), '<!-- the next build -->\n');
  execFileSync('python3', [path.join(__dirname, '..', '..', 'tools', 'package_web.py'), dirB, '--worker', 'sw.js'].concat(files));
  return dirB;
}

// One page's server: the files of the build it currently serves and the deployment's settings; it
// counts every byte it writes to the network.
function serve(site) {
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(req.url.split('?')[0]).replace(/^\/+/, '') || 'index.html';
    if (name === 'settings.json') {
      if (site.settings === null) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-cache' });
      res.end(site.settings);
      return;
    }
    if (!pageFiles(site.root).concat(['sw.js']).includes(name)) { res.writeHead(404); res.end(); return; }
    const body = fs.readFileSync(path.join(site.root, name));
    const types = { html: 'text/html', js: 'text/javascript', wasm: 'application/wasm', webmanifest: 'application/manifest+json',
                    png: 'image/png', ico: 'image/x-icon' };
    res.writeHead(200, { 'Content-Type': types[name.split('.').pop()] || 'application/octet-stream',
                         'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    res.end(body);
  });
  server.on('connection', (s) => { sockets.add(s); });
  const wire = () => [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, wire })));
}

// Runs fn in the page until it returns something true, across the page's own reloads.
async function until(page, what, fn, arg, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    try {
      const v = await page.evaluate(fn, arg);
      if (v) return v;
    } catch (e) {
      last = e.message;  // the page navigated while we asked
    }
    await sleep(200);
  }
  fail('timed out waiting for ' + what + (last ? ' (' + last + ')' : ''));
}

// The build of the page's script, of the js and of the wasm: all three, once the game runs.
async function running(page) {
  await until(page, 'the first frame', () => window.rbFirstFrameMs !== undefined);
  return page.evaluate(() => ({
    page: window.rbPageBuild, js: Module.rbWebBuild, wasm: Module.ccall('rb_web_build', 'string', [], []),
  }));
}

function sameBuild(b, want, when) {
  if (b.page !== want || b.js !== want || b.wasm !== want)
    fail(when + ': the page runs builds ' + JSON.stringify(b) + ', not all ' + want);
}

// A race from a freshly loaded home menu: the advert it shows on Start loads a second after the menu.
async function startRace(page) {
  await sleep(2000);
  await web.startRace(page);
}

async function reloadToHome(page) {
  page.rbConsole.length = 0;
  await page.reload();
  const b = await running(page);
  await waitFor(page, 'the home menu', (s) => s.scene === 0 && s.frame > 3);
  return b;
}

async function main() {
  const buildA = buildOf(ctx.root);
  const dirB = makeBuildB(ctx.root);
  const buildB = buildOf(dirB);
  if (buildA === buildB) fail('a changed page kept the build id ' + buildA);
  const site = { root: ctx.root, settings: null };
  const { server, wire } = await serve(site);
  const origin = 'http://127.0.0.1:' + server.address().port;
  const { browser, close } = await web.start(ctx, { noServer: true });
  try {
    const page = await web.phonePage(browser);
    const cdp = await page.target().createCDPSession();

    // The deployment's settings: one that turns the simulated interstitial advert off, and what the
    // page does with no file, a file that is not JSON and one that is not an object of settings.
    const cases = [
      { name: 'settings without adverts', body: JSON.stringify({ simulatedAds: { interstitial: 'fails' } }), applied: true },
      { name: 'no settings file', body: null, applied: false },
      { name: 'settings that are not JSON', body: '{"simulatedAds": ', applied: false, say: /settings\.json.*not valid JSON.*shipped settings/ },
      { name: 'settings that are an array', body: '[1, 2]', applied: false, say: /settings\.json.*not a JSON object.*shipped settings/ },
    ];
    await page.goto(origin + '/index.html');
    for (const c of cases) {
      site.settings = c.body;
      sameBuild(await reloadToHome(page), buildA, c.name);
      if (c.say && !page.rbConsole.some((l) => c.say.test(l)))
        fail(c.name + ': no console message like ' + c.say + ' in ' + JSON.stringify(page.rbConsole));
      // Start: with the shipped settings the advert (loaded a second after the home menu) shows as
      // the race scene opens; without it, none.
      await sleep(2000);
      await tap(page, 'startBt');
      await waitFor(page, 'the race scene', (x) => x.scene === 1);
      await sleep(500);
      const s = await state(page);
      if (s.ads.interstitialShowing === c.applied)
        fail(c.name + ': the advert after Start ' + (c.applied ? 'showed' : 'did not show') + '; ads ' + JSON.stringify(s.ads));
      if (web.pageErrors(page).length) fail(c.name + ': ' + web.pageErrors(page).join('; '));
    }
    log('install: settings.json applied, and a missing or bad one left the shipped settings');

    // Chromium's own verdict on installing the page.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) fail('not installable: ' + JSON.stringify(installabilityErrors));
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors.length) fail('manifest errors: ' + JSON.stringify(manifest.errors));

    // The worker took the whole build into a cache named after it.
    await until(page, 'the worker to control the page', () => navigator.serviceWorker.controller !== null);
    const cached = await page.evaluate(async (b) => {
      const cache = await caches.open('roadbrawl-' + b);
      return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
    }, buildA);
    // Of the two art packages, the one this page's view draws (the phone page's: full size).
    const unused = /^roadbrawl_half\./;
    const missing = pageFiles(ctx.root).filter((f) => !unused.test(f) && !cached.includes(f));
    if (missing.length) fail('the cache of build ' + buildA + ' lacks ' + missing.join(', '));
    if (cached.some((f) => unused.test(f))) fail('the cache of build ' + buildA + ' holds the art package the page does not draw');

    // A second visit downloads next to nothing.
    site.settings = null;
    const before = wire();
    sameBuild(await reloadToHome(page), buildA, 'the second visit');
    await sleep(3000);
    const secondVisit = wire() - before;
    if (secondVisit > 10000) fail('the second visit took ' + secondVisit + ' bytes from the network');
    log('install: second visit ' + secondVisit + ' bytes over the network');

    // Offline: the home menu, a race, and a setting saved and found again.
    await page.setOfflineMode(true);
    let s = await reloadToHome(page).then(() => state(page));
    const home = await web.looks(page, 'web-offline-home.png', shots);
    if (home.lit < 0.3 || home.colours < 20) fail('offline, the home menu does not look drawn: ' + JSON.stringify(home));
    const sound0 = s.params.sound;
    await tap(page, 'soundBt');
    await waitFor(page, 'the sound setting to change', (x) => x.params.sound !== sound0);
    await startRace(page);
    s = await reloadToHome(page).then(() => state(page));
    if (s.params.sound === sound0) fail('offline, the sound setting was not saved: ' + s.params.sound);
    if (web.pageErrors(page).length) fail('offline: ' + web.pageErrors(page).join('; '));
    await page.setOfflineMode(false);
    log('install: offline start, race and saved setting');

    // A new build: the first start after it is served still runs A and fetches B in the background;
    // the next start runs B, whole.
    site.root = dirB;
    sameBuild(await reloadToHome(page), buildA, 'the start after build B was served');
    await until(page, 'build B to be installed', async (b) => {
      const reg = await navigator.serviceWorker.getRegistration();
      return reg && !reg.installing && !reg.waiting && (await caches.has('roadbrawl-' + b));
    }, buildB);
    sameBuild(await reloadToHome(page), buildB, 'the next start');
    const caches = await page.evaluate(() => caches.keys());
    if (JSON.stringify(caches) !== JSON.stringify(['roadbrawl-' + buildB])) fail('caches after the update: ' + JSON.stringify(caches));
    log('install: build ' + buildA + ' then ' + buildB + ', never mixed; caches ' + JSON.stringify(caches));
  } finally {
    await close();
    server.close();
    fs.rmSync(dirB, { recursive: true, force: true });
  }
}

web.run(main, 'install test');
