// What the page's HTTP client reports for a request that gets no response, in chromium itself:
// a refused connection and a request blocked by CORS both fail as "no answer", naming what the
// browser leaves a page to guess (offline, refused, CORS), never as "Not Found".
//   node fetch_errors_test.js BUILD_WEB_DIR
'use strict';
const fs = require('fs');
const net = require('net');
const path = require('path');
const web = require('./page');
const { fail, log, sleep } = web;

const ctx = web.open(process.argv[2]);
if (!fs.existsSync(path.join(ctx.root, 'fetch_probe.js'))) {
  console.log('skipped: no fetch_probe.js in ' + ctx.root + ' (the web build makes it)');
  process.exit(77);
}

// A loopback port with nothing listening on it.
function closedPort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const port = s.address().port; s.close(() => resolve(port)); });
  });
}

async function main() {
  const { browser, server, url, close } = await web.start(ctx);
  try {
    const page = await web.phonePage(browser);
    await page.goto(url.replace('index.html', 'fetch_probe.html'));
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 30000 });
    const port = server.address().port;
    const cases = [
      { name: 'a refused connection', url: 'http://127.0.0.1:' + (await closedPort()) + '/motorlane/appdata', fails: true },
      // Another origin (localhost is not 127.0.0.1) whose server sends no CORS header.
      { name: 'a request blocked by CORS', url: 'http://localhost:' + port + '/index.html', fails: true },
      { name: 'a request of the page\'s own origin', url: 'http://127.0.0.1:' + port + '/index.html', fails: false },
    ];
    for (const c of cases) {
      const id = await page.evaluate((u) => Module.ccall('probe_get', 'number', ['string'], [u]), c.url);
      await page.waitForFunction((i) => Module.ccall('probe_done', 'number', ['number'], [i]) === 1, { timeout: 20000 }, id);
      const error = await page.evaluate((i) => Module.ccall('probe_error', 'string', ['number'], [i]), id);
      log(c.name + ': ' + (error || 'fetched'));
      if (!c.fails) {
        if (error) fail(c.name + ' failed: ' + error);
        continue;
      }
      for (const word of ['no answer', 'offline', 'refused', 'CORS', c.url])
        if (!error.includes(word)) fail(c.name + ': the error does not say "' + word + '": ' + error);
      if (/not found/i.test(error)) fail(c.name + ': the error says Not Found: ' + error);
    }
    await sleep(100);
    const logged = page.rbConsole.filter((l) => l.includes('HTTP:'));
    if (logged.length !== 2) fail('expected the two failures in the console, got:\n' + logged.join('\n'));
    for (const line of logged) if (/not found/i.test(line)) fail('the console says Not Found: ' + line);
    log('ok: no answer is reported as such');
  } finally {
    await close();
  }
}

web.run(main, 'fetch errors');
