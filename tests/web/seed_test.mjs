// The page's ?seed= (web/page/seed.js) in Node: what korval-sim --seed takes goes to the game
// as its digits, anything else is refused with a note.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import test from 'node:test';
import { readSeed } from '../../web/page/seed.js';

// The table the game's own seed rule (ParseSeed) is tested against: "digits|text" for a seed
// taken, "refused|text" for one refused.
const Table = readFileSync(new URL('../data/seed_cases.txt', import.meta.url), 'utf8')
  .split('\n').filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => [line.slice(0, line.indexOf('|')), line.slice(line.indexOf('|') + 1)]);
const query = (text) => `?seed=${encodeURIComponent(text)}`;

test('seeds the game takes, as the game takes them', () => {
  const cases = [...Table.filter(([seed]) => seed !== 'refused').map(([seed, text]) =>
                   [query(text), seed]),
                 ['?other=1&seed=9', '9'], ['', null], ['?other=abc', null]];
  for (const [search, seed] of cases)
    assert.deepEqual(readSeed(search), { seed }, search);
});

test('anything else is refused with a note that says what a seed is', () => {
  const cases = [...Table.filter(([seed]) => seed === 'refused').map(([, text]) => query(text)),
                 '?seed', '?seed=1&seed=2'];
  for (const search of cases) {
    const read = readSeed(search);
    assert.equal(read.seed, undefined, `${search}: no seed`);
    assert.match(read.refused, /^The seed ".*" is not valid.*from 0 to 4294967295/, search);
    assert.ok(read.refused.length < 300, `${search}: a short note`);
  }
  assert.match(readSeed('?seed=%207').refused, /^The seed " 7"/, 'the blank shows');
});
