// What every browser test needs: the built page served from 127.0.0.1, Debian's chromium driven by
// puppeteer-core, the game's own state (window.rbState()) and touches on its nodes.
//   const web = require('./page');
//   const ctx = web.open(process.argv[2]);          // exits 77 (skipped) without a web build
//   web.run(async () => { const { browser, url, close } = await web.start(ctx); ... });
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');

function fail(msg) { throw new Error(msg); }
function log(msg) { console.log(msg); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The build folder and puppeteer-core installed in it; a missing build skips the test (77).
function open(buildDir) {
  const root = path.resolve(buildDir || 'build-web');
  let puppeteer = null;
  try {
    puppeteer = require(path.join(root, 'node_modules', 'puppeteer-core'));
  } catch (e) {
    puppeteer = null;
  }
  if (!puppeteer || !fs.existsSync(path.join(root, 'roadbrawl.data'))) {
    console.log('skipped: no web page or no puppeteer-core in ' + root + ' (tools/bootstrap.sh web-build makes both)');
    process.exit(77);
  }
  return { root, puppeteer };
}

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.ico': 'image/x-icon', '.svg': 'image/svg+xml',
};

// Serves the page's files (the top of the build folder only) on a free loopback port.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(req.url.split('?')[0]).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, name);
    if (name.includes('/') || name.startsWith('.') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream', 'Content-Length': body.length });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumArgs() {
  return ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
          '--autoplay-policy=no-user-gesture-required'];
}

// A served page and a browser; close() ends both.
async function start(ctx, options = {}) {
  const server = options.noServer ? null : await serve(ctx.root);
  const url = server ? 'http://127.0.0.1:' + server.address().port + '/index.html' : null;
  const browser = await ctx.puppeteer.launch({
    executablePath: process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    headless: true,
    args: chromiumArgs().concat(options.args || []),
  });
  const close = async () => { await browser.close(); if (server) server.close(); };
  return { browser, server, url, close };
}

// A phone-sized page whose console lines are collected in page.rbConsole.
async function phonePage(browser, viewport = { width: 405, height: 720, deviceScaleFactor: 2 }) {
  const page = await browser.newPage();
  page.rbConsole = [];
  page.on('console', (m) => page.rbConsole.push(m.text()));
  page.on('pageerror', (e) => page.rbConsole.push('page error: ' + e.message));
  await page.setViewport(Object.assign({ isMobile: true, hasTouch: true }, viewport));
  return page;
}

// Waits for the game's first drawn frame after a navigation or reload.
async function firstFrame(page) {
  await page.waitForFunction(() => window.rbFirstFrameMs !== undefined, { timeout: 60000 });
  return page.evaluate(() => window.rbFirstFrameMs);
}

async function state(page) { return page.evaluate(() => window.rbState()); }

// Loads the page and waits for the home menu's frames; the state then.
async function homeMenu(page, url, frames = 5) {
  await page.goto(url);
  await firstFrame(page);
  return waitFor(page, 'the home menu', (s) => s !== null && s.scene === 0 && s.frame > frames);
}

async function waitFor(page, what, test, seconds = 20) {
  const until = Date.now() + seconds * 1000;
  let s;
  while (Date.now() < until) {
    s = await state(page);
    if (test(s)) return s;
    await sleep(100);
  }
  fail('timed out waiting for ' + what + '; last state: scene ' + (s && s.scene) + ', ads ' + JSON.stringify(s && s.ads));
}

function node(s, name) {
  const found = s.nodes.filter((n) => n.active && (n.name === name || n.path === name));
  if (found.length !== 1) fail('expected one active node ' + name + ', found ' + found.length);
  return found[0];
}

function active(s, name) { return s.nodes.some((n) => n.active && (n.name === name || n.path === name)); }

// World to CSS pixels: the 10-unit-tall view fills the viewport's height (a portrait view).
function onScreen(page, n) {
  const v = page.viewport();
  const perUnit = v.height / 10;
  return { x: v.width / 2 + n.x * perUnit, y: v.height / 2 - n.y * perUnit };
}

async function tap(page, name) {
  const s = await waitFor(page, name + ' on screen', (x) => active(x, name));
  const p = onScreen(page, node(s, name));
  await page.touchscreen.tap(p.x, p.y);
  await sleep(150);
}

// Share of the screenshot that is not near-black, and how many distinct colours it has.
async function looks(page, file, shotDir) {
  const png = await page.screenshot({ encoding: 'base64' });
  if (shotDir && file) fs.writeFileSync(path.join(shotDir, file), Buffer.from(png, 'base64'));
  return page.evaluate(async (b64) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const img = await createImageBitmap(blob);
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let lit = 0; const colours = new Set();
    for (let i = 0; i < d.length; i += 16) {
      if (d[i] + d[i + 1] + d[i + 2] > 60) lit++;
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
    }
    return { lit: lit / (d.length / 16), colours: colours.size };
  }, png);
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function playerX(page) { return node(await state(page), 'player').x; }

// Start by touch, close the advert, and wait out the start sequence (jingle, count-down, ramp).
async function startRace(page) {
  await tap(page, 'startBt');
  await waitFor(page, 'the race scene', (s) => s.scene === 1);
  await waitFor(page, 'the advert after Start', (s) => s.ads.interstitialShowing);
  await tap(page, 'ad_close');
  await waitFor(page, 'the advert to close', (s) => !s.ads.interstitialShowing);
  // Steering goes with the car's speed, which ramps up once the fuel clock runs.
  await waitFor(page, 'the car at full speed', (s) => s.car.speed >= 0.95 * s.car.MAX_SPEED, 40);
}

// The text of the page's own screen over the game (ended, or open in another tab); null while hidden.
async function screenText(page) {
  return page.evaluate(() => {
    const el = document.getElementById('screen');
    return el && !el.classList.contains('hidden') ? document.getElementById('screenText').textContent : null;
  });
}

// A traffic car close enough to bump the player's car sideways, or a bump under way (a bump
// turns the car and slows it; steering does neither).
function trafficNear(s) {
  const p = s.nodes.find((n) => n.active && n.name === 'player');
  if (!p || s.params.playerHasCrash || p.rot !== 0 || s.car.speed < 0.95 * s.car.MAX_SPEED) return true;
  return s.nodes.some((n) => n.active && typeof n.tag === 'string' && n.tag.startsWith('enemy') &&
                             Math.abs(n.x - p.x) < 1.2 && Math.abs(n.y - p.y) < 4);
}

// A crash ended the run: the game-over advert closed, Again (past the rate-us dialog the first
// time it asks), and the new race at full speed.
async function raceAgain(page) {
  let s = await waitFor(page, 'the game-over layer', (x) => active(x, 'pauseLayer/againBt'));
  const until = Date.now() + 5000;
  while (!s.ads.interstitialShowing && Date.now() < until) { await sleep(100); s = await state(page); }
  if (s.ads.interstitialShowing) {
    await tap(page, 'ad_close');
    await waitFor(page, 'the advert to close', (x) => !x.ads.interstitialShowing);
  }
  await tap(page, 'pauseLayer/againBt');
  s = await waitFor(page, 'a new race', (x) => active(x, 'rateUsDialog') || !x.params.isGameOver);
  if (s.params.isGameOver) {
    await tap(page, 'ratingCloseBt');
    await tap(page, 'pauseLayer/againBt');
  }
  await waitFor(page, 'the new race at full speed', (x) => !x.params.isGameOver && x.car.speed >= 0.95 * x.car.MAX_SPEED, 40);
}

// Steering read from the game's own state. Each try waits until no traffic is near, press()es
// (holds a key, tilts the phone) until ready(state) shows the game reading it, and then the car
// must move at least `by` towards sign (+1 right, -1 left) with no traffic near all the while,
// since a bump moves the car sideways too; release() ends every try, so the car stays on the
// road between tries. A try that traffic spoils is made again (in a new race when a crash ends
// the run); moving the other way fails.
async function steers(page, what, sign, press, release, ready = () => true, seconds = 90, by = 0.2) {
  let until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const s0 = await state(page);
    if (s0.params.isGameOver) {
      const t0 = Date.now();
      await raceAgain(page);
      until += Date.now() - t0;   // the time a new race takes is not the steering's
      continue;
    }
    if (trafficNear(s0)) { await sleep(50); continue; }
    const x0 = node(s0, 'player').x;
    await press();
    try {
      for (let t = 0, seen = false; t < 60; t++) {
        await sleep(50);
        const s = await state(page);
        if (trafficNear(s)) break;
        if (!ready(s)) {
          if (seen) fail(what + ': the game stopped reading it (tilt ' + s.accelX + ' g)');
          continue;
        }
        seen = true;
        const moved = (node(s, 'player').x - x0) * sign;
        if (moved >= by) return moved;
        if (moved <= -by) fail(what + ' steered the wrong way: x ' + x0 + ' -> ' + node(s, 'player').x);
      }
    } finally {
      await release();
    }
    await sleep(300);
  }
  const s = await state(page);
  fail(what + ' did not steer in ' + seconds + ' s with no traffic near; the game reads tilt ' + s.accelX +
       ' g; the car: ' + JSON.stringify({ x: node(s, 'player').x, speed: s.car.speed, timeScale: s.timeScale,
                                           crash: s.params.playerHasCrash, over: s.params.isGameOver }));
}

// Console lines that say the page broke.
function pageErrors(page) { return page.rbConsole.filter((l) => /page error|Aborted/.test(l)); }

// Fails naming the console lines that said the page broke.
function expectNoPageErrors(page) {
  const errors = pageErrors(page);
  if (errors.length) fail('the page reported errors:\n' + errors.join('\n'));
}

// Runs a test's main and exits 0, or 1 with its message.
function run(main, name = 'browser test') {
  main().then(() => process.exit(0), (e) => { console.error(name + ' failed: ' + e.message); process.exit(1); });
}

module.exports = {
  fail, log, sleep, open, serve, chromiumArgs, start, phonePage, firstFrame, state, waitFor, node, active,
  homeMenu, onScreen, tap, looks, setHidden, playerX, startRace, screenText, trafficNear, raceAgain, steers, pageErrors,
  expectNoPageErrors, run,
};
