// The sharp copy (#sharp) in the page's own wasm, in Node: the table of tests/data/sharp-cases.txt,
// which tests/unit/picture_fit_test.cpp runs natively, drawn by the game's exported scaler
// (korval_sharp_*) with the same bytes: each case's picture drawn whole, a part changed and drawn
// again, equal to the whole drawn afresh and to the native hash.
//   node --test sharp_test.mjs            (PAGE_DIR: the built page, build-web/page by default)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const pageDir = process.env.PAGE_DIR || join(sourceDir, 'build-web', 'page');

const cases = readFileSync(join(sourceDir, 'tests', 'data', 'sharp-cases.txt'), 'utf8')
  .split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const f = line.trim().split(/\s+/);
    const [gameWidth, gameHeight, width, height, seed, x, y, w, h] = f.slice(0, 9).map(Number);
    return { gameWidth, gameHeight, width, height, seed, part: [x, y, w, h], hash: f[9] };
  });

// The page's module without its game: korval.js run as the page runs it, main left out.
async function loadScaler() {
  const source = readFileSync(join(pageDir, 'korval.js'), 'utf8');
  const createKorval = new Function(`${source}\nreturn createKorval;`)();
  const bytes = readFileSync(join(pageDir, 'korval.wasm'));
  return createKorval({
    noInitialRun: true,
    print() {},
    printErr() {},
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(bytes, imports).then(({ instance, module }) => receive(instance, module));
      return {};
    },
  });
}

// Colour indices 0 to 15 in runs, from a seed, as the native test makes them.
function seededPicture(seed, width, height) {
  let state = seed >>> 0;
  const next = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0) >>> 16;
  const picture = new Uint8Array(width * height);
  for (let i = 0; i < picture.length; i++)
    picture[i] = next() % 4 === 0 || i === 0 ? next() % 16 : picture[i - 1];
  return picture;
}

function fnv1a(bytes) {
  let hash = 2166136261;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash.toString(16).padStart(8, '0');
}

// Draws at width x height; returns a copy of the whole copy's bytes (the last drawn, when this
// draw drew nothing).
function draw(game, width, height, whole, last) {
  const at = game._korval_sharp_draw(width, height, whole ? 1 : 0);
  if (!at) return last;
  const pixels = game.HEAP32[at >> 2] >>> 0;
  return game.HEAPU8.slice(pixels, pixels + width * height * 4);
}

test('the page\'s wasm draws the sharp table as the desktop does, a part as the whole', async () => {
  const game = await loadScaler();
  assert.ok(cases.length > 0, 'tests/data/sharp-cases.txt has cases');
  for (const c of cases) {
    const what = `${c.gameWidth}x${c.gameHeight} at ${c.width}x${c.height}, seed ${c.seed}`;
    const { gameWidth: gw, gameHeight: gh } = c;
    // A new size of picture: the source is drawn whole at the next draw.
    const source = () => game.HEAPU8.subarray(game._korval_sharp_source(gw, gh), undefined);
    game._korval_sharp_source(1, 1);
    source().set(seededPicture(c.seed, gw, gh));
    let bytes = draw(game, c.width, c.height, false, null);
    assert.ok(bytes, `${what}: drawn`);
    const changed = seededPicture(c.seed + 100, gw, gh);
    const [x0, y0, w, h] = c.part;
    const picture = source();
    for (let y = y0; y < y0 + h; y++)
      for (let x = x0; x < x0 + w; x++) picture[y * gw + x] = changed[y * gw + x];
    game._korval_sharp_changed(x0, y0, w, h);
    bytes = draw(game, c.width, c.height, false, bytes);
    assert.equal(fnv1a(bytes), c.hash, `${what}: the bytes the desktop draws`);
    assert.equal(fnv1a(draw(game, c.width, c.height, true, null)), c.hash,
                 `${what}: the part drawn again equals the whole`);
    assert.equal(game._korval_sharp_draw(c.width, c.height, 0), 0, `${what}: nothing more to draw`);
  }
});
