// Runs inside the game's module before main(): the web build id of this js, and the deployment's
// settings read from settings.json beside index.html.

// Stamped by the build (tools/package_web.py); the wasm carries the same one (rb_web_build).
Module.rbWebBuild = 'rb-web-build:0000000000000000'.split(':')[1];

// settings.json holds the same keys as the driver's --config file (assets/config.json's); the game
// checks and applies it at start (WebMain.cpp). No file, or none reachable, is the shipped settings.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('rb-settings');
  fetch('settings.json', { cache: 'no-cache' }).then(function (response) {
    if (response.status === 404) return null;
    if (!response.ok) throw new Error('the server answered ' + response.status);
    return response.text();
  }).then(function (text) {
    if (text !== null) FS.writeFile('/settings.json', text);
  }).catch(function (e) {
    console.log('settings.json could not be read (' + e.message + '); playing with the shipped settings');
  }).then(function () {
    removeRunDependency('rb-settings');
  });
});
