// The page fetches the atlas pages' package its view draws, and only that one: a 540x960 view
// (a small phone) the half-size art, a larger one the full-size art; the game draws the set it
// was given, so a race looks drawn either way.
//   node half_art_test.js BUILD_WEB_DIR SHOT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('./page');
const { fail, log, waitFor } = web;

const ctx = web.open(process.argv[2]);
const shots = process.argv[3];

const CASES = [
  { view: { width: 270, height: 480, deviceScaleFactor: 2 }, art: 'half' },   // 540x960 device pixels
  { view: { width: 405, height: 720, deviceScaleFactor: 2 }, art: 'full' },   // 810x1440
];

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    for (const c of CASES) {
      const page = await web.phonePage(browser, c.view);
      const fetched = [];
      page.on('request', (r) => fetched.push(new URL(r.url()).pathname.slice(1)));
      await page.goto(url);
      await web.firstFrame(page);
      await waitFor(page, 'the home menu', (x) => x.scene === 0 && x.frame > 5);
      const where = c.view.width * c.view.deviceScaleFactor + 'x' + c.view.height * c.view.deviceScaleFactor;
      const packages = fetched.filter((f) => /^roadbrawl_(full|half)\.(js|data)$/.test(f)).sort();
      const want = ['roadbrawl_' + c.art + '.data', 'roadbrawl_' + c.art + '.js'];
      if (JSON.stringify(packages) !== JSON.stringify(want))
        fail(where + ': the page fetched the art packages ' + JSON.stringify(packages) + ', not ' + JSON.stringify(want));
      // The game reads the set the page fetched (its log names it), and draws with it.
      const named = page.rbConsole.filter((l) => /\] art: the (full|half)-size atlas pages/.test(l));
      if (named.length !== 1 || !named[0].includes(c.art + '-size'))
        fail(where + ': the game did not say it draws the ' + c.art + '-size art: ' + JSON.stringify(named));
      const home = await web.looks(page, 'web-art-' + c.art + '.png', shots);
      if (home.lit < 0.3 || home.colours < 20) fail(where + ': the home menu does not look drawn: ' + JSON.stringify(home));
      web.expectNoPageErrors(page);
      const gz = ['index.html', 'roadbrawl.js', 'roadbrawl.wasm', 'roadbrawl.data'].concat(want)
        .reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(ctx.root, f)), { level: 9 }).length, 0);
      log('half art: download at ' + where + ' ' + (gz / 1e6).toFixed(2) + ' MB gzipped: html + js + wasm + data + ' + c.art + ' art');
      await page.close();
    }
  } finally {
    await close();
  }
}

web.run(main, 'half art test');
