// "Save picture" in Node (web/page/save_picture.js): every golden picture, which the game's own
// PNG writer (libpng) wrote, read back to its colours through the canvas's RGBA and encoded
// again, gives the same file byte for byte, with the page's own copy of pako. Skipped without
// Debian's node-pako.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import test from 'node:test';
import { inflateSync } from 'node:zlib';
import { colourIndices, encodePng } from '../../web/page/save_picture.js';

const Pako = process.env.KORVAL_PAKO_DEFLATE || '/usr/share/nodejs/pako/dist/pako_deflate.min.js';
const golden = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '..', 'data',
                    'golden');

// The RGBA a canvas holds of a palette PNG: its size and pixels.
function canvasOf(png) {
  let width = 0, height = 0, palette = null;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') [width, height] = [data.readUInt32BE(0), data.readUInt32BE(4)];
    if (type === 'PLTE') palette = data;
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(idat));
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    assert.equal(rows[y * (width + 1)], 0, 'rows unfiltered');
    for (let x = 0; x < width; x++) {
      const index = rows[y * (width + 1) + 1 + x];
      rgba.set([...palette.subarray(3 * index, 3 * index + 3), 255], 4 * (y * width + x));
    }
  }
  return { width, height, rgba };
}

test('a saved picture is the game\'s PNG, byte for byte', { skip: !existsSync(Pako) && 'no node-pako' },
     async () => {
       const { deflate } = createRequire(import.meta.url)(Pako);
       const names = readdirSync(golden).filter((n) => n.endsWith('.png'));
       assert.ok(names.length > 0);
       for (const name of names) {
         const png = readFileSync(join(golden, name));
         const { width, height, rgba } = canvasOf(png);
         const saved = encodePng(colourIndices(rgba), width, height, deflate);
         assert.ok(Buffer.from(await saved.arrayBuffer()).equals(png), name);
       }
     });
