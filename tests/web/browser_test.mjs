// Plays the browser build in headless Chromium, as a phone player would:
// touches claim the start-up reward and choose level 1, the autopilot drives
// it to the end, and the report the page prints must say "complete" with 600
// cash saved (and 10 more for each coin the car drove through). A second load in the same browser profile must find that cash
// again (it lives in IndexedDB), and so must a third whose localStorage lost
// the marker that says saves exist. A new player's page must also show the
// menu on Chromium's virtual clock, which never waits for IndexedDB.
// Screenshots of the menu and the level go to --out for a person to look at.
// Then what a phone meets around the game (phone_cases.mjs), which also
// prints the download sizes, load times and frame time it measured.
//
//   node --experimental-websocket tests/web/browser_test.mjs [--www DIR] [--out DIR] [--break NAME] [--phone-only [--case PART_OF_NAME]]
//
// --break NAME breaks one mechanism from the outside (phone_cases.mjs,
// SABOTAGE) and passes only if the cases catch it.
//
// Exit 0 passed, 1 failed, 77 skipped (no web build here, or no Chromium).
import { execFile, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Browser, chromiumArgs, removeProfile, serveWeb, sleep, waitFor } from './cdp.mjs';
import * as phone from './phone_cases.mjs';
import { coarseColours, decodePng } from './png.mjs';

const WIDTH = phone.PHONE.width, HEIGHT = phone.PHONE.height;  // a phone held sideways, in CSS pixels
const ATTEMPT_SECONDS = 300;                // one load-play-reload round
const here = dirname(fileURLToPath(import.meta.url));

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const www = resolve(option('--www', join(here, '../../build/web/www')));
const out = resolve(option('--out', join(www, '../test-output')));

function skip(why) {
  console.log(`web browser test skipped: ${why}`);
  process.exit(77);
}
const broken = option('--break', '');
const phoneOnly = process.argv.includes('--phone-only');  // skips the autopilot's level 1
if (broken && !(broken in phone.SABOTAGE)) { console.log(`--break takes one of ${Object.keys(phone.SABOTAGE).join(', ')}`); process.exit(2); }
if (!existsSync(join(www, 'index.html')) || !readdirSync(www).some((f) => /^curbside\.[0-9a-f]+\.wasm$/.test(f)))
  skip(`no browser build in ${www} (scripts/build-web.sh makes one)`);
if (typeof WebSocket === 'undefined') skip('this node has no WebSocket (run it with --experimental-websocket)');
try { execFileSync('chromium', ['--version'], { stdio: 'ignore' }); } catch { skip('no chromium on PATH'); }

class Timeout extends Error {}

/** Resolves with `promise`, or rejects with a Timeout after `seconds`. */
function within(seconds, what, promise) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Timeout(`${what} took longer than ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function openPage(browser, url, log, firstScript = null) {
  const page = browser.page;
  page.on('Runtime.consoleAPICalled', (e) => log.push(e.args.map((a) => a.value ?? a.description).join(' ')));
  page.on('Runtime.exceptionThrown', (e) => log.push('exception: ' + (e.exceptionDetails.exception?.description || e.exceptionDetails.text)));
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: phone.PHONE.scale, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (firstScript) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: firstScript });
  await page.send('Page.navigate', { url });
  return page;
}

// While a page is still loading its script context may not exist yet: such a
// probe counts as "not yet" rather than as a failure.
const probe = (page, expression, notYet) => page.eval(expression).catch(() => notYet);
const controls = (page) => probe(page, 'window.curbsideControls ? curbsideControls() : []', []);
const reportText = (page) => probe(page, "document.body && document.body.dataset.ended ? document.getElementById('report').textContent : ''", '');
// The canvas's pixels per CSS pixel: controls are listed in the former, touches go in the latter.
const pixelRatio = async (page) => (await probe(page, 'window.curbsideText && curbsideText() ? curbsideText().ratio : 1', 1)) || 1;
const live = (list, name) => list.find((c) => c.name === name && c.active && c.interactable && c.w > 0);

/** Touches the middle of the named button once it is on screen and can be pressed. */
async function tapControl(page, name, seconds = 30) {
  const c = await waitFor(`the ${name} button`, async () => live(await controls(page), name), seconds * 1000);
  const r = await pixelRatio(page);
  await page.tap((c.x + c.w / 2) / r, (c.y + c.h / 2) / r);
  return c;
}

function parseReport(text) {
  try { return JSON.parse(text); } catch (e) { throw new Error(`the page printed a report that is not JSON: ${e.message}`); }
}

/** Closes each advertisement with its X once that shows, as a player does; returns a stop function. */
function closeAdvertisements(page, counter) {
  let busy = false;
  const timer = setInterval(async () => {
    if (busy) return;
    busy = true;
    try {
      const x = live(await controls(page), 'AdCloseButton');
      if (x) {
        const r = await pixelRatio(page);
        await page.tap((x.x + x.w / 2) / r, (x.y + x.h / 2) / r);
        ++counter.closed;
      }
    } catch { /* the page is going away */ }
    busy = false;
  }, 700);
  return () => clearInterval(timer);
}

// What a new player's page shows once Chromium's virtual clock has run 15 s
// (--virtual-time-budget, as page renderers and link previews take it). That
// clock does not wait for IndexedDB: a page that holds its start for the
// saves still shows its loading screen (5 colours here), the menu some 30.
// Returns what is wrong, or null.
async function firstPictureOnVirtualClock(server) {
  const profileDir = mkdtempSync(join(tmpdir(), 'curbside-web-virtual-'));
  const shot = join(out, 'web-menu-virtual-clock.png');
  rmSync(shot, { force: true });
  let why = '';
  try {
    const args = chromiumArgs(profileDir, WIDTH, HEIGHT).filter((a) => !a.startsWith('--remote-debugging-port'));
    await promisify(execFile)('chromium', [...args, '--virtual-time-budget=15000', `--screenshot=${shot}`, server.url + 'index.html'],
                              { timeout: 120000 });
  } catch (e) {
    why = e.killed ? 'timed out' : e.message.split('\n')[0];
  } finally {
    removeProfile(profileDir);
  }
  if (!existsSync(shot)) throw new Error(`chromium on its virtual clock wrote no screenshot (${why})`);
  const colours = coarseColours(decodePng(readFileSync(shot)));
  console.log(`web: a new player's page on the virtual clock shows ${colours} coarse colours`);
  return colours >= 16 ? null : `a new player's page on the virtual clock shows ${colours} colours, not the menu (still loading?)`;
}

// Run before the page's own scripts, in the first document of a tab only: the
// first IndexedDB open of that page answers when the test calls
// releaseIdbOpen(); later opens answer as usual.
const HOLD_FIRST_IDB_OPEN = `(() => {
  if (sessionStorage.getItem('held-idb-open')) return;
  sessionStorage.setItem('held-idb-open', '1');
  const open = IDBFactory.prototype.open;
  let first = true, released = false, pending = null;
  IDBFactory.prototype.open = function (...args) {
    const req = open.apply(this, args);
    if (!first) return req;
    first = false;
    let handler = null;
    Object.defineProperty(req, 'onsuccess', { configurable: true, get: () => handler, set: (h) => { handler = h; } });
    req.addEventListener('success', (e) => {
      const answer = () => handler && handler.call(req, e);
      if (released) answer(); else pending = answer;
    });
    return req;
  };
  window.releaseIdbOpen = () => { released = true; if (pending) pending(); };
})();`;

const reloadedForSaves = (lines) => lines.some((l) => l.includes('saved progress found'));

async function attempt(profileDir, server, log, state) {
  const failures = [];
  state.cash = 600;
  const check = (ok, text) => { if (!ok) failures.push(text); };

  const early = await firstPictureOnVirtualClock(server);
  check(!early, early);

  // First visit: a new player on a phone.
  let browser = state.browser = await Browser.launch({ profileDir, width: WIDTH, height: HEIGHT });
  try {
    const page = await openPage(browser, server.url + 'index.html?autoplay=drive&log=info', log);
    const ads = { closed: 0 };
    state.stopClosingAds = closeAdvertisements(page, ads);

    await tapControl(page, 'ClaimButton', 90);  // loading the page counts against this wait
    await waitFor('the reward to be claimed', async () => !live(await controls(page), 'ClaimButton'), 10000);
    await sleep(500);
    writeFileSync(join(out, 'web-menu.png'), await page.screenshot());
    await tapControl(page, 'PlayButton');
    // Play may open the garage first; its select button keeps the free car.
    const next = await waitFor('the garage or the level list', async () => {
      const list = await controls(page);
      return live(list, 'Level1Button') ? 'Level1Button' : live(list, 'GarageSelectButton') ? 'GarageSelectButton' : null;
    }, 30000);
    if (next === 'GarageSelectButton') await tapControl(page, 'GarageSelectButton');
    await tapControl(page, 'Level1Button');

    // The autopilot takes over once the level is on screen.
    await waitFor('level 1 to start', () => probe(page, 'window.curbsideScene ? curbsideScene() === 1 : false', false), 60000);
    // The level's opening advertisement comes and goes first.
    await waitFor('the opening advertisement', async () => ads.closed > 0 || live(await controls(page), 'AdCloseButton'), 20000).catch(() => {});
    await waitFor('the level without an advertisement over it', async () => !(await controls(page)).some((c) => c.name === 'AdCloseButton' && c.active), 30000);
    await sleep(3000);
    writeFileSync(join(out, 'web-level1.png'), await page.screenshot());

    const text = await waitFor('the report of level 1', () => reportText(page), 240000, 500);
    const report = parseReport(text);
    check(report.outcome === 'complete', `outcome is "${report.outcome}", not "complete"`);
    check(report.level === 1, `the report is of level ${report.level}, not 1`);
    // 100 for the reward, 500 for the level, 10 for each coin driven through.
    const coins = (report.coins && report.coins.collected) || 0;
    const cash = 600 + 10 * coins;
    check(report.prefs && report.prefs.Cash === cash,
          `prefs.Cash is ${report.prefs && report.prefs.Cash}, not ${cash} (100 reward + 500 for the level + ${coins} coins)`);
    state.cash = cash;
    const frameMs = report.frames > 0 ? (report.wall_seconds * 1000) / report.frames : 0;
    console.log(`web: level 1 ${report.outcome} after ${report.sim_seconds.toFixed(1)} s of game time; ` +
                `${report.frames} frames in ${report.wall_seconds.toFixed(1)} s, ${frameMs.toFixed(1)} ms a frame at ${WIDTH}x${HEIGHT} CSS px, device scale ${phone.PHONE.scale}`);
    state.frameMs = frameMs;
    console.log(`web: ${ads.closed} advertisement(s) closed by touch on the way`);
    await waitFor('the saves to reach IndexedDB', () => page.eval('!window.Module.curbside.saving()'), 10000);
    check(!reloadedForSaves(log), 'a new player\'s page found saves in an empty profile and reloaded');
  } finally {
    state.stopClosingAds();
    await browser.close();
  }

  // Second visit in the same profile: only IndexedDB can have kept the cash.
  browser = state.browser = await Browser.launch({ profileDir, width: WIDTH, height: HEIGHT });
  try {
    const from = log.length;
    const page = await openPage(browser, server.url + 'index.html?seconds=2', log);
    const text = await waitFor('the report of the second visit', () => reportText(page), 90000, 250);
    check(!reloadedForSaves(log.slice(from)), 'the second visit did not wait for its saves (no marker kept from the first)');
    const report = parseReport(text);
    check(report.prefs && report.prefs.Cash === state.cash,
          `the second visit finds Cash ${report.prefs && report.prefs.Cash}, not the ${state.cash} saved`);
    check(report.scene === 0, `the second visit starts in scene ${report.scene}, not the menu`);
    writeFileSync(join(out, 'web-menu-second-visit.png'), await page.screenshot());
  } finally {
    await browser.close();
  }

  // Third visit with localStorage's marker gone but IndexedDB kept: the page
  // starts as for a new player, finds the saves, and reloads to play on with
  // them. Its background look at IndexedDB is held back here until the
  // player has claimed the welcome gift of that fresh start, so that claim's
  // save would write over the old progress unless it waits for the look.
  browser = state.browser = await Browser.launch({ profileDir, width: WIDTH, height: HEIGHT });
  try {
    const from = log.length;
    await browser.page.send('Storage.clearDataForOrigin', { origin: new URL(server.url).origin, storageTypes: 'local_storage' });
    const page = await openPage(browser, server.url + 'index.html?seconds=8', log, HOLD_FIRST_IDB_OPEN);
    await tapControl(page, 'ClaimButton', 90);
    await sleep(1500);  // time enough for a save that does not wait to reach IndexedDB
    await page.eval('window.releaseIdbOpen()');
    const text = await waitFor('the report of the visit without the marker', () => reportText(page), 90000, 250);
    const report = parseReport(text);
    check(reloadedForSaves(log.slice(from)), 'the visit without the marker did not notice the saves in IndexedDB');
    check(report.prefs && report.prefs.Cash === state.cash,
          `the visit without the marker finds Cash ${report.prefs && report.prefs.Cash}, not the ${state.cash} saved`);
  } finally {
    await browser.close();
  }
  return failures;
}

/** The phone cases, each in its own time limit; returns their failures. */
async function phoneRounds(server, measured) {
  const failures = [];
  const only = option('--case', '');
  const run = async (name, seconds, profileDir, body) => {
    if (only && !name.includes(only)) return;
    const log = [];
    const p = new phone.Phone(profileDir, out, log, broken);
    try {
      const found = await within(seconds, name, body(p));
      for (const f of found) failures.push(`${name}: ${f}`);
      if (found.length) console.log(`page log (${name}):\n  ` + log.slice(-25).join('\n  '));
      else console.log(`web: ${name}: passed`);
    } catch (e) {
      failures.push(`${name}: ${e.message}`);
      console.log(`page log (${name}):\n  ` + log.slice(-25).join('\n  '));
    } finally {
      await p.close();
    }
  };
  // One player's profile through the visits; fresh ones for the rest.
  const player = mkdtempSync(join(tmpdir(), 'curbside-web-phone-'));
  const fresh = () => mkdtempSync(join(tmpdir(), 'curbside-web-phone-'));
  const profiles = [player];
  try {
    await run('first and repeat visit on 4G', 200, player, (p) => phone.firstAndRepeatVisit(p, server, measured));
    await run('offline start', 90, player, (p) => phone.offlineStart(p, server, 100));
    for (const [name, seconds, body] of [
      ['text, share and notch', 150, (p) => phone.menuAndHud(p, server, measured)],
      ['hidden page, tilt and lost graphics', 150, (p) => phone.levelInterruptions(p, server)],
      ['phone upright', 150, (p) => phone.upright(p, server)],
      ['no WebGL 2', 60, (p) => phone.noWebGL2(p, server)],
    ]) {
      const dir = fresh();
      profiles.push(dir);
      await run(name, seconds, dir, body);
    }
    if (!broken) {
      const dir = fresh();
      profiles.push(dir);
      await run('first visit on slow 4G', 150, dir, (p) => phone.slowNetworkLoad(p, server, measured, 'slow-4G'));
    }
  } finally {
    for (const dir of profiles) removeProfile(dir);
  }
  return failures;
}

mkdirSync(out, { recursive: true });
const server = await serveWeb(www, { compression: broken !== 'compression' });
let code = 1;
const measured = {};
const failures = [];
try {
  // A headless browser hangs now and then; one more try tells that from a fault.
  for (let round = 1; round <= 2 && !broken && !phoneOnly; ++round) {
    const profileDir = mkdtempSync(join(tmpdir(), 'curbside-web-profile-'));
    const log = [], state = {};
    try {
      const found = await within(ATTEMPT_SECONDS, 'the browser round', attempt(profileDir, server, log, state));
      failures.push(...found);
      if (found.length) console.log('page log:\n  ' + log.slice(-40).join('\n  '));
      measured.frameMs = state.frameMs;
      break;
    } catch (e) {
      console.log(`round ${round}: ${e.message}`);
      console.log('page log:\n  ' + log.slice(-40).join('\n  '));
      if (!(e instanceof Timeout) && !/timed out|chromium|DevTools|connection closed/.test(e.message) || round === 2) {
        failures.push(e.message);
        break;
      }
    } finally {
      state.stopClosingAds?.();
      await state.browser?.close();  // a round cut short leaves its browser open
      removeProfile(profileDir);
    }
  }
  failures.push(...await phoneRounds(server, measured));
  const kb = (b) => b === undefined ? '?' : `${(b / 1024).toFixed(0)} KiB`;
  const ms = (t) => t === undefined || Number.isNaN(t) ? '?' : `${(t / 1000).toFixed(2)} s`;
  console.log(`web: first visit ${kb(measured.firstVisitBytes)} (limit ${kb(phone.FIRST_VISIT_LIMIT)}), repeat visit ${kb(measured.repeatVisitBytes)}; ` +
              `first menu frame ${ms(measured.firstFrame4G)} on 4G, ${ms(measured.repeatFrame4G)} on 4G again, ${ms(measured['firstFrame:slow-4G'])} on slow 4G; ` +
              `${measured.frameMs === undefined ? '?' : measured.frameMs.toFixed(1)} ms a frame (wall) through level 1 at device scale ${phone.PHONE.scale}; ` +
              `in a level ${measured.levelFps === undefined ? '?' : measured.levelFps.toFixed(1)} frames a second, main thread ` +
              `${measured.mainThreadMs === undefined ? '?' : measured.mainThreadMs.toFixed(1)} ms busy a frame ` +
              `(${measured.scriptMs === undefined ? '?' : measured.scriptMs.toFixed(1)} ms of it script)`);
  if (broken) {
    if (failures.length) {
      console.log(`with ${broken} broken the cases fail as they should:\n  ${failures.join('\n  ')}`);
      code = 0;
    } else {
      console.log(`FAILED: with ${broken} broken every case still passes`);
    }
  } else if (failures.length === 0) {
    console.log(`web browser test passed (screenshots in ${out})`);
    code = 0;
  } else {
    for (const f of failures) console.log(`FAILED: ${f}`);
  }
} finally {
  await server.stop();
}
process.exit(code);
