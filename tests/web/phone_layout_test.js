// Phones in the browser page: the notch and the home indicator (emulated safe-area insets) keep
// the top buttons, the head-up read-outs and the banner inside the safe area while the road still
// fills the screen; a phone on its side shows "Turn your phone upright to play" over the paused
// race until it is upright; a desktop window that is wider than high keeps its pillarbox.
//   node phone_layout_test.js BUILD_WEB_DIR [SHOT_DIR]
'use strict';
const path = require('path');
const web = require('./page');
const { fail, log, sleep, state, waitFor, node, startRace } = web;

const ctx = web.open(process.argv[2]);
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
// A current phone: 393 x 852 CSS pixels at 2.75, a 59-pixel notch and a 34-pixel home indicator.
const PHONE = { width: 393, height: 852, deviceScaleFactor: 2.75 };
const NOTCH = 59, INDICATOR = 34;

// CSS y of a node's centre: the 10-unit-tall view fills the page's height.
function cssY(page, s, name) { return web.onScreen(page, node(s, name)).y; }

async function hintShown(page) {
  return page.evaluate(() => {
    const el = document.getElementById('rb-turn-upright');
    return !!el && getComputedStyle(el).display !== 'none' && el.textContent === 'Turn your phone upright to play';
  });
}

async function safeAreaLayout(browser, url) {
  const page = await web.phonePage(browser, PHONE);
  const cdp = await page.target().createCDPSession();
  await page.goto(url);
  await web.firstFrame(page);
  const home = ['soundBt', 'addCoinBt', 'coinPanel/totalCoinText', 'promotionAdsLabel', 'ad_banner'];
  let s = await waitFor(page, 'the home menu with its banner', (x) => x.scene === 0 && x.ads.bannerVisible && x.frame > 5);
  const before = {};
  for (const n of home) before[n] = cssY(page, s, n);

  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: NOTCH, bottom: INDICATOR, left: 0, right: 0 } });
  const frame0 = s.frame;
  s = await waitFor(page, 'a few frames with the insets', (x) => x.frame > frame0 + 10);
  // The top row and the "MORE GAMES" label come down by the notch, the banner rises by the indicator.
  for (const n of home) {
    const moved = cssY(page, s, n) - before[n];
    const want = n === 'ad_banner' ? -INDICATOR : NOTCH;
    if (Math.abs(moved - want) > 2) fail(n + ' moved ' + moved.toFixed(1) + ' CSS px with the insets, not ' + want);
  }
  const probe = await page.evaluate(() => {
    const el = document.getElementById('rb-safe-area');
    return el ? getComputedStyle(el).paddingTop : 'no safe-area probe';
  });
  if (probe !== NOTCH + 'px') fail('the page does not read env(safe-area-inset-top): ' + probe);
  if (shots) await web.looks(page, 'web-notch-home.png', shots);

  // In a race the head-up read-outs sit below the notch; the road's tiles fill the view as before.
  await startRace(page);
  s = await state(page);
  for (const n of ['hud/timeText', 'hudReadouts/speedText', 'hudReadouts/scoreText']) {
    const top = cssY(page, s, n) - 0.2 * PHONE.height / 10;   // the read-outs are at most 0.4 units tall
    if (top < NOTCH) fail(n + ' reaches up to ' + top.toFixed(1) + ' CSS px, under the ' + NOTCH + '-pixel notch');
  }
  const tiles = s.nodes.filter((n) => n.active && /^(one|two|three|four)[12]\/tile\d$/.test(n.path));
  if (!tiles.length || tiles.some((t) => t.sx !== 1 || t.sy !== 1 || t.x !== 0)) fail('the road no longer fills the view: ' + JSON.stringify(tiles.slice(0, 2)));
  if (shots) await web.looks(page, 'web-notch-race.png', shots);
  log('safe area: top buttons down ' + NOTCH + ' px, banner up ' + INDICATOR + ' px, read-outs below the notch');
  return page;
}

async function landscapeHint(page) {
  // Still racing: turned on its side, the phone pauses the race under the notice.
  let s = await state(page);
  if (s.timeScale !== 1 || node(s, 'player') === undefined) fail('not racing before the turn');
  await page.setViewport({ width: PHONE.height, height: PHONE.width, deviceScaleFactor: PHONE.deviceScaleFactor, isMobile: true, hasTouch: true });
  s = await waitFor(page, 'the race paused by the turn', (x) => x.timeScale === 0 && x.nodes.some((n) => n.path === 'pauseLayer' && n.active));
  if (!(await hintShown(page))) fail('no "Turn your phone upright to play" notice on a phone on its side');
  // A touch on the notice presses nothing under it.
  await page.touchscreen.tap(PHONE.height / 2, PHONE.width * 0.55);
  await sleep(300);
  s = await state(page);
  if (s.timeScale !== 0) fail('a tap on the notice resumed the race');
  // Upright again: the notice goes, the race waits on its pause layer.
  await page.setViewport(Object.assign({ isMobile: true, hasTouch: true }, PHONE));
  await waitFor(page, 'a frame upright', (x) => x.frame > s.frame + 10);
  if (await hintShown(page)) fail('the notice stays on an upright phone');
  s = await state(page);
  if (s.timeScale !== 0 || !s.nodes.some((n) => n.path === 'pauseLayer' && n.active)) fail('the race did not stay paused');
  log('landscape: notice over the paused race, gone when upright');
}

async function desktopPillarbox(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
  const s = await web.homeMenu(page, url, 10);
  if (await hintShown(page)) fail('a desktop window wider than high shows the turn-upright notice');
  if (s.timeScale !== 1) fail('a desktop window wider than high paused the game');
  log('desktop: a wide window keeps the pillarbox');
  await page.close();
}

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    const page = await safeAreaLayout(browser, url);
    await landscapeHint(page);
    web.expectNoPageErrors(page);
    await page.close();   // one tab at a time owns the saves: the next page would wait for this one
    await desktopPillarbox(browser, url);
  } finally {
    await close();
  }
}

web.run(main, 'phone layout test');
