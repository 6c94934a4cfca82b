// Saved progress in the browser's IndexedDB as the page finds it:
//   - a record the page cannot load is set aside unchanged (never written over by the next save),
//     and the console names that record; an unrelated bad record leaves the progress loaded;
//   - one tab at a time owns the saves: a second tab says the game is open in another tab and
//     plays only when asked, after the first hands its saves over, so no tab's change is lost.
//   node saves_test.js BUILD_WEB_DIR [SHOT_DIR]
'use strict';
const web = require('./page');
const { fail, log, sleep, state, waitFor, tap } = web;

const ctx = web.open(process.argv[2]);

const PREFS = '/data/prefs.txt';
const PROGRESS = 'roadbrawl-prefs 1\ni adjflakjdfadfjs.best 777\ni adjflakjdfadfjs.coin 42\nend 2\n';
const FILE_MODE = 0o100644;

// Records as a page could have left them: [key, how the record is made in the page].
const CASES = [
  { name: 'contents that are an ArrayBuffer', bad: PREFS, record: 'arraybuffer' },
  { name: 'a link mode', bad: PREFS, record: 'link' },
  { name: 'no mode', bad: PREFS, record: 'nomode' },
  { name: 'a number as its time stamp', bad: PREFS, record: 'numbertime' },
  { name: 'an unrelated record with a link mode, progress fine', bad: '/data/notes', record: 'link' },
];

// A blank page of the game's origin, to reach its IndexedDB before the game runs.
async function blankPage(browser, url) {
  const page = await web.phonePage(browser);
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().endsWith('/blank')
    ? r.respond({ status: 200, contentType: 'text/html', body: '<!doctype html><title>blank</title>' })
    : r.continue()));
  await page.goto(url.replace('index.html', 'blank'));
  return page;
}

// In the page: the game's saves database emptied, then the given records written as IDBFS keeps them.
function plant(page, records) {
  return page.evaluate(async (records, progress, fileMode) => {
    const done = (req) => new Promise((ok, no) => { req.onsuccess = () => ok(req.result); req.onerror = () => no(req.error); });
    for (const name of ['/data', 'roadbrawl-set-aside']) await done(indexedDB.deleteDatabase(name));
    if (!records.length) return;
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    const db = await done(open);
    const tx = db.transaction(['FILE_DATA'], 'readwrite');
    for (const [key, kind] of records) {
      const bytes = new TextEncoder().encode(progress);
      const r = { timestamp: new Date(), mode: fileMode, contents: bytes };
      if (kind === 'arraybuffer') r.contents = bytes.buffer;
      if (kind === 'link') r.mode = 0o120777;
      if (kind === 'nomode') delete r.mode;
      if (kind === 'numbertime') r.timestamp = Date.now();
      tx.objectStore('FILE_DATA').put(r, key);
    }
    await new Promise((ok, no) => { tx.oncomplete = ok; tx.onerror = () => no(tx.error); });
    db.close();
  }, records, PROGRESS, FILE_MODE);
}

// In the page: what IndexedDB holds now, as {key: {mode, text}} for the saves and the set-aside records.
function stored(page) {
  return page.evaluate(async () => {
    const done = (req) => new Promise((ok, no) => { req.onsuccess = () => ok(req.result); req.onerror = () => no(req.error); });
    const out = {};
    for (const [name, storeName] of [['/data', 'FILE_DATA'], ['roadbrawl-set-aside', 'records']]) {
      const db = await done(indexedDB.open(name));
      if (!db.objectStoreNames.contains(storeName)) { db.close(); continue; }
      const store = db.transaction([storeName], 'readonly').objectStore(storeName);
      const keys = await done(store.getAllKeys());
      const values = await done(store.getAll());
      keys.forEach((k, i) => {
        const v = values[i] || {};
        const c = v.contents;
        const text = c instanceof ArrayBuffer || ArrayBuffer.isView(c) ? new TextDecoder().decode(c) : String(c);
        out[name + ' ' + k] = { mode: v.mode, text };
      });
      db.close();
    }
    return out;
  });
}

// A tab; without Web Locks when asked (as on a page served over plain http), so the tabs agree
// over their channel alone.
async function tab(browser, noLocks) {
  const page = await web.phonePage(browser);
  if (noLocks) await page.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));
  return page;
}

async function game(browser, url, noLocks = false) {
  const page = await tab(browser, noLocks);
  await web.homeMenu(page, url);
  return page;
}

async function unloadable(browser, url, c) {
  const blank = await blankPage(browser, url);
  const records = c.bad === PREFS ? [[PREFS, c.record]] : [[PREFS, 'good'], [c.bad, c.record]];
  await plant(blank, records);
  await blank.close();

  const page = await game(browser, url);
  const s = await state(page);
  const progressLoaded = s.params.coin === 42 && s.params.bestScore === 777;
  if (c.bad !== PREFS && !progressLoaded)
    fail(c.name + ': an unrelated bad record cost the progress: ' + JSON.stringify(s.params));

  // A save, then the set-aside record must still be there as it was.
  const sound0 = s.params.sound;
  await tap(page, 'soundBt');
  await waitFor(page, 'the sound setting to change', (x) => x.params.sound !== sound0);
  await sleep(500);
  const now = await stored(page);
  const aside = Object.keys(now).filter((k) => k.startsWith('roadbrawl-set-aside ' + c.bad + ' '));
  if (aside.length !== 1 || now[aside[0]].text !== PROGRESS)
    fail(c.name + ': the record that could not be loaded is not kept as it was: ' + JSON.stringify(now));
  if (c.bad !== PREFS && now['/data ' + c.bad]) fail(c.name + ': ' + c.bad + ' is still among the saves, to fail every load: ' + JSON.stringify(now));
  const prefs = now['/data ' + PREFS];
  if (!prefs || prefs.mode !== FILE_MODE || !/sound/.test(prefs.text)) fail(c.name + ': the save after it is ' + JSON.stringify(prefs));

  // The console names the record that failed, and only that one.
  const named = page.rbConsole.filter((l) => l.includes(c.bad + ' ') && /set aside/.test(l));
  if (named.length !== 1) fail(c.name + ': the console does not name ' + c.bad + ' as set aside:\n' + page.rbConsole.join('\n'));
  const aboutPrefs = page.rbConsole.filter((l) => /without (it|saved progress)/.test(l) || l.includes(PREFS));
  if (c.bad !== PREFS && aboutPrefs.length) fail(c.name + ': the console speaks of the progress, which loaded:\n' + aboutPrefs.join('\n'));
  await page.close();
  log('saves: ' + c.name + ': set aside and named');
}

// Tab A plays; tab B waits until asked, then gets A's change; tab C then gets both A's and B's.
async function twoTabs(browser, url, noLocks) {
  const blank = await blankPage(browser, url);
  await plant(blank, []);
  await blank.close();

  const a = await game(browser, url, noLocks);
  if (noLocks && await a.evaluate(() => navigator.locks !== undefined)) fail('the tab still has Web Locks');
  const b = await tab(browser, noLocks);
  await b.goto(url);
  await b.waitForFunction(() => { const e = document.getElementById('screen'); return e && !e.classList.contains('hidden'); }, { timeout: 30000 })
    .catch(() => fail('a second tab started the game over the first one\'s saves (no "open in another tab" screen)'));
  const text = await web.screenText(b);
  if (!/another tab/.test(text)) fail('the second tab says ' + JSON.stringify(text));
  if (await b.evaluate(() => window.rbFirstFrameMs !== undefined)) fail('the second tab runs the game meanwhile');

  await a.bringToFront();
  const sound0 = (await state(a)).params.sound;
  await tap(a, 'soundBt');
  await waitFor(a, 'tab A\'s sound setting', (x) => x.params.sound !== sound0);
  await sleep(500);

  await b.bringToFront();
  await b.click('#screenButton');
  await web.firstFrame(b);
  let s = await waitFor(b, 'the home menu in tab B', (x) => x !== null && x.scene === 0 && x.frame > 5);
  if (s.params.sound === sound0) fail('tab B did not get tab A\'s sound setting: ' + JSON.stringify(s.params));
  await a.waitForFunction(() => window.rbState() === null, { timeout: 10000 }).catch(() => fail('tab A still runs after handing over'));
  if (!/another tab/.test(await web.screenText(a))) fail('tab A does not say the game moved to another tab');
  await tap(b, 'tiltBt');
  await waitFor(b, 'tilt mode in tab B', (x) => x.params.controlType === 1);
  await sleep(500);

  const c = await tab(browser, noLocks);
  await c.goto(url);
  await c.waitForFunction(() => !document.getElementById('screen').classList.contains('hidden'), { timeout: 30000 });
  await c.click('#screenButton');
  await web.firstFrame(c);
  s = await waitFor(c, 'the home menu in tab C', (x) => x !== null && x.scene === 0 && x.frame > 5);
  if (s.params.sound === sound0 || s.params.controlType !== 1)
    fail('a third tab lost an update: sound ' + s.params.sound + ' (A set it from ' + sound0 + '), control ' + s.params.controlType);
  for (const p of [a, b, c]) {
    const refused = web.pageErrors(p);
    if (refused.length) fail('a tab reported errors:\n' + refused.join('\n'));
    await p.close();
  }
  log('saves: ' + (noLocks ? 'without Web Locks, ' : '') + 'a second tab waited for the saves and got every change');
}

async function main() {
  const { browser, url, close } = await web.start(ctx);
  try {
    for (const c of CASES) await unloadable(browser, url, c);
    for (const noLocks of [false, true]) await twoTabs(browser, url, noLocks);
  } finally {
    await close();
  }
}

web.run(main, 'saves test');
