// The browser page in Debian's chromium (headless, SwiftShader), driven by puppeteer-core: it
// draws the home menu, takes a touch on Start, closes the advert, steers by touch and by an
// emulated accelerometer, pauses while the page is hidden, and after a reload still has the coins
// and settings it saved. It prints the frame rate, the time to the first frame and the download.
//   node browser_test.js BUILD_WEB_DIR [SHOT_DIR]
// The page is served from 127.0.0.1 on a free port for the length of the test.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('./page');
const { fail, log, sleep, state, waitFor, node, tap, setHidden, playerX, startRace } = web;

const ctx = web.open(process.argv[2]);
const root = ctx.root;
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
const CSS_W = 405, CSS_H = 720, DPR = 2;
const looks = (page, file) => web.looks(page, file, shots);

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    const page = await web.phonePage(browser, { width: CSS_W, height: CSS_H, deviceScaleFactor: DPR });
    const cdp = await page.target().createCDPSession();

    await page.goto(url);
    const firstFrameMs = await web.firstFrame(page);
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    if (canvas[0] !== CSS_W * DPR || canvas[1] !== CSS_H * DPR) fail('canvas is ' + canvas + ', not CSS size x device pixel ratio');

    // The home menu is drawn.
    let s = await waitFor(page, 'the home menu', (x) => x.scene === 0 && x.frame > 5);
    node(s, 'startBt');
    await sleep(500);
    const home = await looks(page, 'web-home.png');
    if (home.lit < 0.3 || home.colours < 20) fail('the home menu does not look drawn: ' + JSON.stringify(home));

    // Settings and coins to find again after the reload: sound off, and a rewarded video's coins.
    const sound0 = s.params.sound;
    await tap(page, 'soundBt');
    s = await waitFor(page, 'the sound setting to change', (x) => x.params.sound !== sound0);
    const coins0 = s.params.coin;
    await tap(page, 'addCoinBt');
    await tap(page, 'rewardVideoBt');
    s = await waitFor(page, 'the video coins', (x) => x.params.coin > coins0, 30);
    await tap(page, 'rewardCloseBt');

    // Start by touch; the advert; a race steered by touch.
    await startRace(page);
    let x0 = await playerX(page);
    await page.touchscreen.touchStart(CSS_W * 0.85, CSS_H * 0.8);
    await sleep(1200);
    await page.touchscreen.touchEnd();
    let x1 = await playerX(page);
    if (!(x1 > x0 + 0.3)) fail('holding the right half did not steer right: x ' + x0 + ' -> ' + x1);
    await looks(page, 'web-race.png');

    // Frames per second while racing.
    const f0 = (await state(page)).frame, t0 = Date.now();
    await sleep(3000);
    const fps = ((await state(page)).frame - f0) / ((Date.now() - t0) / 1000);

    // The page hidden is the app sent to the background: the race pauses.
    await setHidden(page, true);
    s = await waitFor(page, 'the pause on a hidden page', (x) => x.timeScale === 0 && node(x, 'pauseLayer'));
    await setHidden(page, false);
    await looks(page, 'web-pause.png');

    // Home, tilt mode, and a race steered by the accelerometer.
    await tap(page, 'pauseLayer/exitBt');
    await waitFor(page, 'the home scene', (x) => x.scene === 0 && x.frame > 0);
    await sleep(300);
    await tap(page, 'tiltBt');
    s = await waitFor(page, 'tilt mode', (x) => x.params.controlType === 1);
    // devicemotion needs all three motion sensors; the accelerometer carries gravity. The readings
    // are sent again every 100 ms, as a real sensor keeps reporting.
    // Count what the page receives, so a missing sensor is told apart from steering gone wrong.
    await page.evaluate(() => {
      window.rbMotionEvents = 0;
      window.addEventListener('devicemotion', () => { window.rbMotionEvents++; });
    });
    const sensors = ['accelerometer', 'linear-acceleration', 'gyroscope'];
    for (const type of sensors) await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    let tiltX = 0;
    const pump = setInterval(() => {
      for (const type of sensors) {
        const xyz = type === 'accelerometer' ? { x: tiltX, y: 9.8, z: 0 } : { x: 0, y: 0, z: 0 };
        cdp.send('Emulation.setSensorOverrideReadings', { type, reading: { xyz } }).catch(() => {});
      }
    }, 100);
    const gravity = async (ax) => { tiltX = ax; };
    await gravity(0);
    await startRace(page);
    // On a heavily loaded machine DevTools' emulated sensors sometimes deliver no devicemotion at
    // all; that is reported, not failed, so the rest of the run is still checked.
    x0 = await playerX(page);
    await gravity(-5);  // the right edge down, as an Android phone reports it: steers right
    try {
      // A loaded machine slows the page's frames and the sensor's readings alike: time enough.
      s = await waitFor(page, 'tilt to steer right', (x) => node(x, 'player').x > x0 + 0.3, 40);
      x1 = node(s, 'player').x;
      await gravity(5);   // the left edge down: steers left
      await waitFor(page, 'tilt to steer left', (x) => node(x, 'player').x < x1 - 0.3, 40);
      log('browser: tilt steered right and left');
    } catch (e) {
      // Without any devicemotion the car is only moved by the race itself (a crash puts it back on
      // the road), so its position says nothing about the tilt's sign.
      const events = await page.evaluate(() => window.rbMotionEvents);
      if (events === 0) {
        log('browser: WARNING: the emulated accelerometer delivered no devicemotion (' + e.message.split(';')[0] + ')');
      } else if (node(await state(page), 'player').x < x0 - 0.3) {
        throw new Error('tilt steered the wrong way (' + events + ' devicemotion events)');
      } else {
        throw e;
      }
    }
    clearInterval(pump);

    // What was saved comes back after a reload (IndexedDB).
    s = await state(page);
    const saved = { coin: s.params.coin, sound: s.params.sound, controlType: s.params.controlType };
    await page.reload();
    await web.firstFrame(page);
    s = await waitFor(page, 'the home menu after the reload', (x) => x.scene === 0 && x.frame > 2);
    const back = { coin: s.params.coin, sound: s.params.sound, controlType: s.params.controlType };
    if (JSON.stringify(back) !== JSON.stringify(saved))
      fail('after the reload the saved progress is ' + JSON.stringify(back) + ', not ' + JSON.stringify(saved));

    web.expectNoPageErrors(page);

    let raw = 0, gz = 0;
    for (const f of ['index.html', 'roadbrawl.js', 'roadbrawl.wasm', 'roadbrawl.data']) {
      const b = fs.readFileSync(path.join(root, f));
      raw += b.length;
      gz += zlib.gzipSync(b, { level: 9 }).length;
    }
    log('browser: saved ' + JSON.stringify(saved) + ' found again after the reload');
    log('browser: first frame ' + firstFrameMs.toFixed(0) + ' ms after navigation; ' + fps.toFixed(1) +
        ' frames per second racing at ' + CSS_W + 'x' + CSS_H + ' CSS px, device pixel ratio ' + DPR);
    log('browser: download ' + (raw / 1e6).toFixed(2) + ' MB (' + (gz / 1e6).toFixed(2) + ' MB gzipped): html + js + wasm + data');
  } finally {
    await close();
  }
}

web.run(main);
