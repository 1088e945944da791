// The live region's words for what the game declares as it waits (web/page/words.js), in Node:
// a table of the game's screens, the numbers as platform/wait_screen.h's WaitScreen gives
// them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import test from 'node:test';
import { Screens, screenWords } from '../../web/page/words.js';

test('each screen in words', () => {
  const cases = [
    [[Screens.None, 0, 0, 0], null],
    [[Screens.Title, 0, 0, 0], 'KORVAL. Press a key.'],
    [[Screens.Gauge, 3, 0, 0], 'Speed 3 of 10'],
    [[Screens.Gauge, 10, 2, 1], 'Speed 10 of 10'],
    [[Screens.Round, 0, 1, 0], 'The shells are shuffling'],
    [[Screens.Paused, 0, 0, 0], 'Game paused: press any key'],
    [[Screens.Choice, 1, 0, 0], 'Choose a shell: the arrow is under shell 1 of 3'],
    [[Screens.Choice, 3, 0, 0], 'Choose a shell: the arrow is under shell 3 of 3'],
    [[Screens.Verdict, 1, 1, 0], 'You won. Won 1, lost 0'],
    [[Screens.Verdict, 0, 4, 12], 'You lost. Won 4, lost 12'],
    [[Screens.Menu, 0, 1, 0], 'To play with the same speed, 1 of 3'],
    [[Screens.Menu, 1, 1, 0], 'To play with the changed speed, 2 of 3'],
    [[Screens.Menu, 2, 1, 0], 'Quit, 3 of 3'],
    [[99, 0, 0, 0], null],
  ];
  for (const [facts, words] of cases) assert.equal(screenWords(...facts), words, JSON.stringify(facts));
  assert.match(screenWords(Screens.Instructions, 0, 0, 0), /^How to play: .*Press Enter to go on\.$/);
});

// The page's numbers are the game's: every WaitScreen of the C++ header, by name and value.
test('the screens numbered as the game numbers them', () => {
  const header = readFileSync(new URL('../../src/platform/wait_screen.h', import.meta.url), 'utf8');
  const body = header.slice(header.indexOf('enum class WaitScreen'));
  const game = Object.fromEntries([...body.slice(0, body.indexOf('};')).matchAll(/(\w+) = (\d+),/g)]
    .map(([, name, value]) => [name, Number(value)]));
  assert.deepEqual(game, { ...Screens });
});
