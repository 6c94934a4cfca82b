// The longest frame in headless Chromium from the Start tap to the race's first frames, with the
// page's processor throttled as a slow phone's (4x by default). Frames are the gaps between
// animation callbacks, so a frame that takes longer than the display's 16.7 ms shows as a gap.
//
//   node bench/browser_race_load.js build-web [runs] [throttle] [--frames] [--profile FILE]
//
// Prints each run's longest frame and the median of them. The window ends at the first state read
// that shows the race (read every 50 ms), so it takes in the race's first frame and a few more.
// --frames prints every frame over 16.7 ms in the window. --profile records a CPU profile of the
// window (FILE.cpuprofile per run, for the browser's performance panel) and prints, for the longest
// busy stretches of the main thread, the functions they spent most time in (a wasm build linked
// with --profiling-funcs names the game's own functions).
'use strict';
const fs = require('fs');
const path = require('path');
const web = require(path.join(__dirname, '..', 'tests', 'web', 'page.js'));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The stretches of the profile with no idle sample in them, longest first, each with the time
// every function spent on the stack in it (its own and its callees').
function busyStretches(profile, count) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const idle = (id) => byId.get(id).callFrame.functionName === '(idle)';
  const stretches = [];
  let cur = null, t = profile.startTime;
  for (let i = 0; i < profile.samples.length; ++i) {
    const dt = profile.timeDeltas[i] || 0;
    t += dt;
    const id = profile.samples[i];
    if (idle(id)) { if (cur) { stretches.push(cur); cur = null; } continue; }
    if (!cur) cur = { start: t, ms: 0, funcs: new Map() };
    const step = (profile.timeDeltas[i + 1] || 0) / 1000;
    cur.ms += step;
    const seen = new Set();
    for (let n = id; n !== undefined; n = parent.get(n)) {
      const f = byId.get(n).callFrame;
      const name = (f.functionName || '(anonymous)') + (f.url ? ' ' + path.basename(f.url) : '');
      if (seen.has(name)) continue;
      seen.add(name);
      cur.funcs.set(name, (cur.funcs.get(name) || 0) + step);
    }
  }
  if (cur) stretches.push(cur);
  stretches.sort((a, b) => b.ms - a.ms);
  return stretches.slice(0, count).map((s) => ({
    at: (s.start - profile.startTime) / 1000, ms: s.ms,
    top: [...s.funcs.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25),
  }));
}

async function once(browser, url, throttle, profileFile) {
  const page = await web.phonePage(browser);
  await page.goto(url + '?seed=1');
  await web.firstFrame(page);
  await web.waitFor(page, 'the home menu', (s) => s.scene === 0 && web.active(s, 'startBt'));
  await sleep(2000);   // the home scene's own start-up work is over
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  if (profileFile) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  }
  await page.evaluate(() => {
    window.rbFrameTimes = [];
    const tick = () => { window.rbFrameTimes.push(performance.now()); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await sleep(500);
  const s = await web.waitFor(page, 'startBt', (x) => web.active(x, 'startBt'));
  const p = web.onScreen(page, web.node(s, 'startBt'));
  if (profileFile) await cdp.send('Profiler.start');
  const tapAt = await page.evaluate(() => performance.now());
  await page.touchscreen.tap(p.x, p.y);
  let raceAt = null;
  for (let i = 0; i < 400 && raceAt === null; ++i) {
    // The scene's index alone: the whole state object takes a slow phone tens of milliseconds to
    // build, which would land in the frames measured.
    // (A page built before rb_scene existed is read through its state object.)
    raceAt = await page.evaluate(() => ((Module._rb_scene ? Module._rb_scene() : window.rbState().scene) === 1 ? performance.now() : null));
    if (raceAt === null) await sleep(50);
  }
  if (raceAt === null) throw new Error('the race did not load within 20 s of the tap');
  const profile = profileFile ? (await cdp.send('Profiler.stop')).profile : null;
  const times = await page.evaluate(() => window.rbFrameTimes);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.close();
  let longest = 0;
  const long = [];
  for (let i = 1; i < times.length; ++i) {
    if (!(times[i] > tapAt && times[i - 1] < raceAt)) continue;
    const ms = times[i] - times[i - 1];
    longest = Math.max(longest, ms);
    if (ms > 16.7) long.push({ at: times[i - 1] - tapAt, ms });
  }
  return { longest, window: raceAt - tapAt, long, profile };
}

web.run(async () => {
  const args = process.argv.slice(2);
  const flag = (name) => { const i = args.indexOf(name); if (i < 0) return null; args.splice(i, 1); return true; };
  const value = (name) => { const i = args.indexOf(name); if (i < 0) return null; const v = args[i + 1]; args.splice(i, 2); return v; };
  const showFrames = flag('--frames'), profileBase = value('--profile');
  const ctx = web.open(args[0]);
  const runs = Number(args[1] || 5), throttle = Number(args[2] || 4);
  const { browser, url, close } = await web.start(ctx);
  const longest = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const file = profileBase ? profileBase + (runs > 1 ? '.' + (i + 1) : '') + '.cpuprofile' : null;
      const r = await once(browser, url, throttle, file);
      longest.push(r.longest);
      console.log('run ' + (i + 1) + ': longest frame ' + r.longest.toFixed(1) + ' ms in the ' + r.window.toFixed(0) + ' ms from the tap to the race');
      if (showFrames)
        for (const f of r.long) console.log('  frame at +' + f.at.toFixed(0) + ' ms: ' + f.ms.toFixed(1) + ' ms');
      if (r.profile) {
        fs.writeFileSync(file, JSON.stringify(r.profile));
        console.log('  profile: ' + file);
        for (const st of busyStretches(r.profile, 3)) {
          console.log('  busy ' + st.ms.toFixed(1) + ' ms at +' + st.at.toFixed(0) + ' ms of the profile:');
          for (const [name, ms] of st.top) console.log('    ' + ms.toFixed(1).padStart(7) + ' ms  ' + name);
        }
      }
    }
  } finally {
    await close();
  }
  longest.sort((a, b) => a - b);
  console.log('median longest frame at ' + throttle + 'x: ' + longest[Math.floor(longest.length / 2)].toFixed(1) + ' ms');
}, 'browser_race_load');
