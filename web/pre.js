// Runs inside the game's module before main(): saved progress and audio, set up for the browser.

// Saved progress lives in IndexedDB: the folder is mounted and read back before main() runs, so
// the first scene already sees the coins and settings saved by an earlier visit. One tab at a time
// owns the saves (a Web Lock, else a BroadcastChannel); a second tab waits behind the page's
// "open in another tab" screen until the player asks to play there, and the first tab then hands
// them over.
Module.preRun = Module.preRun || [];
// The game's own entry points for the page (exported by the browser build's main). A game
// started afresh makes its own AudioContext; the ended games' ones are closed.
Module.rbPlayAgain = function () {
  var old = (Module.rbAudioContexts || []).splice(0);
  _rb_play_again();
  old.forEach(function (c) { c.close().catch(function () {}); });
};
Module.rbEndGame = function () { _rb_end_game(); };
Module.preRun.push(function () {
  var DIR = '/data';
  var LOCK = 'roadbrawl-saves';
  // Records the page cannot load are moved here, untouched, so no later save writes over them.
  var ASIDE_DB = 'roadbrawl-set-aside', ASIDE_STORE = 'records';
  var owner = false;       // this tab writes the saves
  var off = '';            // why nothing is written to IndexedDB in this visit ('' while saves work)
  var release = null;      // lets go of the lock this tab holds
  var syncing = 0, afterSync = [];
  var started = false;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;

  FS.mkdir(DIR);
  FS.mount(IDBFS, {}, DIR);
  addRunDependency('rb-saves');
  takeSaves();

  // What IDBFS can load: a string key inside the folder, a Date timestamp, a file mode with bytes
  // or a folder mode. Anything else fails the whole load, and the first save would then write over
  // it; the answer is why a record cannot be loaded, or '' when it can.
  function unloadable(key, record) {
    if (typeof key !== 'string' || key.indexOf(DIR + '/') !== 0 || /(^|\/)\.\.?(\/|$)/.test(key.slice(DIR.length + 1)))
      return 'its key is not a path inside ' + DIR;
    if (!record || typeof record !== 'object') return 'it is not a saved file';
    if (!(record.timestamp instanceof Date) || isNaN(record.timestamp.getTime())) return 'it has no valid time stamp';
    if (typeof record.mode !== 'number') return 'it has no file mode';
    if (FS.isDir(record.mode)) return '';
    if (!FS.isFile(record.mode)) return 'its mode ' + record.mode.toString(8) + ' is not a file or a folder (a link?)';
    if (!ArrayBuffer.isView(record.contents)) return 'its contents are ' + Object.prototype.toString.call(record.contents) + ', not bytes';
    return '';
  }

  // Moves every record that cannot be loaded to the set-aside database (copy first, then delete),
  // naming each one in the console. done(error) gets an error when a record could not be moved.
  function setAsideUnloadable(done) {
    IDBFS.getDB(DIR, function (err, db) {
      if (err) return done(err);
      var bad = [];
      var read;
      try { read = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).openCursor(); } catch (e) { return done(e); }
      read.onerror = function (e) { e.preventDefault(); done(read.error); };
      read.onsuccess = function () {
        var cursor = read.result;
        if (cursor) {
          var why = unloadable(cursor.primaryKey, cursor.value);
          if (why) bad.push({ key: cursor.primaryKey, value: cursor.value, why: why });
          cursor.continue();
          return;
        }
        moveAside(db, bad, done);
      };
    });
  }

  function moveAside(db, bad, done) {
    if (!bad.length) return done(null);
    var item = bad.shift();
    var asideKey = String(item.key) + ' ' + new Date().toISOString();
    var open = indexedDB.open(ASIDE_DB, 1);
    open.onupgradeneeded = function () { open.result.createObjectStore(ASIDE_STORE); };
    open.onerror = function (e) { e.preventDefault(); done(open.error); };
    open.onsuccess = function () {
      var aside = open.result;
      var put = aside.transaction([ASIDE_STORE], 'readwrite');
      put.objectStore(ASIDE_STORE).put(item.value, asideKey);
      put.onerror = function (e) { e.preventDefault(); aside.close(); done(put.error); };
      put.oncomplete = function () {
        aside.close();
        var del = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        del.objectStore(IDBFS.DB_STORE_NAME).delete(item.key);
        del.onerror = function (e) { e.preventDefault(); done(del.error); };
        del.oncomplete = function () {
          console.error('saves: the saved record ' + String(item.key) + ' in IndexedDB cannot be loaded (' + item.why +
                        '); it is set aside unchanged in the IndexedDB database "' + ASIDE_DB + '" under "' + asideKey + '"' +
                        (item.key === DIR + '/prefs.txt' ? ', and the game starts without saved progress' : ''));
          moveAside(db, bad, done);
        };
      };
    };
  }

  // Reads the saves into the folder: unloadable records set aside first; if anything still fails,
  // saves are off for this visit so that nothing in IndexedDB is written over.
  function load(then) {
    setAsideUnloadable(function (err) {
      if (err) return savesOff('the saved records in IndexedDB could not be checked or set aside (' + err + ')', then);
      FS.syncfs(true, function (err2) {
        if (err2) return savesOff('reading saved progress from IndexedDB failed (' + err2 + ')', then);
        then();
      });
    });
  }

  function savesOff(why, then) {
    off = why;
    console.error('saves: ' + why + '; saves are off until the page is reloaded, so what IndexedDB holds is kept as it is');
    then();
  }

  // The game's store calls this after each write: the folder is copied to IndexedDB, unless this
  // tab has handed the saves to another one or saves are off.
  Module.rbSyncSaves = function () {
    if (!owner || off) return;
    syncing++;
    FS.syncfs(false, function (err) {
      if (err) console.error('saves: writing to IndexedDB failed (' + err + '); progress since the last save may be lost on reload');
      if (--syncing === 0) afterSync.splice(0).forEach(function (f) { f(); });
    });
  };

  // The game starts (the first time) or starts afresh (after handing the saves back and forth).
  function play() {
    if (!started) {
      started = true;
      removeRunDependency('rb-saves');
    } else {
      Module.rbPlayAgain();
    }
  }

  function own() {
    owner = true;
    load(play);
    return new Promise(function (resolve) { release = resolve; });
  }

  // This tab no longer owns the saves: the game stops, and the page offers to play here again.
  function lost() {
    if (!owner) return;
    owner = false;
    release = null;
    if (Module.rbEndGame) Module.rbEndGame();
    otherTab();
  }

  function otherTab() {
    if (Module.onSavesInOtherTab) Module.onSavesInOtherTab(playHere);
  }

  function takeSaves() {
    if (navigator.locks) {
      // A reload's own earlier page may still hold the lock for a moment: wait a little first.
      requestLock(1500, otherTab);
    } else if (channel) {
      askChannel(otherTab, own);
    } else {
      console.log('saves: this browser cannot tell the game\'s tabs apart; a second tab may write over this one\'s saves');
      own();
    }
  }

  // "Play here": the owning tab is asked to stop and let go; when it does not within a few
  // seconds (a frozen tab), the saves are taken from it.
  function playHere() {
    if (channel) channel.postMessage('hand-over');
    if (navigator.locks) requestLock(5000, function () { navigator.locks.request(LOCK, { steal: true }, own).catch(lost); });
    else if (channel) waitForRelease(5000);
    else own();
  }

  // Waits for the lock; when it is not granted within ms, the wait is dropped and otherwise() runs.
  function requestLock(ms, otherwise) {
    var waiting = new AbortController(), granted = false, gaveUp = false;
    navigator.locks.request(LOCK, { signal: waiting.signal }, function () { granted = true; return own(); })
      .catch(function () { if (!gaveUp) lost(); });
    setTimeout(function () {
      if (granted) return;
      gaveUp = true;
      waiting.abort();
      otherwise();
    }, ms);
  }

  // Without Web Locks (a page served over plain http from another machine) the tabs agree over
  // the channel: a starting tab asks, the owner answers, and no answer means no owner.
  function askChannel(owned, free) {
    var answered = false;
    var listen = function (e) { if (e.data === 'owned') answered = true; };
    channel.addEventListener('message', listen);
    channel.postMessage('who-owns');
    setTimeout(function () {
      channel.removeEventListener('message', listen);
      if (answered) owned(); else free();
    }, 500);
  }

  function waitForRelease(ms) {
    var done = false;
    var take = function () {
      if (done) return;
      done = true;
      channel.removeEventListener('message', listen);
      own();
    };
    var listen = function (e) { if (e.data === 'released') take(); };
    channel.addEventListener('message', listen);
    setTimeout(take, ms);
  }

  if (channel) channel.onmessage = function (e) {
    if (!owner) return;
    if (e.data === 'who-owns') channel.postMessage('owned');
    if (e.data !== 'hand-over') return;
    var letGo = release;
    lost();
    // A write still on its way to IndexedDB ends before the other tab reads.
    var done = function () {
      if (letGo) letGo();
      channel.postMessage('released');
    };
    if (syncing) afterSync.push(done); else done();
  };
});

// Phones keep Web Audio suspended until a tap: remember every AudioContext the sound device
// makes, so the first tap or click can resume them (see the backend's user-gesture handler).
(function () {
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  Module.rbAudioContexts = [];
  var Tracked = function (options) {
    var context = new Base(options);
    Module.rbAudioContexts.push(context);
    return context;
  };
  Tracked.prototype = Base.prototype;
  window.AudioContext = Tracked;
  if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
})();

// Each page load meets fresh traffic and the console names its seed ("seed N"); ?seed=N in the
// page's address plays that traffic again.
(function () {
  var seed = new URLSearchParams(window.location.search).get('seed');
  Module.arguments = Module.rbArt ? ['--art', Module.rbArt] : [];
  if (seed !== null) Module.arguments.push('--seed', seed);
})();
