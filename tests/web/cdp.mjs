// A small DevTools-protocol driver for Debian's headless Chromium, with no
// package of its own: Node's built-in WebSocket (node --experimental-websocket)
// and fetch, plus the game's own web server (scripts/serve-web.py) for the page under test.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

/** Runs scripts/serve-web.py on `dir` at `port` (0: a free one), logging each
 *  file it sends; resolves to { url, port, sent, stop(), start() }. `sent` holds
 *  { path, bytes, encoding } for every response (bytes 0 for "unchanged"),
 *  and start() after stop() serves again at the same address, as a network
 *  that comes back does. */
export async function serveWeb(dir, { port = 0, compression = true } = {}) {
  const script = join(dirname(fileURLToPath(import.meta.url)), '../../scripts/serve-web.py');
  const server = { sent: [], proc: null, port, url: '' };
  server.start = () => new Promise((resolve, reject) => {
    const args = [script, String(server.port), '--dir', dir, '--verbose'];
    if (!compression) args.push('--no-compression');
    const proc = spawn('/usr/bin/python3', args, { stdio: ['ignore', 'pipe', 'pipe'] });
    server.proc = proc;
    let out = '', err = '';
    const timer = setTimeout(() => reject(new Error('serve-web did not start: ' + err.slice(-300))), 15000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /(https?:\/\/[0-9.]+:(\d+)\/)/.exec(out);
      if (m && !server.url) { server.url = m[1]; server.port = Number(m[2]); }
      if (m) { clearTimeout(timer); resolve(server); }
    });
    proc.stderr.on('data', (d) => {
      err += d;
      const lines = err.split('\n');
      err = lines.pop();
      for (const line of lines) {
        let m = /^serve-web: sent (\S+) (\d+) (\S+)$/.exec(line);
        if (m) { server.sent.push({ path: m[1], bytes: Number(m[2]), encoding: m[3] }); continue; }
        m = /^serve-web: unchanged (\S+)$/.exec(line);
        if (m) server.sent.push({ path: m[1], bytes: 0, encoding: 'unchanged' });
      }
    });
    proc.once('exit', (code) => { clearTimeout(timer); if (!server.url) reject(new Error(`serve-web exited (${code}): ${err}`)); });
  });
  server.stop = () => new Promise((resolve) => {
    if (!server.proc || server.proc.exitCode !== null) { resolve(); return; }
    server.proc.once('exit', () => resolve());
    server.proc.kill('SIGTERM');
  });
  await server.start();
  return server;
}

/** The flags that give headless Chromium WebGL 2 here and keep it off the network. */
export function chromiumArgs(profileDir, width, height) {
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
    // Timers and frames keep their pace although no window is ever visible.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    `--user-data-dir=${profileDir}`, `--window-size=${width},${height}`, '--remote-debugging-port=0',
  ];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  return args;
}

/** A started browser: `page` is a session on its first tab. */
export class Browser {
  static async launch({ profileDir, width = 915, height = 412, binary = 'chromium' } = {}) {
    const b = new Browser();
    b.ownProfile = !profileDir;
    b.profileDir = profileDir || mkdtempSync(join(tmpdir(), 'curbside-chromium-'));
    b.proc = spawn(binary, [...chromiumArgs(b.profileDir, width, height), 'about:blank'],
                   { stdio: ['ignore', 'ignore', 'pipe'] });
    const wsUrl = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text.slice(-500))), 30000);
      b.proc.stderr.on('data', (d) => {
        text += d;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      b.proc.once('exit', (code) => { clearTimeout(timer); reject(new Error(`chromium exited (${code}): ${text.slice(-500)}`)); });
    });
    const port = new URL(wsUrl).port;
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const tab = targets.find((t) => t.type === 'page');
    if (!tab) throw new Error('chromium opened no tab');
    b.page = await Session.connect(tab.webSocketDebuggerUrl);
    return b;
  }

  async close() {
    try { this.page?.close(); } catch { /* already gone */ }
    if (this.proc && this.proc.exitCode === null) {
      const gone = new Promise((r) => this.proc.once('exit', r));
      this.proc.kill('SIGTERM');
      const t = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
      await gone;
      clearTimeout(t);
    }
    if (this.ownProfile) removeProfile(this.profileDir);
  }
}

/** One DevTools session: send(method, params) and on(event, handler). */
export class Session {
  static connect(url) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url);
      ws.onopen = () => resolve(new Session(ws));
      ws.onerror = (e) => reject(new Error('DevTools connection failed: ' + (e.message || e.type)));
    });
  }
  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.pending = new Map();
    this.handlers = new Map();
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const h of this.handlers.get(msg.method) || []) h(msg.params);
      }
    };
    ws.onclose = () => {
      for (const { reject, method } of this.pending.values()) reject(new Error(`${method}: connection closed`));
      this.pending.clear();
    };
  }
  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }
  on(method, handler) {
    if (!this.handlers.has(method)) this.handlers.set(method, []);
    this.handlers.get(method).push(handler);
  }
  close() { this.ws.close(); }

  /** Evaluates an expression in the page and returns its value. */
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }
  /** A finger press and release at page pixel (x, y), as a touch screen sends it. */
  async tap(x, y, holdMs = 80) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await sleep(holdMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async screenshot() {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(r.data, 'base64');
  }
}

/** Deletes a browser profile folder. Chromium's helper processes can still
 *  write there for a moment after the browser has exited, so it tries again;
 *  a folder left in the temporary directory fails no test. */
export function removeProfile(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.log(`note: could not delete ${dir}: ${e.message}`);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Polls `probe` (async, truthy when done) every `everyMs` until `timeoutMs`. */
export async function waitFor(what, probe, timeoutMs, everyMs = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
    await sleep(everyMs);
  }
}
