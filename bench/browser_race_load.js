// The longest frame in headless Chromium from the Start tap to the race's first frames, with the
// page's processor throttled as a slow phone's (4x by default). Frames are the gaps between
// animation callbacks, so a frame that takes longer than the display's 16.7 ms shows as a gap.
//
//   node bench/browser_race_load.js build-web [runs] [throttle]
//
// Prints each run's longest frame and the median of them. The window ends at the first state read
// that shows the race (read every 50 ms), so it takes in the race's first frame and a few more.
'use strict';
const path = require('path');
const web = require(path.join(__dirname, '..', 'tests', 'web', 'page.js'));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function once(browser, url, throttle) {
  const page = await web.phonePage(browser);
  await page.goto(url + '?seed=1');
  await web.firstFrame(page);
  await web.waitFor(page, 'the home menu', (s) => s.scene === 0 && web.active(s, 'startBt'));
  await sleep(2000);   // the home scene's own start-up work is over
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.evaluate(() => {
    window.rbFrameTimes = [];
    const tick = () => { window.rbFrameTimes.push(performance.now()); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await sleep(500);
  const tapAt = await page.evaluate(() => performance.now());
  const s = await web.waitFor(page, 'startBt', (x) => web.active(x, 'startBt'));
  const p = web.onScreen(page, web.node(s, 'startBt'));
  await page.touchscreen.tap(p.x, p.y);
  let raceAt = null;
  for (let i = 0; i < 400 && raceAt === null; ++i) {
    raceAt = await page.evaluate(() => (window.rbState().scene === 1 ? performance.now() : null));
    if (raceAt === null) await sleep(50);
  }
  if (raceAt === null) throw new Error('the race did not load within 20 s of the tap');
  const times = await page.evaluate(() => window.rbFrameTimes);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.close();
  let longest = 0;
  for (let i = 1; i < times.length; ++i)
    if (times[i] > tapAt && times[i - 1] < raceAt) longest = Math.max(longest, times[i] - times[i - 1]);
  return { longest, window: raceAt - tapAt };
}

web.run(async () => {
  const ctx = web.open(process.argv[2]);
  const runs = Number(process.argv[3] || 5), throttle = Number(process.argv[4] || 4);
  const { browser, url, close } = await web.start(ctx);
  const longest = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const r = await once(browser, url, throttle);
      longest.push(r.longest);
      console.log('run ' + (i + 1) + ': longest frame ' + r.longest.toFixed(1) + ' ms in the ' + r.window.toFixed(0) + ' ms from the tap to the race');
    }
  } finally {
    await close();
  }
  longest.sort((a, b) => a - b);
  console.log('median longest frame at ' + throttle + 'x: ' + longest[Math.floor(longest.length / 2)].toFixed(1) + ' ms');
}, 'browser_race_load');
