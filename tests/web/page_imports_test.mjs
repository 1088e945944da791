// Who imports whom among the page's modules (web/page.js and web/page/*.js), as HACKING states
// it: each module stands on a level and imports only from levels below its own, so no two lean
// on each other and the modules without a page stay runnable in Node.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../web');

// 0: no page (Node runs them); 1: a part of the page each, on nothing else of the page;
// 2: where everything stands, on the picture; 3: the notes and the cover, on where they stand;
// 4: the ways in; 5: page.js, which joins them all.
const Level = {
  'page/layout.js': 0, 'page/device_grid.js': 0, 'page/taps.js': 0, 'page/key_queue.js': 0,
  'page/seed.js': 0, 'page/words.js': 0, 'page/replay_link.js': 0,
  'page/screen.js': 1, 'page/audio.js': 1, 'page/game.js': 1, 'page/wakeups.js': 1,
  'page/save_picture.js': 1, 'page/replays.js': 1,
  'page/placing.js': 2,
  'page/status.js': 3,
  'page/keyboard.js': 4, 'page/touch_keys.js': 4, 'page/pads.js': 4,
  'page.js': 5,
  // Debian's pako, copied into the page: it imports nothing of ours.
  'pako_deflate.min.js': 0,
};

// The modules a source imports, as paths under web/: static imports, re-exports and import().
function importsOf(file, source) {
  const found = [];
  const patterns = [/\b(?:import|export)\b[^'";]*?\bfrom\s*['"]([^'"]+)['"]/g,
                    /\bimport\s*['"]([^'"]+)['"]/g, /\bimport\s*\(\s*['"]([^'"]+)['"]/g];
  for (const pattern of patterns)
    for (const [, imported] of source.matchAll(pattern))
      if (imported.startsWith('.')) found.push(path.posix.join(path.posix.dirname(file), imported));
  return found;
}

// Every import that breaks the levels, as "file imports other".
function breaches(sources) {
  const found = [];
  for (const [file, source] of Object.entries(sources)) {
    if (!(file in Level)) {
      found.push(`${file} has no level`);
      continue;
    }
    for (const other of importsOf(file, source))
      if (!(other in Level) || Level[other] >= Level[file]) found.push(`${file} imports ${other}`);
  }
  return found;
}

function pageSources() {
  const sources = { 'page.js': readFileSync(path.join(web, 'page.js'), 'utf8') };
  for (const name of readdirSync(path.join(web, 'page')).filter((n) => n.endsWith('.js')))
    sources[`page/${name}`] = readFileSync(path.join(web, 'page', name), 'utf8');
  return sources;
}

test('every page module imports only from the levels below its own', () => {
  assert.deepEqual(breaches(pageSources()), []);
});

test('the check catches an import sideways, upwards, of a stranger, and a module with no level',
     () => {
  const cases = [
    ['page/screen.js', "import { say } from './status.js';", ['page/screen.js imports page/status.js']],
    ['page/screen.js', "import { place } from './placing.js';", ['page/screen.js imports page/placing.js']],
    ['page/layout.js', "import {\n  place,\n} from './screen.js';", ['page/layout.js imports page/screen.js']],
    ['page/keyboard.js', "import * as pads from './pads.js';", ['page/keyboard.js imports page/pads.js']],
    ['page/status.js', "const m = await import('./keyboard.js');", ['page/status.js imports page/keyboard.js']],
    ['page/status.js', "export { place } from '../page.js';", ['page/status.js imports page.js']],
    ['page/audio.js', "import './extra.js';", ['page/audio.js imports page/extra.js']],
    ['page/extra.js', '', ['page/extra.js has no level']],
    ['page/keyboard.js', "import { coverUp } from './status.js';", []],
    ['page/status.js', "import { place } from './placing.js';", []],
    ['page.js', "import { place } from './page/placing.js';", []],
  ];
  for (const [file, source, expected] of cases)
    assert.deepEqual(breaches({ [file]: source }), expected, `${file}: ${source}`);
});
