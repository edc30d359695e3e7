#!/usr/bin/env python3
"""The browser build's packaging steps, run by the web build (cmake/WebDependencies.cmake).

  package.py subset-font --glyphs-from GLYPHS_CPP [--texts FILE...] IN.ttf OUT.ttf
      Keeps only the glyphs the UI bakes: the kBaseGlyphs ranges in that
      source and every character of the text files (the string tables).
  package.py package --link DIR --name game --web WEB_DIR --out WWW_DIR
      Copies the linker's NAME.js/.wasm/.data into WWW_DIR as curbside.<hash>.*,
      makes the page, the service worker and the manifest name them, and writes
      a .gz and (where the brotli tool is installed) a .br beside every file a
      server sends compressed. Files are rewritten only when their content
      changes, and files of earlier builds are removed.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# What scripts/serve-web.sh sends compressed when the browser accepts it.
COMPRESSED = ('.html', '.js', '.wasm', '.data', '.webmanifest', '.svg')


def die(text):
    print(f'package.py: {text}', file=sys.stderr)
    sys.exit(1)


def glyph_ranges(source):
    """The (first, last) code point pairs of `kBaseGlyphs[][2] = {{a, b}, {c, d}}`."""
    text = open(source, encoding='utf-8').read()
    m = re.search(r'kBaseGlyphs\[\]\[2\]\s*=\s*\{(.*?)\};', text, re.S)
    if not m:
        die(f'no kBaseGlyphs table in {source}')
    pairs = [(int(a, 0), int(b, 0)) for a, b in
             re.findall(r'\{\s*(0x[0-9A-Fa-f]+|\d+)\s*,\s*(0x[0-9A-Fa-f]+|\d+)\s*\}', m.group(1))]
    if not pairs:
        die(f'kBaseGlyphs in {source} holds no ranges')
    return pairs


def subset_font(args):
    from fontTools import subset
    unicodes = set()
    for first, last in glyph_ranges(args.glyphs_from):
        unicodes.update(range(first, last + 1))
    # Every character the game's texts and shipped translations use.
    for path in args.texts:
        unicodes.update(ord(c) for c in open(path, encoding='utf-8').read() if ord(c) >= 0x20)
    options = subset.Options()
    # The UI rasterises outlines itself: hints and layout tables are unused.
    options.hinting = False
    options.layout_features = []
    options.notdef_outline = True
    options.name_IDs = ['*']  # the licence and the names stay with the font
    font = subset.load_font(args.input, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=unicodes)
    sub.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    tmp = args.output + '.tmp'
    subset.save_font(font, tmp, options)
    os.replace(tmp, args.output)


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def compress(path, data, keep):
    """Writes path.gz (and path.br) beside `path` when `data` changed; adds their names to `keep`."""
    name = os.path.basename(path)
    gz = gzip.compress(data, compresslevel=9, mtime=0)
    if len(gz) < len(data):
        write_if_changed(path + '.gz', gz)
        keep.add(name + '.gz')
    tool = shutil.which('brotli')
    if tool:
        br_path = path + '.br'
        # The brotli tool is slow at its best setting: a copy that unpacks to
        # these bytes is kept as it is.
        fresh = False
        if os.path.exists(br_path):
            old = subprocess.run([tool, '-d', '-c', br_path], capture_output=True)
            fresh = old.returncode == 0 and old.stdout == data
        if not fresh:
            subprocess.run([tool, '-q', '11', '-f', '-o', br_path + '.tmp', '-'], input=data, check=True)
            os.replace(br_path + '.tmp', br_path)
        if os.path.getsize(br_path) < len(data):
            keep.add(name + '.br')


def package(args):
    os.makedirs(args.out, exist_ok=True)
    keep = set()
    files = {}
    sizes = {}
    blobs = {}
    for kind in ('js', 'wasm', 'data'):
        src = os.path.join(args.link, f'{args.name}.{kind}')
        try:
            data = open(src, 'rb').read()
        except FileNotFoundError:
            die(f'{src} is missing: link the game first')
        digest = hashlib.sha256(data).hexdigest()[:12]
        name = f'curbside.{digest}.{kind}'
        files[kind] = name
        sizes[kind] = len(data)
        blobs[name] = data
    # The loader in the script asks for the data file by the linker's name.
    js = blobs[files['js']]
    if f'"{args.name}.data"'.encode() not in js:
        die(f'the script does not name {args.name}.data; the loader changed')

    icons = sorted(os.listdir(os.path.join(args.web, 'icons')))
    for icon in icons:
        blobs[icon] = open(os.path.join(args.web, 'icons', icon), 'rb').read()

    manifest = open(os.path.join(args.web, 'manifest.webmanifest'), 'rb').read()
    blobs['manifest.webmanifest'] = manifest
    # The same under the other name hosts and tools look for.
    blobs['manifest.json'] = manifest

    page = open(os.path.join(args.web, 'index.html'), encoding='utf-8').read()
    # The first visit's files: what the page names and the service worker keeps.
    shell = ['./', 'manifest.webmanifest'] + icons + [files['js'], files['wasm'], files['data']]
    version = hashlib.sha256(json.dumps([files, hashlib.sha256(page.encode()).hexdigest(),
                                         hashlib.sha256(manifest).hexdigest(), icons]).encode()).hexdigest()[:12]
    worker_name = f'sw.{version}.js'
    worker = open(os.path.join(args.web, 'sw.js'), encoding='utf-8').read()
    for key, value in (('/*FILES*/[]', json.dumps(shell)), ('/*VERSION*/\'\'', json.dumps(version))):
        if key not in worker:
            die(f'web/sw.js has no {key}')
        worker = worker.replace(key, value)
    blobs[worker_name] = worker.encode()

    loaded = dict(files, sizes=sizes, worker=worker_name)
    marks = {
        '/*FILES*/null': json.dumps(loaded, sort_keys=True),
        '{{js}}': files['js'], '{{wasm}}': files['wasm'], '{{data}}': files['data'],
    }
    for key, value in marks.items():
        if key not in page:
            die(f'web/index.html has no {key}')
        page = page.replace(key, value)
    blobs['index.html'] = page.encode()

    for name, data in blobs.items():
        path = os.path.join(args.out, name)
        write_if_changed(path, data)
        keep.add(name)
        if name.endswith(COMPRESSED):
            compress(path, data, keep)

    for name in os.listdir(args.out):
        if name not in keep:
            path = os.path.join(args.out, name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            else:
                os.remove(path)

    gz = sum(os.path.getsize(os.path.join(args.out, files[k] + '.gz')) for k in files)
    gz += os.path.getsize(os.path.join(args.out, 'index.html.gz'))
    print(f'package.py: {files["wasm"]} {sizes["wasm"]} B, {files["data"]} {sizes["data"]} B, '
          f'{files["js"]} {sizes["js"]} B; first visit {gz} B gzip')


def main():
    parser = argparse.ArgumentParser()
    steps = parser.add_subparsers(dest='step', required=True)
    s = steps.add_parser('subset-font')
    s.add_argument('--glyphs-from', required=True)
    s.add_argument('--texts', nargs='*', default=[], help='files whose characters are kept too')
    s.add_argument('input')
    s.add_argument('output')
    p = steps.add_parser('package')
    p.add_argument('--link', required=True)
    p.add_argument('--name', required=True)
    p.add_argument('--web', required=True)
    p.add_argument('--out', required=True)
    args = parser.parse_args()
    subset_font(args) if args.step == 'subset-font' else package(args)


if __name__ == '__main__':
    main()
