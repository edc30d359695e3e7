// Just enough PNG reading to judge a screenshot from Chromium: 8-bit RGB or
// RGBA, not interlaced.
import { inflateSync } from 'node:zlib';

/** Decodes a PNG buffer into { width, height, channels, rows } (rows: one Buffer each). */
export function decodePng(buf) {
  if (buf.length < 8 || buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos + 8 <= buf.length) {
    const n = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + n);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      const depth = body[8], type = body[9], interlace = body[12];
      channels = { 2: 3, 6: 4 }[type];
      if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, type ${type}, interlace ${interlace})`);
    } else if (kind === 'IDAT') idat.push(body);
    pos += 12 + n;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels, rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    rows.push(line);
    prev = line;
  }
  return { width, height, channels, rows };
}

/** How many colours a 16-pixel grid of the picture shows, each channel cut to 4 bits. */
export function coarseColours(png) {
  const seen = new Set();
  for (let y = 0; y < png.height; y += 16)
    for (let x = 0; x < png.width; x += 16) {
      const at = x * png.channels, row = png.rows[y];
      seen.add(((row[at] >> 4) << 8) | ((row[at + 1] >> 4) << 4) | (row[at + 2] >> 4));
    }
  return seen.size;
}
