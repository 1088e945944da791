// The calls between the page and the game against their one list,
// src/backends/web/page_contract.json: page_library.js defines the listed korval_page_*
// functions and no other, with their arguments, and calls only the listed methods of the
// page's side; page_calls.h declares every listed call as listed; web/page.js hands over
// those methods; the page's modules call only listed exports of the game. (korval-web.cmake
// makes the exported and Asyncify lists from the same file.)
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

const web = join(sourceDir, 'src', 'backends', 'web');
const contract = JSON.parse(readFileSync(join(web, 'page_contract.json'), 'utf8'));
const toPage = contract.gameToPage.calls;
const toGame = contract.pageToGame.calls;
const read = (...parts) => readFileSync(join(sourceDir, ...parts), 'utf8');
const sorted = (list) => [...list].sort();

// "const uint8_t* rgba" and "const uint8_t *rgba" alike.
const spaced = (text) => text.trim().replace(/\s*\*\s*/g, '* ').replace(/\s+/g, ' ');

// page_library.js: name -> { parameters, page methods called }.
function libraryFunctions() {
  const text = read('src', 'backends', 'web', 'page_library.js');
  const found = new Map();
  const starts = [...text.matchAll(/^ {2}(\w+): function \(([^)]*)\) \{$/gm)];
  starts.forEach((start, i) => {
    const body = text.slice(start.index, i + 1 < starts.length ? starts[i + 1].index : undefined);
    const parameters = start[2].split(',').map((p) => p.trim()).filter(Boolean);
    const methods = [...body.matchAll(/Module\['page'\]\.(\w+)/g)].map((m) => m[1]);
    found.set(start[1], { parameters, methods });
  });
  return found;
}

test('the page library defines exactly the listed calls', () => {
  const library = libraryFunctions();
  assert.deepEqual(sorted(library.keys()), sorted(toPage.map((c) => c.name)),
                   'page_library.js against the list');
  for (const call of toPage) {
    const defined = library.get(call.name);
    assert.equal(defined.parameters.length, call.arguments.length, `${call.name}: its arguments`);
    assert.deepEqual(defined.methods, call.page ? [call.page] : [],
                     `${call.name}: the page's method it calls`);
  }
});

test('page_calls.h declares every listed call as listed', () => {
  const header = read('src', 'backends', 'web', 'page_calls.h').replace(/\/\/.*$/gm, '');
  const declared = new Map();
  for (const m of header.matchAll(/^([\w ]+?\*?)\s*(\w+)\(([^)]*)\);/gm)) {
    declared.set(m[2], { returns: spaced(m[1]), arguments: m[3].split(',').map(spaced).filter(Boolean) });
  }
  const listed = [...toPage, ...toGame.filter((c) => c.name !== 'main')];
  assert.deepEqual(sorted(declared.keys()), sorted(listed.map((c) => c.name)),
                   'page_calls.h against the list');
  for (const call of listed) {
    assert.deepEqual(declared.get(call.name),
                     { returns: spaced(call.returns), arguments: call.arguments.map(spaced) },
                     call.name);
  }
});

test('web/page.js hands the backend the listed methods', () => {
  const text = read('web', 'page.js');
  const block = text.match(/^const page = \{\n([\s\S]*?)^\};/m);
  assert.ok(block, 'web/page.js has its `const page = {...};`');
  const methods = [...block[1].matchAll(/^ {2}(\w+)(?:\(|,|:)/gm)].map((m) => m[1]);
  assert.deepEqual(sorted(methods), sorted(toPage.filter((c) => c.page).map((c) => c.page)));
});

test('the page calls only listed exports of the game', () => {
  const exported = new Set(toGame.map((c) => c.name));
  const dirs = ['web', join('web', 'page')];
  let seen = 0;
  for (const dir of dirs) {
    for (const name of readdirSync(join(sourceDir, dir)).filter((n) => n.endsWith('.js'))) {
      const text = read(dir, name);
      for (const m of text.matchAll(/\._(\w+)\s*\(/g)) {
        assert.ok(exported.has(m[1]), `${dir}/${name} calls _${m[1]}, which the list lacks`);
        seen++;
      }
    }
  }
  assert.ok(seen > 0, 'the page calls into the game somewhere (the pattern still finds it)');
});
