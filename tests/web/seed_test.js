// Each page load meets fresh traffic and the console names its seed ("seed N"); the page's
// address ?seed=N plays that traffic again.
//   node seed_test.js BUILD_WEB_DIR
'use strict';
const web = require('./page');
const { fail, log, waitFor, tap } = web;

const ctx = web.open(process.argv[2]);

// Loads the page, starts a race and returns the seed the console named and the first car's x
// (the race's first random draw).
async function session(browser, url) {
  const page = await web.phonePage(browser);
  await page.goto(url);
  await web.firstFrame(page);
  await tap(page, 'startBt');
  const car = (x) => x.scene === 1 && web.active(x, 'carNormalA');
  // The advert that Start asks for may cover the race before its first frame: the race waits.
  let s = await waitFor(page, 'the race', (x) => car(x) || (x.scene === 1 && x.ads.interstitialShowing));
  if (!car(s)) {
    await tap(page, 'ad_close');
    s = await waitFor(page, 'the first car of the race', car);
  }
  const lines = page.rbConsole.map((l) => /^\[info\] seed ([0-9]+)$/.exec(l)).filter((m) => m);
  const result = { seed: lines.length === 1 ? lines[0][1] : null, console: page.rbConsole, carX: web.node(s, 'carNormalA').x };
  await page.close();
  return result;
}

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    const a = await session(browser, url);
    const b = await session(browser, url);
    log('seeds ' + a.seed + ' and ' + b.seed + '; first cars at x ' + a.carX + ' and ' + b.carX);
    if (a.carX === b.carX) fail('two page loads met the same traffic');
    if (!a.seed || !b.seed) fail('expected one "seed N" line in the console, found: ' + JSON.stringify(a.console));
    if (a.seed === b.seed) fail('two page loads drew the same seed ' + a.seed);
    const again = await session(browser, url + '?seed=' + a.seed);
    if (again.seed !== a.seed) fail('?seed=' + a.seed + ' played seed ' + again.seed);
    if (again.carX !== a.carX) fail('?seed=' + a.seed + ' put the first car at x ' + again.carX + ', not ' + a.carX);
  } finally {
    await close();
  }
}

web.run(main, 'seed test');
