// The page's reading of the pads (web/page/pads.js) in Node, past the key table's edge logic
// (key_table_test.cjs): which pads count, one state per pad, a pad gone starts afresh.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';
import { readPadList } from '../../web/page/pads.js';

const require = createRequire(import.meta.url);
const keyTable = require('../../web/key_table.js');

// A pad at index, its pressed buttons and left stick.
function pad(index, pressed = [], axes = [0, 0], mapping = 'standard') {
  return { index, mapping, connected: true, axes,
           buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: pressed.includes(i) })) };
}

// Readings one after another on the same state: the names pressed at each.
function read(readings) {
  const held = new Map();
  return readings.map((pads) => {
    const pressed = [];
    readPadList(pads, held, (name) => pressed.push(name), keyTable);
    return pressed;
  });
}

// [name, readings (the pads at each), the keys pressed at each]
const Cases = [
  ['a press counts once while held', [[pad(0, [0])], [pad(0, [0])], [pad(0, [])], [pad(0, [0])]],
   [['Enter'], [], [], ['Enter']]],
  ['a pad of another mapping is never read', [[pad(0, [0], [0, 0], '')], [pad(0, [0, 12], [0, 0], 'xr-standard')]],
   [[], []]],
  ['two pads each hold their own', [[pad(0, [0])], [pad(0, [0]), pad(1, [0])], [pad(0, [0, 12]), pad(1, [0])]],
   [['Enter'], ['Enter'], ['Up']]],
  ['a pad gone and back starts afresh', [[pad(1, [9])], [], [pad(1, [9])]],
   [['P'], [], ['P']]],
  ['the stick and the D-pad as one arrow', [[pad(0, [14], [-0.9, 0])], [pad(0, [], [-0.9, 0])], [pad(0, [], [0, 0])]],
   [['Left'], [], []]],
  ['presses in the key table\'s order', [[pad(0, [15, 8, 2, 0])]], [['Enter', 'Esc', 'N', 'Right']]],
];

test('the pads as read at each poll', () => {
  for (const [name, readings, pressed] of Cases) {
    assert.deepEqual(read(readings), pressed, name);
  }
});
