// The browser build played in a real browser (Debian's chromium, headless):
//   node tests/web/browser_tests.mjs WEB_BUILD_DIR NATIVE_BINARY [TEST...]
// needs SLINGFALL_PLAYWRIGHT (the folder holding node_modules/playwright-core).
//   trace     the script mode in the page writes the native binary's trace, line for line
//   drag      a real mouse drag on the canvas launches a bird
//   touch     real touches: two fingers apart zoom in, one finger pulls and launches;
//             the back key pauses
//   pictures  home and a level drawn in the page look as the native pictures do
//   progress  progress survives a reload; a damaged stored file still gives a working game
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Serve } from '../../tools/web/serve.mjs';
import { ComparePictures, GameEnd, LaunchBrowser, OpenGame, PullAndRelease, ReadBytes, ReadText, ReadyBird, RunNative,
         TempDir, TraceEvents, Until } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtures = path.join(here, '..', 'fixtures');
const [webDir, native, ...only] = process.argv.slice(2);
if (!webDir || !native) {
  console.error('usage: node tests/web/browser_tests.mjs WEB_BUILD_DIR NATIVE_BINARY [TEST...]');
  process.exit(2);
}
// The store's folder in the page: SDL's user folder for the game.
const kPrefFolder = '/libsdl/Slingfall/Slingfall';
const kSize = ['--size', '1280x720'];

function Check(ok, message) {
  if (!ok) throw new Error(message);
}

// The first level of map 0 played from start-up through the menus to its cleared
// screen: the opening of the maintained map-0 script, up to where it moves on.
function ClearFirstLevelScript() {
  const lines = fs.readFileSync(path.join(fixtures, 'screens', 'clear_map0.txt'), 'utf8').split('\n');
  const next = lines.findIndex((l) => l.trim().startsWith('click @LevelCompleteScript.Next'));
  Check(next > 0, 'clear_map0.txt no longer moves on to a next level');
  return lines.slice(0, next).join('\n') + '\n';
}

function FirstDifference(a, b) {
  const la = a.split('\n'), lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); ++i)
    if (la[i] !== lb[i]) return `line ${i + 1}:\n  native: ${la[i]}\n  page:   ${lb[i]}`;
  return null;
}

// Runs `script` natively and in the page (headless, same seed, same paths) and returns
// both traces.
async function BothTraces(browser, url, name, script) {
  const dir = TempDir(name);
  const files = { script: path.join(dir, 'script.txt'), trace: path.join(dir, 'trace.jsonl'), data: path.join(dir, 'data') };
  fs.writeFileSync(files.script, script);
  const args = ['--headless', '--seed', '7', ...kSize, '--script', files.script, '--trace', files.trace, '--data-dir', files.data];
  const n = RunNative(native, args, { traceFile: files.trace });
  Check(n.code === 0, `${name}: the native run failed (${n.code}): ${n.stderr}`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const page = await OpenGame(context, url, { args, files: { [files.script]: script } });
    const code = await GameEnd(page);
    Check(code === 0, `${name}: the run in the page ended with ${code}`);
    return { native: n.trace, page: await ReadText(page, files.trace), dir };
  } finally {
    await context.close();
  }
}

// A file as IndexedDB holds it for the page's file system (one database per mounted
// folder, one record per path).
function StoredInBrowser(page, folder, file) {
  return page.evaluate(({ folder, file }) => new Promise((resolve) => {
    const open = indexedDB.open(folder);
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      try {
        const get = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(file);
        get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
        get.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    };
  }), { folder, file });
}

const tests = {
  async trace(browser, url) {
    const cases = [
      { name: 'cleared', script: ClearFirstLevelScript(), expect: (t) => t.includes('"cleared"') },
      { name: 'continue', script: fs.readFileSync(path.join(fixtures, 'ads', 'lose_then_continue.txt'), 'utf8'),
        expect: (t) => t.includes('"continue"') && t.includes('"failed"') },
    ];
    for (const c of cases) {
      const t = await BothTraces(browser, url, c.name, c.script);
      Check(c.expect(t.native), `${c.name}: the native trace lacks its outcome; the script no longer plays as meant`);
      const diff = FirstDifference(t.native, t.page || '');
      Check(!diff, `${c.name}: the page's trace differs from the native one at ${diff}`);
      console.log(`  ${c.name}: ${t.native.split('\n').length - 1} trace lines, identical`);
    }
  },

  async drag(browser, url) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    try {
      const trace = '/tmp/live.jsonl';
      const page = await OpenGame(context, url, { args: ['--level', '0', '0', '--seed', '7', '--trace', trace] });
      await Until('the level', async () => (await TraceEvents(page, trace)).some((e) => e.event === 'level'), 60000);
      const [x, y] = await ReadyBird(page);
      await PullAndRelease(page, x, y);
      const launch = await Until('a launch', async () => (await TraceEvents(page, trace)).find((e) => e.event === 'launch'), 10000);
      // Pulled back and down, the bird flies forward and up.
      Check(launch.impulse[0] > 0 && launch.impulse[1] > 0, `the launch went the wrong way: ${JSON.stringify(launch)}`);
      Check(!page.errors, `the page reported errors: ${page.errors}`);
      console.log(`  a drag from (${x.toFixed(0)}, ${y.toFixed(0)}) launched ${launch.object}, impulse ${launch.impulse.map((v) => v.toFixed(2))}`);
    } finally {
      await context.close();
    }
  },

  async touch(browser, url) {
    // A phone: real touch points (the browser's touch events), one finger, then two.
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    try {
      const trace = '/tmp/touch.jsonl';
      const page = await OpenGame(context, url, { args: ['--level', '0', '0', '--seed', '7', '--trace', trace] });
      await Until('the level', async () => (await TraceEvents(page, trace)).some((e) => e.event === 'level'), 60000);
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
      const birds = async () => JSON.parse(await page.evaluate(() => Module.ccall('SlingfallScreenPoints', 'string', ['string'], ['Bird'])));
      const spread = (points) => Math.max(...points.map((p) => p[0])) - Math.min(...points.map((p) => p[0]));

      // Two fingers moving apart about the middle zoom in: the waiting birds spread out.
      const [x, y] = await ReadyBird(page);
      // The opening view may still be gliding in: a pinch is told only once the view holds
      // still for a second, before it and after it.
      const settledSpread = () => Until('the view to hold still', async () => {
        const a = spread(await birds());
        await page.waitForTimeout(1000);
        const b = spread(await birds());
        return Math.abs(a - b) < 0.5 ? b : null;
      }, 20000, 0);
      const before = await settledSpread();
      await touch('touchStart', [[540, 360], [740, 360]]);
      for (let k = 1; k <= 15; ++k) {
        await touch('touchMove', [[540 - 12 * k, 360], [740 + 12 * k, 360]]);
        await page.waitForTimeout(16);
      }
      await touch('touchEnd', []);
      const after = await settledSpread();
      Check(after > before * 1.1, `a pinch apart did not zoom in: the birds spread ${before.toFixed(1)} px, then ${after.toFixed(1)} px`);

      // One finger on the bird, pulled back and let go: the bird flies.
      const [bx, by] = await ReadyBird(page);
      await touch('touchStart', [[bx, by]]);
      for (let k = 1; k <= 20; ++k) {
        await touch('touchMove', [[bx - 6 * k, by + 2 * k]]);
        await page.waitForTimeout(16);
      }
      await page.waitForTimeout(300);
      await touch('touchEnd', []);
      const launch = await Until('a launch', async () => (await TraceEvents(page, trace)).find((e) => e.event === 'launch'), 10000);
      Check(launch.impulse[0] > 0 && launch.impulse[1] > 0, `the launch went the wrong way: ${JSON.stringify(launch)}`);

      // The phone's back key (a step back in the page's history) pauses, as Escape does.
      const paused = (events) => events.some((e) => e.event === 'active' && e.object === 'PausePanel' && e.active);
      Check(!paused(await TraceEvents(page, trace)), 'the level was paused before the back key');
      await page.goBack();
      await Until('the pause screen after the back key', async () => paused(await TraceEvents(page, trace)), 5000);
      Check(page.url().startsWith(url), `the back key left the game for ${page.url()}`);
      console.log(`  pinch: birds spread ${before.toFixed(0)} -> ${after.toFixed(0)} px; a finger pulled from (${bx.toFixed(0)}, ${by.toFixed(0)}) launched ${launch.object}` +
                  ` (first seen at ${x.toFixed(0)}, ${y.toFixed(0)})`);
    } finally {
      await context.close();
    }
  },

  async pictures(browser, url) {
    const dir = TempDir('pictures');
    const shots = { home: path.join(dir, 'home.png'), level: path.join(dir, 'level.png') };
    const script = `wait 5\nscreenshot ${shots.home}\nlevel 0 0\nwait 3\nscreenshot ${shots.level}\n`;
    const scriptFile = path.join(dir, 'script.txt');
    fs.writeFileSync(scriptFile, script);
    const args = ['--seed', '7', ...kSize, '--script', scriptFile, '--data-dir', path.join(dir, 'data')];
    const n = RunNative(native, ['--headless', ...args]);
    Check(n.code === 0, `the native run failed (${n.code}): ${n.stderr}`);
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    try {
      // Not headless in the page: the pictures come from the browser's own drawing.
      const page = await OpenGame(context, url, { args, files: { [scriptFile]: script } });
      const code = await GameEnd(page);
      Check(code === 0, `the run in the page ended with ${code}`);
      const pictures = {};
      for (const [name, file] of Object.entries(shots)) pictures[name] = { native: fs.readFileSync(file), page: await ReadBytes(page, file) };
      // The measure tells pictures apart: home against the level is far off.
      const apart = await ComparePictures(context, pictures.home.native, pictures.level.native);
      Check(apart.farShare > 0.05, `home and level pictures look alike (${JSON.stringify(apart)}): the measure is blind`);
      for (const [name, p] of Object.entries(pictures)) {
        fs.writeFileSync(path.join(dir, `${name}-page.png`), p.page);
        const d = await ComparePictures(context, p.native, p.page);
        Check(!d.sizeMismatch, `${name}: the page's picture is ${d.sizeMismatch}`);
        console.log(`  ${name}: mean difference ${d.meanDiff.toFixed(2)} of 255, ${(100 * d.farShare).toFixed(2)}% of pixels far off`);
        // Backdrops wider than the texture cap are drawn scaled without smoothing; WebGL and the
        // software renderer pick neighbouring source pixels along fine detail (flowers, the grass
        // edge), about 1.2 % of a meadow level. A real fault (a missing or moved sprite, a wrong
        // colour) is far beyond both limits.
        Check(d.meanDiff < 3 && d.farShare < 0.025, `${name}: the page's picture differs from the native one (${dir})`);
      }
    } finally {
      await context.close();
    }
  },

  async progress(browser, url) {
    const dir = TempDir('progress');
    const scriptFile = path.join(dir, 'script.txt');
    const trace = path.join(dir, 'trace.jsonl');
    // Into level 1 of map 0 through the menus: only possible once level 0 is cleared.
    const intoSecond = 'play 0 1 hard\nuntil level 5\n';
    const open = async (context, script) => {
      const page = await OpenGame(context, url, { args: ['--headless', '--seed', '7', ...kSize, '--script', scriptFile, '--trace', trace],
                                                  files: { [scriptFile]: script } });
      return { page, code: await GameEnd(page) };
    };
    const storedFile = `${kPrefFolder}/progress.json`;
    const synced = (page) => page.waitForFunction(() => Module.slingfallStorageBusy && !Module.slingfallStorageBusy(), null,
                                                  { timeout: 20000 });

    // A first visit cannot go straight into level 1.
    const fresh = await browser.newContext();
    try {
      const first = await open(fresh, intoSecond);
      Check(first.code !== 0, 'level 1 opened on a first visit: the check below would prove nothing');
    } finally {
      await fresh.close();
    }

    const context = await browser.newContext();
    try {
      // Clear level 0, then reload the page: level 1 opens.
      let { page, code } = await open(context, ClearFirstLevelScript());
      Check(code === 0, `clearing level 0 in the page failed (${code})`);
      await synced(page);
      const saved = await ReadText(page, storedFile);
      Check(saved, `no ${storedFile} after a cleared level`);
      // In the browser's storage itself, while the page is still open (a phone may end a
      // page without telling it): the save wrote it there.
      const stored = await StoredInBrowser(page, kPrefFolder, storedFile);
      Check(stored === saved, `the browser's storage holds ${stored} instead of the saved ${saved}`);
      await page.close();
      ({ page, code } = await open(context, intoSecond));
      Check(code === 0, 'after a reload, level 1 did not open: the cleared level was not kept');
      console.log('  level 0 cleared, page reloaded, level 1 opens');

      // Damage the stored file, reload: the game starts and plays, the file is kept aside.
      await page.evaluate((f) => { Module.FS.writeFile(f, '{"K_Starrr0": 3, "trunc'); Module.slingfallSyncStorage(); }, storedFile);
      await synced(page);
      await page.close();
      ({ page, code } = await open(context, 'wait 3\nplay 0 0 hard\nshoot -0.9 -0.35\nuntil launch 10\n'));
      Check(code === 0, `with a damaged stored file the game did not play (${code})`);
      const kept = await page.evaluate((d) => Module.FS.readdir(d).filter((f) => f.includes('damaged')), kPrefFolder);
      Check(kept.length > 0, 'the damaged file was not kept aside');
      const events = await TraceEvents(page, trace);
      Check(events.some((e) => e.event === 'launch'), 'no launch after starting on a damaged store');
      console.log(`  damaged store: the game played, the file kept as ${kept.join(', ')}`);
      await page.close();
    } finally {
      await context.close();
    }
  },
};

const names = only.length ? only : Object.keys(tests);
const { server, url } = await Serve(webDir, 0);
const browser = await LaunchBrowser();
let failed = 0;
for (const name of names) {
  if (!tests[name]) {
    console.error(`unknown test ${name}`);
    failed++;
    continue;
  }
  const t0 = Date.now();
  try {
    await tests[name](browser, url);
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
await browser.close();
server.close();
process.exit(failed ? 1 : 0);
