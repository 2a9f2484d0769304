// Driving the browser build: Debian's chromium through playwright-core, the page served
// on the loopback address, the game's own file system read back through Module.FS.
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function Playwright() {
  const modules = process.env.SLINGFALL_PLAYWRIGHT;
  if (!modules) throw new Error('SLINGFALL_PLAYWRIGHT must name the folder that holds node_modules/playwright-core');
  return createRequire(path.join(path.resolve(modules), 'x.js'))('playwright-core');
}

// The network is closed on these machines: nothing in the browser may reach out.
export async function LaunchBrowser() {
  const { chromium } = Playwright();
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync',
                // WebGL on the CPU (there is no GPU here), asked for rather than fallen back to.
                '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // playwright gives every launch a fresh profile folder of its own.
  return chromium.launch({ executablePath: process.env.SLINGFALL_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// Opens the game with `args` (its command line) and `files` ({path: text}) written into
// its file system before it starts. Resolves once the page is loading.
export async function OpenGame(context, url, { args = [], files = {} } = {}) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { page.errors = (page.errors || []).concat(String(e)); });
  await page.addInitScript((files) => {
    window.gameEnd = undefined;
    window.Module = {
      preRun: [function () {
        for (const [file, text] of Object.entries(files)) {
          let at = '';
          for (const part of file.split('/').slice(1, -1)) {
            at += '/' + part;
            try { Module.FS.mkdir(at); } catch (e) { /* there already */ }
          }
          Module.FS.writeFile(file, text);
        }
      }],
      onFirstFrame: () => { window.firstFrameAt = performance.now(); },
      onGameEnd: (code) => { window.gameEnd = code; },
    };
  }, files);
  await page.goto(url + '?args=' + encodeURIComponent(args.join(' ')));
  return page;
}

// Waits for the run to end (a script, --frames) and returns its exit code.
export async function GameEnd(page, timeoutMs = 240000) {
  await page.waitForFunction(() => window.gameEnd !== undefined, null, { timeout: timeoutMs, polling: 100 });
  return page.evaluate(() => window.gameEnd);
}

export async function ReadText(page, file) {
  return page.evaluate((f) => {
    try { return Module.FS.readFile(f, { encoding: 'utf8' }); } catch (e) { return null; }
  }, file);
}

export async function ReadBytes(page, file) {
  const b64 = await page.evaluate((f) => {
    const bytes = Module.FS.readFile(f);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, file);
  return Buffer.from(b64, 'base64');
}

// Trace events of the page's trace file so far.
export async function TraceEvents(page, file) {
  const text = (await ReadText(page, file)) || '';
  return text.split('\n').filter((l) => l).map((l) => JSON.parse(l));
}

export function TempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `slingfall-web-${name}-`));
}

// The native binary headless: { code, trace (text), stderr }.
export function RunNative(binary, args, { traceFile } = {}) {
  const r = spawnSync(binary, args, { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
                                      timeout: 240000 });
  return { code: r.status, stderr: r.stderr, trace: traceFile && fs.existsSync(traceFile) ? fs.readFileSync(traceFile, 'utf8') : '' };
}

// Compares two PNG pictures in the browser's own decoder. Returns { width, height,
// meanDiff (0..255, over every channel), farShare (pixels off by more than `far` in a
// channel, as a share of all) } or { sizeMismatch }.
export async function ComparePictures(context, pngA, pngB, far = 48) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ({ a, b, far }) => {
      async function pixels(b64) {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, c.width, c.height);
      }
      const pa = await pixels(a), pb = await pixels(b);
      if (pa.width !== pb.width || pa.height !== pb.height)
        return { sizeMismatch: `${pa.width}x${pa.height} against ${pb.width}x${pb.height}` };
      let sum = 0, farCount = 0;
      for (let i = 0; i < pa.data.length; i += 4) {
        let worst = 0;
        for (let k = 0; k < 3; ++k) {
          const d = Math.abs(pa.data[i + k] - pb.data[i + k]);
          sum += d;
          if (d > worst) worst = d;
        }
        if (worst > far) ++farCount;
      }
      const n = pa.width * pa.height;
      return { width: pa.width, height: pa.height, meanDiff: sum / (3 * n), farShare: farCount / n };
    }, { a: pngA.toString('base64'), b: pngB.toString('base64'), far });
  } finally {
    await page.close();
  }
}

// Waits until `probe` (async) returns a truthy value; returns it, or throws after `timeoutMs`.
export async function Until(what, probe, timeoutMs = 30000, stepMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

// Where the bird waiting on the slingshot is on the canvas (the rightmost bird), once it
// stands still there.
export async function ReadyBird(page, timeoutMs = 30000) {
  let last = null;
  return Until('a bird waiting on the slingshot', async () => {
    const points = JSON.parse(await page.evaluate(() => Module.ccall('SlingfallScreenPoints', 'string', ['string'], ['Bird'])));
    const p = points.sort((a, b) => b[0] - a[0])[0];
    const still = p && last && Math.abs(p[0] - last[0]) < 0.5 && Math.abs(p[1] - last[1]) < 0.5;
    last = p;
    return still ? p : null;
  }, timeoutMs, 250);
}

// A real mouse drag from the bird back and down, held a moment, released.
export async function PullAndRelease(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let k = 1; k <= 20; ++k) {
    await page.mouse.move(x - 6 * k, y + 2 * k);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(300);
  await page.mouse.up();
}
