// "Save picture": the game's picture as a PNG file, byte for byte as `korval-sim --snap` and the
// desktop's F12 write it. That is libpng's way: the 16 colours as a palette, each row unfiltered,
// zlib's default compression cut into IDAT chunks of 8192 bytes. The compression is pako's, a
// port of zlib that gives zlib's very bytes (pako_deflate.min.js, loaded at the first save).

// The game's colours (Palette in src/platform/graphics.cpp), 0xRRGGBB.
const Palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
const ChunkBytes = 8192; // libpng's compressed buffer, and so each IDAT's length

const crcTable = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c;
});

function crc32(bytes) {
  let c = -1;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

// The colour index of each pixel of an RGBA picture (0 for a colour not the game's).
export function colourIndices(rgba) {
  const indexOf = new Map(Palette.map((rgb, i) => [rgb, i]));
  const indices = new Uint8Array(rgba.length / 4);
  for (let i = 0; i < indices.length; i++)
    indices[i] = indexOf.get((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]) ?? 0;
  return indices;
}

// The PNG file of a picture of colour indices; deflate(bytes, { level }) gives a zlib stream.
export function encodePng(indices, width, height, deflate) {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 3, 0, 0, 0], 8); // 8 bits, palette, deflate, no filter choice, no interlace
  const palette = new Uint8Array(Palette.flatMap((rgb) => [rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF]));
  const rows = new Uint8Array((width + 1) * height); // each row behind its filter byte 0
  for (let y = 0; y < height; y++) rows.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
  const stream = deflate(rows, { level: 6 });
  const parts = [Uint8Array.of(0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A),
                 chunk('IHDR', header), chunk('PLTE', palette)];
  for (let at = 0; at < stream.length; at += ChunkBytes)
    parts.push(chunk('IDAT', stream.subarray(at, at + ChunkBytes)));
  parts.push(chunk('IEND', new Uint8Array(0)));
  return new Blob(parts, { type: 'image/png' });
}

let deflate = null;

async function loadDeflate() {
  if (!deflate) {
    await import('../pako_deflate.min.js'); // sets globalThis.pako
    deflate = globalThis.pako.deflate;
  }
  return deflate;
}

const two = (n) => String(n).padStart(2, '0');

// korval-YYYYMMDD-HHMMSS.png, the desktop's name, by the local time.
function fileName(now) {
  return `korval-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
}

// The game's picture as last shown ({ width, height, data: rgba }), downloaded. Nothing of the
// game is touched.
export async function savePicture({ width, height, data }) {
  const file = encodePng(colourIndices(data), width, height, await loadDeflate());
  const link = document.createElement('a');
  link.href = URL.createObjectURL(file);
  link.download = fileName(new Date());
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
