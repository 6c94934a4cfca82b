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
const { fail, log, sleep, state, waitFor, node, tap, setHidden, playerX, startRace, steers } = web;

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
    // devicemotion needs all three motion sensors; the accelerometer carries gravity. They are on
    // before the page loads (turned on later they give one empty event), level until the tilt
    // race, and sent again every 100 ms, as a real sensor keeps reporting.
    const sensors = ['accelerometer', 'linear-acceleration', 'gyroscope'];
    let tiltX = 0;
    const sendReadings = () => Promise.all(sensors.map((type) => cdp.send('Emulation.setSensorOverrideReadings',
      { type, reading: { xyz: type === 'accelerometer' ? { x: tiltX, y: 9.8, z: 0 } : { x: 0, y: 0, z: 0 } } })));
    for (const type of sensors) await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    await sendReadings();
    const pump = setInterval(() => { sendReadings().catch(() => {}); }, 100);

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
    // The readings as an Android phone reports them (the push against gravity): +x is the left
    // edge down and steers left, -x steers right. The game's own reading (accelX, in g, gravity's
    // direction) must follow, and the car must move each way with no traffic near it.
    const reads = (ax) => (x) => typeof x.accelX === 'number' && Math.abs(x.accelX + ax / 9.80665) < 0.005;
    const gravity = async (ax) => { tiltX = ax; await sendReadings(); };
    await startRace(page);
    await waitFor(page, 'the game to read the level phone', reads(0));
    const tilted = (ax, sign) => steers(page, 'tilt ' + (ax > 0 ? '+' : '') + ax + ' m/s^2', sign, () => gravity(ax),
                                        () => gravity(0), reads(ax));
    const left = await tilted(0.98, -1);
    const right = await tilted(-0.98, 1);
    log('browser: tilt of 0.1 g steered left ' + left.toFixed(2) + ' and right ' + right.toFixed(2) + ' with no traffic near');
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
    for (const f of ['index.html', 'roadbrawl.js', 'roadbrawl.wasm', 'roadbrawl.data', 'roadbrawl_full.js', 'roadbrawl_full.data']) {
      const b = fs.readFileSync(path.join(root, f));
      raw += b.length;
      gz += zlib.gzipSync(b, { level: 9 }).length;
    }
    log('browser: saved ' + JSON.stringify(saved) + ' found again after the reload');
    log('browser: first frame ' + firstFrameMs.toFixed(0) + ' ms after navigation; ' + fps.toFixed(1) +
        ' frames per second racing at ' + CSS_W + 'x' + CSS_H + ' CSS px, device pixel ratio ' + DPR);
    log('browser: download ' + (raw / 1e6).toFixed(2) + ' MB (' + (gz / 1e6).toFixed(2) + ' MB gzipped): html + js + wasm + data + full-size art');
  } finally {
    await close();
  }
}

web.run(main);
