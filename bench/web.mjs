// Figures of the browser build, in headless chromium, printed as tab-separated rows
// (figure, value, goal, pass|miss) for bench/run:
//   node bench/web.mjs WEB_BUILD_DIR
// needs SLINGFALL_PLAYWRIGHT (the folder holding node_modules/playwright-core).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { Serve } from '../tools/web/serve.mjs';
import { LaunchBrowser, OpenGame, PullAndRelease, ReadyBird, TraceEvents, Until } from '../tests/web/page.mjs';

const webDir = process.argv[2] || 'build-web';
const rows = [];
const row = (figure, value, goal, pass) => rows.push([figure, value, goal, pass === undefined ? '-' : pass ? 'pass' : 'miss']);

// What a visitor downloads, each file gzip-compressed as a web server would send it.
const files = ['index.html', 'slingfall.js', 'slingfall.wasm', 'slingfall.data'];
let gz = 0, raw = 0;
const parts = [];
for (const f of files) {
  const bytes = fs.readFileSync(path.join(webDir, f));
  const z = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += z;
  parts.push(`${f.replace('slingfall.', '')} ${(z / 1e6).toFixed(2)}`);
}
row('web: download, gzip', `${(gz / 1e6).toFixed(2)} MB (${(raw / 1e6).toFixed(2)} MB raw; ${parts.join(', ')})`, '<= 6 MB',
    gz <= 6e6);

const { server, url } = await Serve(webDir, 0);
const browser = await LaunchBrowser();
const viewport = { width: 1280, height: 720 };

// Animation frames the page gets in `ms` while the game runs (the game draws one per
// animation frame, so this is its frame rate as the player sees it).
const framesPerSecond = (page, ms) => page.evaluate((ms) => new Promise((resolve) => {
  let n = 0;
  const t0 = performance.now();
  const step = (t) => {
    ++n;
    if (t - t0 < ms) requestAnimationFrame(step);
    else resolve((1000 * (n - 1)) / (t - t0));
  };
  requestAnimationFrame(step);
}), ms);

try {
  // Baseline: the same browser's frame rate on an empty page.
  let context = await browser.newContext({ viewport });
  const blank = await context.newPage();
  await blank.setContent('<body style="margin:0"></body>');
  const idle = await framesPerSecond(blank, 3000);
  await context.close();

  // A level in flight: the first bird launched by a real drag, then three seconds of
  // flight, collapse and debris.
  context = await browser.newContext({ viewport });
  const trace = '/tmp/bench.jsonl';
  let page = await OpenGame(context, url, { args: ['--level', '0', '0', '--seed', '7', '--trace', trace] });
  await Until('the level', async () => (await TraceEvents(page, trace)).some((e) => e.event === 'level'), 60000);
  const [x, y] = await ReadyBird(page);
  await PullAndRelease(page, x, y);
  await Until('a launch', async () => (await TraceEvents(page, trace)).some((e) => e.event === 'launch'), 10000);
  // The game's own share of each frame, timed around the browser's calls of its loop;
  // the rest is the browser's drawing (on the CPU here: there is no GPU).
  await page.evaluate(() => {
    window.work = [];
    let t0 = 0;
    Module.preMainLoop = () => { t0 = performance.now(); };
    Module.postMainLoop = () => { window.work.push(performance.now() - t0); };
  });
  const fps = await framesPerSecond(page, 3000);
  const work = await page.evaluate(() => window.work);
  row('web: frame rate, level 0-0 in flight, 1280x720 (an empty page\'s rate)',
      `${fps.toFixed(1)} fps (${idle.toFixed(1)}; ${(fps / idle).toFixed(2)}x)`, '>= 0.9x', fps / idle >= 0.9);
  const mean = work.reduce((a, b) => a + b, 0) / Math.max(1, work.length);
  const worst = Math.max(0, ...work);
  row('web: the game\'s work per frame in flight (worst; of a 60 Hz frame\'s 16.7 ms)',
      `${mean.toFixed(1)} ms (${worst.toFixed(1)} ms)`, '<= 8 ms', mean <= 8);
  await context.close();

  // Page load to the first home frame: the trace file is read on every animation frame
  // until the home panel shows.
  context = await browser.newContext({ viewport });
  await context.addInitScript((trace) => {
    const look = () => {
      try {
        if (window.Module && Module.FS && Module.FS.readFile(trace, { encoding: 'utf8' }).includes('"HomePanel"')) {
          window.homeAt = performance.now();
          return;
        }
      } catch (e) { /* no trace yet */ }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }, trace);
  page = await OpenGame(context, url, { args: ['--trace', trace] });
  await page.waitForFunction(() => window.homeAt !== undefined, null, { timeout: 60000 });
  const t = await page.evaluate(() => ({ first: window.firstFrameAt, home: window.homeAt }));
  row('web: page load to the first home frame (to the first frame; the splash holds 2 s)',
      `${(t.home / 1000).toFixed(2)} s (${(t.first / 1000).toFixed(2)} s)`, '<= 3.5 s', t.home <= 3500);
  await context.close();
} finally {
  await browser.close();
  server.close();
}
for (const r of rows) console.log(r.join('\t'));
