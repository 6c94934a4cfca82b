// The browser's back (a phone's back button or gesture, here history.back()) is the game's back
// key: it pauses a race, opens and closes the exit dialog at home, and never leaves the page while
// the game runs. The exit dialog's Yes ends on a "Thanks for playing" screen whose Play again
// starts the game afresh in place, with the saved progress and the back key still there.
//   node back_test.js BUILD_WEB_DIR [SHOT_DIR]
'use strict';
const web = require('./page');
const { fail, log, sleep, state, waitFor, active, tap, startRace } = web;

const ctx = web.open(process.argv[2]);

// The browser's back, and the game's state once the page had time to answer it.
async function back(page, what, test) {
  const before = page.url();
  await page.evaluate(() => { setTimeout(() => history.back(), 0); });
  await sleep(300);
  if (page.url() !== before) fail('the browser\'s back left the page (' + before + ' -> ' + page.url() + ') instead of ' + what);
  return waitFor(page, what + ' after the browser\'s back', (s) => s !== null && test(s));
}

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    const page = await web.phonePage(browser);
    await web.homeMenu(page, url);
    await sleep(1500);   // the first interstitial loads meanwhile (a second)

    // Each step: where the player is, and what the browser's back must do there.
    await startRace(page);   // the taps on Start and on the advert are the page's first gestures
    await back(page, 'the race paused', (s) => s.scene === 1 && s.timeScale === 0 && active(s, 'pauseLayer'));
    await tap(page, 'pauseLayer/exitBt');
    await waitFor(page, 'the home scene', (s) => s.scene === 0 && s.frame > 0 && active(s, 'startBt'));
    const steps = [
      ['the exit dialog opened at home', (s) => s.scene === 0 && active(s, 'exitDialog')],
      ['the exit dialog closed', (s) => s.scene === 0 && !active(s, 'exitDialog')],
      ['the exit dialog opened again', (s) => s.scene === 0 && active(s, 'exitDialog')],
    ];
    for (const [what, test] of steps) {
      await back(page, what, test);
      await sleep(200);
    }
    const saved = (await state(page)).params;

    // Yes: the game ends and the page says so, with a way to play again.
    await tap(page, 'yesBt');
    await page.waitForFunction(() => window.rbState() === null, { timeout: 10000 }).catch(() =>
      fail('the game still runs after the exit dialog\'s Yes'));
    const text = await web.screenText(page);
    if (!text || !/Thanks for playing/.test(text)) fail('after Yes the page shows ' + JSON.stringify(text) + ', not "Thanks for playing"');

    // Play again: the game afresh in the same page (a new first frame, frame numbers from 0),
    // with the saved progress read again.
    await page.evaluate(() => { window.rbFirstFrameMs = undefined; });
    await page.click('#screenButton');
    await web.firstFrame(page);
    const s = await waitFor(page, 'the home menu again', (x) => x !== null && x.scene === 0 && x.frame > 5);
    if (s.frame > 600) fail('Play again did not start the game afresh (frame ' + s.frame + ')');
    if (s.params.coin !== saved.coin || s.params.sound !== saved.sound)
      fail('Play again lost the saved progress: ' + JSON.stringify(s.params) + ' after ' + JSON.stringify(saved));
    if (await web.screenText(page)) fail('the end screen still covers the game after Play again');
    await back(page, 'the exit dialog in the game started again', (x) => x.scene === 0 && active(x, 'exitDialog'));

    web.expectNoPageErrors(page);
    log('back: the browser\'s back paused the race and opened and closed the exit dialog; Play again started afresh');
  } finally {
    await close();
  }
}

web.run(main, 'back test');
