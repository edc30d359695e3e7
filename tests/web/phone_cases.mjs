// What a phone meets around the game, each case on the page as a player
// opens it (through "Tap to start" or the rotate hint), at a device scale of
// 2.6 with touch: the first visit's and a repeat visit's bytes and load times
// on 4G, an offline start with the saves, a hidden page, a lost GPU, no
// WebGL 2, tilt without a sensor, the phone turned upright, a notch, the text
// size and the share sheet. Each case returns what is wrong (empty: passed).
//
// `sabotage` names a mechanism to break from the outside (a script run before
// the page's own, or the server sending files uncompressed): the cases that
// depend on it must then fail, which shows they test it (browser_test.mjs
// --break NAME).
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, sleep, waitFor } from './cdp.mjs';
import { coarseColours, decodePng } from './png.mjs';

export const PHONE = { width: 915, height: 412, scale: 2.6 };
// Chromium's throttling: bytes per second each way, and the round trip.
export const NETWORKS = {
  '4G': { latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 },
  'slow-4G': { latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 },
};
export const FIRST_VISIT_LIMIT = 1.5 * 1024 * 1024;

// Scripts run before the page's own: each breaks one mechanism.
export const SABOTAGE = {
  // The page never hears that it was hidden.
  hidden: `(() => { const add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, ...rest) {
      if (type === 'visibilitychange' || type === 'pagehide') return; return add.call(this, type, ...rest); }; })();`,
  // Nobody asks for the lost context back.
  graphics: `(() => { const add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, ...rest) {
      if (type === 'webglcontextlost' || type === 'webglcontextrestored') return; return add.call(this, type, ...rest); }; })();`,
  // The page's look for WebGL 2 always finds some.
  webgl2: `(() => { const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      const c = get.call(this, type, ...rest); return c || (type === 'webgl2' && this.id !== 'canvas' ? {} : c); }; })();`,
  // The page never hears that the phone was turned.
  upright: `(() => { const add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, ...rest) {
      if (this === window && (type === 'resize' || type === 'orientationchange')) return; return add.call(this, type, ...rest); };
    if (window.ScreenOrientation) ScreenOrientation.prototype.addEventListener = () => {}; })();`,
  // No offline copy.
  worker: `(() => { if (navigator.serviceWorker) navigator.serviceWorker.register = () => Promise.reject(new Error('sabotaged')); })();`,
  // compression: the server sends every file as it is (see browser_test.mjs).
  compression: '',
};

// Chromium without WebGL 2, as an old phone or a browser with it switched off.
const NO_WEBGL2 = `(() => { const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === 'webgl2' ? null : get.call(this, type, ...rest); }; })();`;
// A share sheet that notes what it was given.
const SHARE_SHEET = `navigator.share = (data) => { window.sharedWith = data; return Promise.resolve(); };`;

const probe = (page, expression, notYet) => page.eval(expression).catch(() => notYet);
const controls = (page) => probe(page, 'window.curbsideControls ? curbsideControls() : []', []);
const live = (list, name) => list.find((c) => c.name === name && c.active && c.interactable && c.w > 0);
const shown = (page, id) => probe(page, `(() => { const e = document.getElementById('${id}'); return !!e && getComputedStyle(e).display !== 'none'; })()`, false);
// Canvas pixels to the page's CSS pixels.
async function ratio(page) { return (await probe(page, 'window.curbsideText && curbsideText() ? curbsideText().ratio : 1', 1)) || 1; }

async function tapControl(page, name, seconds = 30) {
  const c = await waitFor(`the ${name} button`, async () => live(await controls(page), name), seconds * 1000);
  const r = await ratio(page);
  await page.tap((c.x + c.w / 2) / r, (c.y + c.h / 2) / r);
  return c;
}
async function tapElement(page, selector) {
  const box = await waitFor(`${selector} on the page`, () => probe(page, `(() => { const e = document.querySelector(${JSON.stringify(selector)});
    if (!e || getComputedStyle(e).display === 'none') return null; const r = e.getBoundingClientRect();
    return r.width > 0 ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null; })()`, null), 20000);
  await page.tap(box.x, box.y);
}
async function paused(page) { return (await controls(page)).some((c) => c.name === 'ResumeButton' && c.active); }
const audioState = (page) => probe(page, 'Module.SDL2 && Module.SDL2.audioContext ? [Module.SDL2.audioContext.state, Module.SDL2.audioContext.currentTime] : null', null);

/** Seconds of sound the page's audio context plays in `ms` of wall time. */
async function soundPlayed(page, ms) {
  const a = await audioState(page);
  await sleep(ms);
  const b = await audioState(page);
  return a && b ? b[1] - a[1] : 0;
}

async function screenshot(page, out, name) {
  const png = await page.screenshot();
  writeFileSync(join(out, name), png);
  return coarseColours(decodePng(png));
}

export class Phone {
  constructor(profileDir, out, log, sabotage) {
    this.profileDir = profileDir;
    this.out = out;
    this.log = log;
    this.sabotage = sabotage;
  }

  async open(url, { width = PHONE.width, height = PHONE.height, network = null, firstScript = '' } = {}) {
    await this.close();
    this.browser = await Browser.launch({ profileDir: this.profileDir, width, height });
    const page = this.page = this.browser.page;
    page.on('Runtime.consoleAPICalled', (e) => this.log.push(e.args.map((a) => a.value ?? a.description).join(' ')));
    page.on('Runtime.exceptionThrown', (e) => this.log.push('exception: ' + (e.exceptionDetails.exception?.description || e.exceptionDetails.text)));
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    if (network) await page.send('Network.emulateNetworkConditions', { offline: false, ...NETWORKS[network] });
    await this.metrics(width, height);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const script = firstScript + (SABOTAGE[this.sabotage] || '');
    if (script) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
    await page.send('Page.navigate', { url });
    return page;
  }

  metrics(width, height) {
    return this.page.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: PHONE.scale, mobile: true,
      screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
    });
  }

  async close() {
    if (this.browser) await this.browser.close();
    this.browser = this.page = null;
  }

  /** Waits for "Tap to start" and taps it; returns when the game has the first tap. */
  async tapToStart() {
    await waitFor('"Tap to start"', () => shown(this.page, 'start'), 90000);
    await tapElement(this.page, '#start p');
    await waitFor('the start cover to go', async () => !(await shown(this.page, 'start')), 10000);
  }

  /** Taps through to a running level 1 (the page opened with level=1): the steering choice, then the opening advert. */
  async intoLevel(steering = 'SteerButtons') {
    const page = this.page;
    await tapControl(page, steering, 60);
    await waitFor('the level running', async () => {
      const list = await controls(page);
      const x = live(list, 'AdCloseButton');
      if (x) { const r = await ratio(page); await page.tap((x.x + x.w / 2) / r, (x.y + x.h / 2) / r); return false; }
      return live(list, 'PauseButton');
    }, 30000, 700);
  }
}

/** Bytes the server sent since `from`, and what went out uncached. */
function visitBytes(server, from) {
  const list = server.sent.slice(from);
  return { bytes: list.reduce((n, s) => n + s.bytes, 0), files: list.filter((s) => s.bytes > 0).map((s) => s.path) };
}

// --- the cases ---------------------------------------------------------------

/** A new player on 4G: bytes and time to the first menu frame; then the first tap and a save. */
export async function firstAndRepeatVisit(phone, server, measured) {
  const failures = [];
  let from = server.sent.length;
  let page = await phone.open(server.url + 'index.html?tap=1', { network: '4G' });
  await waitFor('the first menu frame', () => probe(page, 'document.body.dataset.firstFrame', null), 90000);
  measured.firstFrame4G = Number(await page.eval('document.body.dataset.firstFrame'));
  await waitFor('the offline copy', () => probe(page, 'navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller || true)', false), 30000).catch(() => {});
  await phone.tapToStart();
  const audio = await waitFor('the sound to start on the first tap', async () => {
    const a = await audioState(page); return a && a[0] === 'running' ? a : null; }, 5000).catch(() => null);
  if (!audio) failures.push('the first tap did not start the sound');
  await tapControl(page, 'ClaimButton', 30);
  await waitFor('the reward saved', () => probe(page, 'document.body.dataset.saved', null), 15000);
  await sleep(800);
  await screenshot(page, phone.out, 'phone-menu-landscape.png');
  // What the first visit took, the offline copy's own downloads included.
  await sleep(1500);
  const first = visitBytes(server, from);
  measured.firstVisitBytes = first.bytes;
  if (first.bytes > FIRST_VISIT_LIMIT) failures.push(`the first visit downloads ${first.bytes} B, more than ${FIRST_VISIT_LIMIT}`);

  // Again, in the same browser profile: only the page may come from the network.
  from = server.sent.length;
  page = await phone.open(server.url + 'index.html?tap=1', { network: '4G' });
  await waitFor('the first menu frame of the repeat visit', () => probe(page, 'document.body.dataset.firstFrame', null), 90000);
  measured.repeatFrame4G = Number(await page.eval('document.body.dataset.firstFrame'));
  await sleep(1500);
  const again = visitBytes(server, from);
  measured.repeatVisitBytes = again.bytes;
  const others = again.files.filter((f) => f !== '/index.html' && f !== '/');
  if (others.length) failures.push(`the repeat visit downloads ${others.join(', ')} again (${again.bytes} B in all)`);
  return failures;
}

/** The first menu frame on a slower network, for the record. */
export async function slowNetworkLoad(phone, server, measured, network) {
  const page = await phone.open(server.url + 'index.html?tap=1', { network });
  await waitFor(`the first menu frame on ${network}`, () => probe(page, 'document.body.dataset.firstFrame', null), 120000);
  measured[`firstFrame:${network}`] = Number(await page.eval('document.body.dataset.firstFrame'));
  return [];
}

/** With the server gone, the page starts from the offline copy, with the saves. */
export async function offlineStart(phone, server, cashSaved) {
  await server.stop();
  try {
    const page = await phone.open(server.url + 'index.html?seconds=2');
    const text = await waitFor('the report of the offline start', () => probe(page,
      "document.body && document.body.dataset.ended ? document.getElementById('report').textContent : ''", ''), 60000, 250).catch(() => '');
    if (!text) return ['the game did not start offline after one visit'];
    const report = JSON.parse(text);
    if (!report.prefs || report.prefs.Cash !== cashSaved) return [`offline, the saves say Cash ${report.prefs && report.prefs.Cash}, not ${cashSaved}`];
    return [];
  } finally {
    await server.start();
  }
}

/** Text size, the share sheet and a notch, in the menu; then the level's HUD. */
export async function menuAndHud(phone, server, measured = {}) {
  const failures = [];
  let page = await phone.open(server.url + 'index.html?tap=1', { firstScript: SHARE_SHEET });
  await phone.tapToStart();
  await tapControl(page, 'ClaimButton', 30);  // a new player's welcome gift covers the menu
  await waitFor('the gift claimed', async () => !live(await controls(page), 'ClaimButton'), 10000);
  await sleep(800);
  const text = await page.eval('curbsideText()');
  if (!(text.ratio >= 1.99)) failures.push(`the canvas draws ${text.ratio} pixels per CSS pixel at a device scale of ${PHONE.scale}, not 2`);
  if (!(text.smallest >= 11.99)) failures.push(`the menu draws text of ${text.smallest.toFixed(1)} CSS px (12 at least)`);
  await tapControl(page, 'ShareButton');
  const shared = await waitFor('the share sheet', () => probe(page, 'window.sharedWith || null', null), 5000).catch(() => null);
  if (!shared || !/^https?:/.test(shared.url || '')) failures.push('Share did not open the browser\'s share sheet');

  // A notch on the left of a phone held sideways.
  const inset = 44;
  const notch = await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: inset, top: 0, right: 0, bottom: 0 } })
    .then(() => true, () => false);
  if (!notch) await page.eval(`document.getElementById('safe-area').style.paddingLeft = '${inset}px'; dispatchEvent(new Event('resize'))`);
  const r = await ratio(page);
  const clear = async () => { const e = live(await controls(page), 'ExitButton'); return e && e.x / r >= inset - 0.5 ? e : null; };
  await waitFor('the menu to move clear of the notch', clear, 5000).catch(() => {});
  const exit = live(await controls(page), 'ExitButton');
  if (!exit || exit.x / r < inset - 0.5) failures.push(`with a ${inset} px notch on the left the Exit button starts at ${exit ? (exit.x / r).toFixed(0) : '?'} px`);
  await screenshot(page, phone.out, 'phone-menu-notch.png');
  if (notch) await page.send('Emulation.setSafeAreaInsetsOverride', { insets: {} }).catch(() => {});

  page = await phone.open(server.url + 'index.html?tap=1&level=1');
  await phone.tapToStart();
  await phone.intoLevel();
  await sleep(1500);
  const hud = await page.eval('curbsideText()');
  // The page's main thread over 5 s of the level: its busy time a frame.
  await page.send('Performance.enable');
  const busy = async () => Object.fromEntries((await page.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await page.eval('window.framesSeen = 0; (function count() { ++window.framesSeen; requestAnimationFrame(count); })(); 1');
  const m0 = await busy();
  const t0 = Date.now();
  await sleep(5000);
  const m1 = await busy();
  const frames = await page.eval('window.framesSeen');
  const seconds = (Date.now() - t0) / 1000;
  measured.levelFps = frames / seconds;
  measured.mainThreadMs = (1000 * (m1.TaskDuration - m0.TaskDuration)) / Math.max(1, frames);
  measured.scriptMs = (1000 * (m1.ScriptDuration - m0.ScriptDuration)) / Math.max(1, frames);
  if (!(hud.smallest >= 11.99)) failures.push(`the level's HUD draws text of ${hud.smallest.toFixed(1)} CSS px (12 at least)`);
  await screenshot(page, phone.out, 'phone-level-landscape.png');
  return failures;
}

/** Tilt without a sensor, a hidden page, then a lost GPU, in one level. */
export async function levelInterruptions(phone, server) {
  const failures = [];
  const page = await phone.open(server.url + 'index.html?tap=1&level=1&log=info');
  await phone.tapToStart();
  // Headless Chromium has no motion sensor: tilt must say so and offer the others.
  await tapControl(page, 'SteerTilt', 60);
  const notice = await waitFor('the tilt notice', () => probe(page, 'document.body.dataset.notice || null', null), 5000).catch(() => null);
  if (!notice || !/tilt/i.test(notice)) failures.push('choosing tilt without a motion sensor says nothing');
  else await tapElement(page, '#notice-buttons button');
  await phone.intoLevel('SteerButtons').catch(() => {});
  await waitFor('the level running', async () => live(await controls(page), 'PauseButton'), 20000);

  // Another tab over this one: silent and paused at once.
  const playing = await soundPlayed(page, 1000);
  if (!(playing > 0.5)) failures.push(`the level plays ${playing.toFixed(2)} s of sound a second before the page is hidden`);
  const other = await page.send('Target.createTarget', { url: 'about:blank' });
  await sleep(300);
  const state = await page.eval('document.visibilityState');
  const whileHidden = await soundPlayed(page, 1500);
  const pausedHidden = await paused(page);
  if (state !== 'hidden') failures.push(`a tab over the page leaves it ${state}`);
  if (whileHidden > 0.05) failures.push(`the hidden page played ${whileHidden.toFixed(2)} s of sound`);
  if (!pausedHidden) failures.push('the level did not pause when the page was hidden');
  await page.send('Target.closeTarget', { targetId: other.targetId });
  await sleep(1000);
  const back = await soundPlayed(page, 1000);
  if (!(back > 0.5)) failures.push(`back on the page, only ${back.toFixed(2)} s of sound a second`);
  if (!(await paused(page))) failures.push('back on the page, the level is not on its pause panel');

  // The GPU taken away and given back: the level draws again.
  await tapControl(page, 'ResumeButton');
  await sleep(500);
  await page.eval("window.lostContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context'); lostContext.loseContext(); 1");
  const lost = await waitFor('the page to see the lost context', () => probe(page, "document.body.dataset.graphics === 'lost'", false), 5000).catch(() => false);
  if (!lost) failures.push('the page did not notice the lost graphics');
  await sleep(500);
  await page.eval('lostContext.restoreContext(); 1');
  await sleep(2500);
  const colours = await screenshot(page, phone.out, 'phone-level-after-gpu-loss.png');
  if (colours < 16) failures.push(`after the graphics came back the page shows ${colours} colours (not drawing)`);
  if (!phone.log.some((l) => l.includes('graphics context is back'))) failures.push('the game did not make its graphics again');
  // Lost for good: a message with a reload button.
  await page.eval("document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext(); 1");
  const gone = await waitFor('the reload message', () => probe(page, 'document.body.dataset.notice || null', null), 8000).catch(() => null);
  if (!gone || !(await probe(page, "[...document.querySelectorAll('#notice-buttons button')].some((b) => b.textContent === 'Reload')", false)))
    failures.push('graphics lost for good show no message with a reload button');
  else await screenshot(page, phone.out, 'phone-gpu-lost.png');
  return failures;
}

/** The phone upright: the first tap on the hint, then a level paused by turning it. */
export async function upright(phone, server) {
  const failures = [];
  let page = await phone.open(server.url + 'index.html?tap=1', { width: PHONE.height, height: PHONE.width });
  await waitFor('the game ready behind the rotate hint', () => probe(page, "/tap here/i.test(document.getElementById('rotate-how').textContent)", false), 90000)
    .catch(() => failures.push('upright, the rotate hint never offers the first tap'));
  if (!(await shown(page, 'rotate'))) failures.push('upright, no rotate hint');
  await screenshot(page, phone.out, 'phone-portrait-hint.png');
  await tapElement(page, '#rotate');
  const audio = await waitFor('the sound to start on the tap on the hint', async () => {
    const a = await audioState(page); return a && a[0] === 'running' ? a : null; }, 5000).catch(() => null);
  if (!audio) failures.push('the first tap on the rotate hint did not start the game\'s sound');
  await sleep(500);
  const how = await page.eval("document.getElementById('rotate-how').textContent");
  if (!/rotation lock|paused/i.test(how)) failures.push(`after the tap the hint says "${how}"`);
  await screenshot(page, phone.out, 'phone-portrait-after-tap.png');

  page = await phone.open(server.url + 'index.html?tap=1&level=1');
  await phone.tapToStart();
  await phone.intoLevel();
  await sleep(500);
  await phone.metrics(PHONE.height, PHONE.width);
  await sleep(700);
  if (!(await shown(page, 'rotate'))) failures.push('turned upright in a level, no rotate hint');
  if (!(await paused(page))) failures.push('turned upright in a level, the level did not pause');
  await phone.metrics(PHONE.width, PHONE.height);
  await sleep(700);
  if (await shown(page, 'rotate')) failures.push('turned back sideways, the rotate hint stays');
  await screenshot(page, phone.out, 'phone-level-paused-after-turning.png');
  return failures;
}

/** A browser without WebGL 2: words a player understands, before any download of the game. */
export async function noWebGL2(phone, server) {
  const page = await phone.open(server.url + 'index.html?tap=1', { firstScript: NO_WEBGL2 });
  const title = await waitFor('the no-WebGL message', () => probe(page, 'document.body.dataset.notice || null', null), 20000).catch(() => null);
  await screenshot(page, phone.out, 'phone-no-webgl2.png');
  if (!title || !/cannot draw/i.test(title)) return [`without WebGL 2 the page says "${title}"`];
  const text = await page.eval("document.getElementById('notice-text').textContent");
  return /WebGL 2/.test(text) && /Chrome|Firefox|Safari/.test(text) ? [] : [`the no-WebGL message does not say what to try: "${text}"`];
}
