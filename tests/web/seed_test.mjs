// The page's ?seed= (web/page/seed.js) in Node: what korval-sim --seed takes goes to the game
// as its digits, anything else is refused with a note.
import assert from 'node:assert/strict';
import test from 'node:test';
import { readSeed } from '../../web/page/seed.js';

test('seeds korval-sim takes, as the game takes them', () => {
  const cases = [['?seed=0', '0'], ['?seed=12', '12'], ['?seed=4294967295', '4294967295'],
                 ['?seed=007', '7'], ['?seed=00000000000042', '42'], ['?seed=7.', '7'],
                 ['?seed=7.0', '7'], ['?other=1&seed=9', '9'], ['', null], ['?other=abc', null]];
  for (const [search, seed] of cases)
    assert.deepEqual(readSeed(search), { seed }, search);
});

test('anything else is refused with a note that says what a seed is', () => {
  const cases = ['?seed=abc', '?seed=-1', '?seed=4294967296', '?seed=1e3', '?seed=%207',
                 '?seed=7%20', '?seed=', '?seed', '?seed=+7', '?seed=0x10', '?seed=7.5',
                 '?seed=1.2.3', '?seed=.', '?seed=Infinity', '?seed=NaN', '?seed=%E2%80%8B7',
                 '?seed=99999999999999999999999', '?seed=1&seed=2', `?seed=${'9'.repeat(400)}`];
  for (const search of cases) {
    const read = readSeed(search);
    assert.equal(read.seed, undefined, `${search}: no seed`);
    assert.match(read.refused, /^The seed ".*" is not valid.*from 0 to 4294967295/, search);
    assert.ok(read.refused.length < 300, `${search}: a short note`);
  }
  assert.match(readSeed('?seed=%207').refused, /^The seed " 7"/, 'the blank shows');
});
