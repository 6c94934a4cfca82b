// What a phone or keyboard player does that the system or the keyboard decides, in Debian's
// chromium: Enter from the home menu through the advert into a race, A/D steering, Escape and
// Enter to pause and continue, and touches that the system takes away (touchcancel, a page
// hidden with a finger down) pressing nothing, not even the pause layer's EXIT under the finger.
//   node phone_input_test.js BUILD_WEB_DIR [SHOT_DIR]
'use strict';
const web = require('./page');
const { fail, log, sleep, state, waitFor, node, active, onScreen, setHidden, steers } = web;

const ctx = web.open(process.argv[2]);

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    const page = await web.phonePage(browser, { width: 360, height: 780, deviceScaleFactor: 3 });
    const cdp = await page.target().createCDPSession();
    await page.goto(url);
    await web.firstFrame(page);
    await waitFor(page, 'the home menu', (x) => x.scene === 0 && x.frame > 5 && active(x, 'startBt'));
    await sleep(300);

    // A keyboard alone reaches a race: Enter presses Start, Enter closes the advert.
    await page.keyboard.press('Enter');
    await waitFor(page, 'Enter on the home menu to start a race', (x) => x.scene === 1);
    await waitFor(page, 'the advert after Start', (x) => x.ads.interstitialShowing);
    await sleep(200);
    await page.keyboard.press('Enter');
    await waitFor(page, 'Enter to close the advert', (x) => !x.ads.interstitialShowing);
    await waitFor(page, 'the car at full speed', (x) => x.car.speed >= 0.95 * x.car.MAX_SPEED, 40);

    // A and D steer, as on the desktop.
    for (const [key, sign] of [['d', 1], ['a', -1]])
      await steers(page, 'holding ' + key.toUpperCase(), sign, () => page.keyboard.down(key), () => page.keyboard.up(key));

    // Escape pauses (the first pause of a run shows no advert, so nothing covers the layer).
    await page.keyboard.press('Escape');
    let s = await waitFor(page, 'Escape to pause', (x) => x.timeScale === 0 && active(x, 'pauseLayer/exitBt'));
    await sleep(200);

    // A finger on EXIT that the system takes away leaves the race where it is. The press is seen
    // in the game's state (EXIT nudged right by its press shift), so the finger is known to be on it.
    const exitAt = (x) => node(x, 'pauseLayer/exitBt').lx;
    const rest = exitAt(s);
    const exit = onScreen(page, node(s, 'pauseLayer/exitBt'));
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const fingerOnExit = async () => {
      await touch('touchStart', [{ x: exit.x, y: exit.y }]);
      await waitFor(page, 'the finger to press EXIT', (x) => exitAt(x) > rest + 1e-3, 5);
    };
    const stillPaused = async (what) => {
      await sleep(800);
      const x = await state(page);
      if (x.scene !== 1 || !active(x, 'pauseLayer')) fail(what + ' on EXIT left the race (scene ' + x.scene + ')');
      if (x.ads.interstitialShowing) fail('an advert covered the pause layer: the check says nothing');
      if (Math.abs(exitAt(x) - rest) > 1e-4) fail(what + ' left EXIT pressed');
    };
    await fingerOnExit();
    await touch('touchCancel', []);
    await stillPaused('a cancelled touch');

    // The same for a page hidden with the finger down; the lift after it comes back ends nothing.
    await fingerOnExit();
    await setHidden(page, true);
    await sleep(200);
    await setHidden(page, false);
    await sleep(300);
    await touch('touchEnd', []);
    await stillPaused('a page hidden with a finger');

    // Enter, with nothing highlighted, presses Continue.
    await page.keyboard.press('Enter');
    await waitFor(page, 'Enter to continue', (x) => x.timeScale === 1 && !active(x, 'pauseLayer'));

    const refused = web.pageErrors(page);
    if (refused.length) fail('the page reported errors:\n' + refused.join('\n'));
    log('phone input: Enter into a race, A/D steering, Escape and Enter, cancelled touches on EXIT pressing nothing');
  } finally {
    await close();
  }
}

web.run(main, 'phone input test');
