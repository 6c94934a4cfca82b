// A session recorded in the browser replays natively: the page in headless Chromium is played by
// touch (the tilt mode button, Start, the advert's close) and by the accelerometer (a tilt that
// steers the car), its recording is downloaded with rbSaveReplay(), and the native driver plays
// that file back to the state the page was in when it was saved.
//   node replay_test.js BUILD_WEB_DIR SHOT_DIR NATIVE_DRIVER ASSET_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const web = require('./page');

const { fail, log, sleep, state, waitFor, node, tap, playerX, startRace } = web;
const ctx = web.open(process.argv[2]);
const native = process.argv[4];
const assets = process.argv[5];

web.run(async () => {
  if (!native || !fs.existsSync(native)) fail('no native driver given (' + native + ')');
  const { browser, url, close } = await web.start(ctx);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'rb_replay_web_'));
  try {
    const page = await web.phonePage(browser);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    // The accelerometer carries gravity plus tiltX; like a real sensor, every sensor keeps reporting
    // every 100 ms (all three are needed for devicemotion). They go on before the page loads:
    // turned on later they give one empty event.
    const motion = { accelerometer: () => ({ x: tiltX, y: 9.8, z: 0 }), 'linear-acceleration': () => ({ x: 0, y: 0, z: 0 }),
                     gyroscope: () => ({ x: 0, y: 0, z: 0 }) };
    let tiltX = 0;
    for (const type of Object.keys(motion)) await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    const pump = setInterval(() => Object.entries(motion).forEach(([type, xyz]) =>
      cdp.send('Emulation.setSensorOverrideReadings', { type, reading: { xyz: xyz() } }).catch(() => {})), 100);
    try {
      await page.goto(url);
      await web.firstFrame(page);
      await sleep(500);
      await tap(page, 'tiltBt');
      await waitFor(page, 'tilt mode', (s) => s.params.controlType === 1);
      await startRace(page);   // touches on Start and on the advert's close
      const x0 = await playerX(page);
      tiltX = -5;   // the right edge down: steers right
      await waitFor(page, 'tilt to steer the car', (s) => node(s, 'player').x > x0 + 0.3, 40);
      tiltX = 0;
      await sleep(1000);
    } finally {
      clearInterval(pump);
    }

    // The replay as the page saves it, and the page's state in that same frame.
    const saved = await page.evaluate(() => ({ text: window.rbSaveReplay('session.replay'), state: window.rbState() }));
    const file = path.join(downloads, 'session.replay');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
    if (!fs.existsSync(file)) fail('rbSaveReplay() downloaded nothing into ' + downloads);
    const text = fs.readFileSync(file, 'utf8');
    if (process.env.RB_KEEP_REPLAY) fs.copyFileSync(file, process.env.RB_KEEP_REPLAY);
    if (text !== saved.text) fail('the downloaded replay is not the one the page made');
    // The tilt the game read (about 0.51 g: the emulated -5 m/s^2 as gravity's direction).
    if (!/\ni [^\n]*tilt=0\.5/.test(text)) fail('the replay holds no tilt reading of the emulated accelerometer');
    if (!/\ni [^\n]*down=1/.test(text)) fail('the replay holds no touch');
    log('browser: saved a replay of ' + saved.state.frame + ' frames (' + text.length + ' bytes)');

    const trace = path.join(downloads, 'replayed.jsonl');
    const r = spawnSync(native, ['--headless', '--assets', assets, '--replay', file, '--trace', trace], { encoding: 'utf8' });
    if (r.status !== 0) fail('the native replay ended with status ' + r.status + ':\n' + r.stderr);
    const lines = fs.readFileSync(trace, 'utf8').trim().split('\n');
    const end = JSON.parse(lines[lines.length - 1]);
    // The same frame, the same tilt mode, the same advert shown and the car where the tilt took it.
    if (end.frame !== saved.state.frame) fail('native replay ended at frame ' + end.frame + ', the page at ' + saved.state.frame);
    if (end.params.controlType !== 1) fail('native replay is not in tilt mode');
    if (end.ads.interstitialsShown !== saved.state.ads.interstitialsShown || end.ads.interstitialsShown < 1)
      fail('native replay showed ' + end.ads.interstitialsShown + ' interstitials, the page ' + saved.state.ads.interstitialsShown);
    const px = node(end, 'player').x, want = node(saved.state, 'player').x;
    if (Math.abs(px - want) > 1e-4) fail('native replay has the car at x ' + px + ', the page at ' + want);
    log('browser: the native driver replayed it to the page\'s state (frame ' + end.frame + ', car at x ' + px.toFixed(3) + ')');
  } finally {
    await close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}, 'replay test');
