// A damaged store in IndexedDB is repaired once: the page reads every valid line (42 coins, a best
// of 777), keeps a copy of the damaged file and writes the clean store back to IndexedDB, so the
// next load finds it whole and repairs nothing.
//   node saves_repair_test.js BUILD_WEB_DIR
'use strict';
const web = require('./page');
const { fail, log, sleep, waitFor } = web;

const ctx = web.open(process.argv[2]);
const STORE = '/data/prefs.txt';
// Two valid entries and no closing line: a write torn before its end.
const DAMAGED = 'roadbrawl-prefs 1\ni adjflakjdfadfjs.best 777\ni adjflakjdfadfjs.coin 42\n';

// The page's saved files as IndexedDB holds them: { path: text } (folders left out).
function savedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = {};
      const cursor = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { open.result.close(); resolve(files); return; }
        if (c.value.contents) files[c.key] = new TextDecoder().decode(c.value.contents);
        c.continue();
      };
    };
  }));
}

function plant(page, text) {
  return page.evaluate((key, body) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction('FILE_DATA', 'readwrite');
      t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(body) }, key);
      t.oncomplete = () => { open.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
  }), STORE, text);
}

async function load(page, what) {
  page.rbConsole.length = 0;
  await page.reload();
  await web.firstFrame(page);
  return waitFor(page, 'the home menu ' + what, (s) => s.scene === 0 && s.frame > 2);
}

const copies = (files) => Object.keys(files).filter((k) => k.startsWith(STORE + '.damaged-'));

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    const page = await web.phonePage(browser);
    await web.homeMenu(page, url, 2);
    await plant(page, DAMAGED);

    let s = await load(page, 'on the damaged store');
    if (s.params.coin !== 42 || s.params.bestScore !== 777)
      fail('the valid lines were not read: coins ' + s.params.coin + ', best ' + s.params.bestScore);
    if (!page.rbConsole.some((l) => l.includes('are damaged'))) fail('the repair was not logged:\n' + page.rbConsole.join('\n'));
    // The write to IndexedDB runs after the repair; give it a moment.
    let files = {};
    for (let i = 0; i < 50 && !/\nend 2\n$/.test(files[STORE] || ''); ++i) {
      await sleep(100);
      files = await savedFiles(page);
    }
    if (files[STORE] === DAMAGED) fail('the repair never reached IndexedDB: the damaged store is still there');
    if (!/\nend 2\n$/.test(files[STORE] || '')) fail('IndexedDB holds no clean store: ' + JSON.stringify(files[STORE]));
    if (copies(files).length !== 1 || files[copies(files)[0]] !== DAMAGED)
      fail('IndexedDB does not hold the one copy of the damaged store: ' + JSON.stringify(copies(files)));

    s = await load(page, 'after the repair');
    if (s.params.coin !== 42 || s.params.bestScore !== 777)
      fail('after the repair the page shows coins ' + s.params.coin + ', best ' + s.params.bestScore);
    const again = page.rbConsole.filter((l) => l.includes('damaged'));
    if (again.length) fail('the second load repaired again:\n' + again.join('\n'));
    if (copies(await savedFiles(page)).length !== 1) fail('the second load kept another copy');
    web.expectNoPageErrors(page);
    log('saves repair: the damaged store was repaired once and the clean store reached IndexedDB');
  } finally {
    await close();
  }
}

web.run(main, 'saves repair test');
