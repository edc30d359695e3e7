#!/usr/bin/env python3
"""Serves the browser build (build/web/www) as a web host should; scripts/serve-web.sh runs it.

Each file goes out precompressed where the browser accepts it (the .br or .gz
copy beside it, with Content-Encoding and Vary), files with a content hash in
their name are cached for a year, everything else (the page, its manifest and
icons) is revalidated on each visit (no-cache, answered 304 when unchanged).
With --https it serves over TLS with a self-signed certificate made once
(openssl), on every network interface, so that a phone on the same network
can open it; without, on 127.0.0.1 only.
"""
import argparse
import hashlib
import http.server
import ipaddress
import os
import re
import socket
import ssl
import subprocess
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
    '.png': 'image/png', '.svg': 'image/svg+xml', '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
}
HASHED = re.compile(r'\.[0-9a-f]{12}\.[a-z]+$')
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q > 0)."""
    out = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        m = re.search(r'q\s*=\s*([0-9.]+)', params)
        if m:
            try:
                q = float(m.group(1))
            except ValueError:
                q = 0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'
    quiet = True
    compress = True
    protocol_version = 'HTTP/1.1'

    def log_message(self, fmt, *args):
        pass  # send_file says what went out

    def resolve(self):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        try:
            from urllib.parse import unquote
            path = unquote(path, errors='strict')
        except UnicodeDecodeError:
            return None
        if path.endswith('/'):
            path += 'index.html'
        parts = [p for p in path.split('/') if p]
        # Only plain names inside the folder: no '..', no hidden files, no NUL.
        if any(p.startswith('.') or '\0' in p or '\\' in p for p in parts):
            return None
        full = os.path.realpath(os.path.join(self.root, *parts))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def send_file(self, head):
        full = self.resolve()
        if full is None:
            self.send_error(404)
            return
        chosen, coding = full, None
        can = accepted(self.headers.get('Accept-Encoding')) if self.compress else set()
        for name, suffix in ENCODINGS:
            if name in can and os.path.isfile(full + suffix):
                chosen, coding = full + suffix, name
                break
        with open(chosen, 'rb') as f:
            body = f.read()
        etag = '"' + hashlib.sha256(body).hexdigest()[:20] + (('-' + coding) if coding else '') + '"'
        cache = 'public, max-age=31536000, immutable' if HASHED.search(full) else 'no-cache'
        ext = os.path.splitext(full)[1]
        if etag in [t.strip() for t in (self.headers.get('If-None-Match') or '').split(',')]:
            if not self.quiet:
                sys.stderr.write(f'serve-web: unchanged {self.path.split("?", 1)[0]}\n')
                sys.stderr.flush()
            self.send_response(304)
            self.send_header('ETag', etag)
            self.send_header('Cache-Control', cache)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', cache)
        self.send_header('ETag', etag)
        self.send_header('X-Content-Type-Options', 'nosniff')
        self.end_headers()
        if not head:
            self.wfile.write(body)
        # One line per file sent, for tests that count a visit's bytes.
        if not self.quiet:
            sys.stderr.write(f'serve-web: sent {self.path.split("?", 1)[0]} {len(body)} {coding or "identity"}\n')
            sys.stderr.flush()

    def do_GET(self):
        self.send_file(False)

    def do_HEAD(self):
        self.send_file(True)


def lan_address():
    """This machine's address on its network (no packet is sent)."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.connect(('192.0.2.1', 9))  # a documentation address: only picks the interface
        return s.getsockname()[0]
    except OSError:
        return '127.0.0.1'
    finally:
        s.close()


def certificate(folder, address):
    """A self-signed certificate for localhost and `address`, made once; returns (cert, key)."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    cert, key = os.path.join(folder, 'cert.pem'), os.path.join(folder, 'key.pem')
    names = os.path.join(folder, 'names')
    wanted = f'DNS:localhost,IP:127.0.0.1,IP:{address}'
    if not (os.path.isfile(cert) and os.path.isfile(key) and os.path.isfile(names) and open(names).read() == wanted):
        ipaddress.ip_address(address)  # only an address goes into the openssl arguments
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '825',
                        '-subj', '/CN=Curbside on this network', '-addext', f'subjectAltName={wanted}',
                        '-keyout', key, '-out', cert], check=True, capture_output=True)
        os.chmod(key, 0o600)
        with open(names, 'w') as f:
            f.write(wanted)
    return cert, key


def main():
    parser = argparse.ArgumentParser(description='Serves the browser build.')
    parser.add_argument('port', nargs='?', type=int, default=8080, help='0 picks a free one')
    parser.add_argument('--dir', default='build/web/www')
    parser.add_argument('--https', action='store_true', help='TLS with a self-signed certificate, on every interface')
    parser.add_argument('--bind', help='the address to listen on (default 127.0.0.1, with --https 0.0.0.0)')
    parser.add_argument('--verbose', action='store_true', help='log each file sent')
    parser.add_argument('--no-compression', action='store_true', help='send every file as it is (to compare)')
    args = parser.parse_args()

    root = os.path.realpath(args.dir)
    if not os.path.isfile(os.path.join(root, 'index.html')):
        sys.exit(f'serve-web: no browser build in {args.dir}; run scripts/build-web.sh first')
    Handler.root = root
    Handler.quiet = not args.verbose
    Handler.compress = not args.no_compression
    bind = args.bind or ('0.0.0.0' if args.https else '127.0.0.1')
    server = http.server.ThreadingHTTPServer((bind, args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    scheme = 'http'
    host = '127.0.0.1'
    if args.https:
        cache = os.environ.get('CURBSIDE_WEB_CACHE') or os.path.join(
            os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'curbside-web')
        host = lan_address() if bind == '0.0.0.0' else bind
        cert, key = certificate(os.path.join(cache, 'tls'), host)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = 'https'
        print(f'serve-web: certificate {cert} (self-signed: the browser asks once whether to trust it)')
    print(f'serve-web: {scheme}://{host}:{port}/ (Ctrl+C stops it)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
