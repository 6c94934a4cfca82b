// Runs inside the game's module before main(): saved progress and audio, set up for the browser.

// Saved progress lives in IndexedDB: the folder is mounted and read back before main() runs, so
// the first scene already sees the coins and settings saved by an earlier visit.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('rb-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('saves: reading saved progress from IndexedDB failed (' + err + '); starting without it');
    removeRunDependency('rb-saves');
  });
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
  if (seed !== null) Module.arguments = ['--seed', seed];
})();
