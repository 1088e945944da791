// The page's key table against the keyboard convention written out by hand
// (tests/data/key_convention.txt), as the desktop's key map test checks it: what a browser
// reports for each key, and the codes the game must read.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const vm = require('node:vm');
const { spawnSync } = require('node:child_process');
const root = path.join(__dirname, '../..');
const keyTable = require(path.join(root, 'web/key_table.js'));
const { keyCodes, isFullScreenToggle, DeviceKeys, deviceKeyCodes, newPadState, padPresses } =
  keyTable;

// The convention's rows in order: [name, codes].
const convention = fs.readFileSync(path.join(root, 'tests/data/key_convention.txt'), 'utf8')
  .split('\n').filter((line) => line.trim() !== '' && !line.startsWith('#'))
  .map((line) => { const [name, ...codes] = line.trim().split(/\s+/); return [name, codes.map(Number)]; });

function key(name) {
  const row = convention.find(([n]) => n === name);
  if (!row) throw new Error(`no key '${name}' in the key convention`);
  return row[1];
}

test('the key table is the convention, row for row', () => {
  assert.deepStrictEqual(Object.entries(keyTable.CodesByName), convention);
});

// The page loads the table as a plain script with keys.def written in by the build
// (web/write-key-table.cmake): it must give the same keys as the source read in Node.
test('the page\'s built key table defines KorvalKeys with the same keys', (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'korval-keys-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const built = path.join(folder, 'key_table.js');
  const run = spawnSync('cmake', [`-DTEMPLATE=${path.join(root, 'web/key_table.js')}`,
                                   `-DKEYS=${path.join(root, 'src/platform/keys.def')}`,
                                   `-DOUT=${built}`, '-P',
                                   path.join(root, 'web/write-key-table.cmake')],
                        { encoding: 'utf8' });
  if (run.error) { t.skip('cmake is missing'); return; }
  assert.strictEqual(run.status, 0, run.stderr);
  const page = {};
  vm.createContext(page);
  vm.runInContext(fs.readFileSync(built, 'utf8'), page);
  // Values of the page's realm, compared as plain data.
  const keys = JSON.parse(JSON.stringify({ codes: Object.entries(page.KorvalKeys.CodesByName),
                                           pads: page.KorvalKeys.PadButtons,
                                           up: page.KorvalKeys.keyCodes({ key: 'ArrowUp' }) }));
  assert.deepStrictEqual(keys, { codes: convention, pads: { ...keyTable.PadButtons },
                                 up: key('Up') });
});

const none = {};
const shift = { shiftKey: true };
const alt = { altKey: true };

// [name, key, code, modifiers, codes]
const cases = [
  ['Enter', 'Enter', 'Enter', none, key('Enter')],
  ['keypad Enter', 'Enter', 'NumpadEnter', none, key('Enter')],
  ['Shift+Enter', 'Enter', 'Enter', shift, key('Enter')],
  ['Esc', 'Escape', 'Escape', none, key('Esc')],
  ['Backspace', 'Backspace', 'Backspace', none, key('Backspace')],
  ['Tab', 'Tab', 'Tab', none, key('Tab')],
  ['Shift+Tab', 'Tab', 'Tab', shift, key('BackTab')],
  ['Home', 'Home', 'Home', none, key('Home')],
  ['Up', 'ArrowUp', 'ArrowUp', none, key('Up')],
  ['PgUp', 'PageUp', 'PageUp', none, key('PgUp')],
  ['Left', 'ArrowLeft', 'ArrowLeft', none, key('Left')],
  ['Right', 'ArrowRight', 'ArrowRight', none, key('Right')],
  ['End', 'End', 'End', none, key('End')],
  ['Down', 'ArrowDown', 'ArrowDown', none, key('Down')],
  ['PgDn', 'PageDown', 'PageDown', none, key('PgDn')],
  ['Insert', 'Insert', 'Insert', none, key('Insert')],
  ['Delete', 'Delete', 'Delete', none, key('Delete')],
  ['Shift+Down', 'ArrowDown', 'ArrowDown', shift, key('Down')],
  ['F1', 'F1', 'F1', none, key('F1')],
  ['F5', 'F5', 'F5', none, key('F5')],
  ['F10', 'F10', 'F10', none, key('F10')],
  ['F11 has no code', 'F11', 'F11', none, []],
  // The keypad moves with Num Lock off and types digits with it on.
  ['keypad 7 Home', 'Home', 'Numpad7', none, key('Home')],
  ['keypad 8 Up', 'ArrowUp', 'Numpad8', none, key('Up')],
  ['keypad 9 PgUp', 'PageUp', 'Numpad9', none, key('PgUp')],
  ['keypad 4 Left', 'ArrowLeft', 'Numpad4', none, key('Left')],
  ['keypad 6 Right', 'ArrowRight', 'Numpad6', none, key('Right')],
  ['keypad 1 End', 'End', 'Numpad1', none, key('End')],
  ['keypad 2 Down', 'ArrowDown', 'Numpad2', none, key('Down')],
  ['keypad 3 PgDn', 'PageDown', 'Numpad3', none, key('PgDn')],
  ['keypad 0 Insert', 'Insert', 'Numpad0', none, key('Insert')],
  ['keypad . Delete', 'Delete', 'NumpadDecimal', none, key('Delete')],
  ['keypad 8 with Num Lock', '8', 'Numpad8', none, [56]],
  ['keypad 5 has no code', 'Clear', 'Numpad5', none, []],
  // Keys with characters give them, Shift and Caps Lock already applied by the system.
  ['letter', 'a', 'KeyA', none, [97]],
  ['capital letter', 'N', 'KeyN', shift, [78]],
  ['P, the same code as Down\'s scan code', 'P', 'KeyP', shift, [80]],
  ['digit', '5', 'Digit5', none, [53]],
  ['zero', '0', 'Digit0', none, [48]],
  ['space', ' ', 'Space', none, [32]],
  ['plus', '+', 'Equal', shift, [43]],
  ['tilde', '~', 'Backquote', shift, [126]],
  ['Alt+letter', 'n', 'KeyN', alt, [110]],
  ['Ctrl+letter', 'n', 'KeyN', { ctrlKey: true }, []],
  ['accented letter', '\u00e1', 'KeyA', none, []],
  ['euro sign', '\u20ac', 'KeyE', { altKey: true }, []],
  ['dead key', 'Dead', 'BracketLeft', none, []],
  ['Shift alone', 'Shift', 'ShiftLeft', shift, []],
  ['Caps Lock', 'CapsLock', 'CapsLock', none, []],
  // Alt+Enter belongs to the page.
  ['Alt+Enter', 'Enter', 'Enter', alt, []],
  ['Alt+keypad Enter', 'Enter', 'NumpadEnter', alt, []],
  ['Ctrl+Alt+Enter', 'Enter', 'Enter', { altKey: true, ctrlKey: true }, key('Enter')],
];

test('the key table gives the desktop codes', () => {
  for (const [name, key, code, mods, codes] of cases) {
    assert.deepStrictEqual(keyCodes({ key, code, ...mods }), codes, name);
  }
});

test('only Alt+Enter toggles full screen', () => {
  for (const [name, key, code, mods, codes] of cases) {
    const toggles = key === 'Enter' && codes.length === 0;
    assert.strictEqual(isFullScreenToggle({ key, code, ...mods }), toggles, name);
  }
});

// Each on-screen key and pad button gives what the keyboard's key gives.
const deviceCases = [
  ['Enter', key('Enter')], ['Esc', key('Esc')], ['N', [110]], ['P', [112]],
  ['Up', key('Up')], ['Down', key('Down')], ['Left', key('Left')], ['Right', key('Right')],
  ['Space is no device key', []], ['B', []],
];

test('the device keys give the keyboard\'s codes', () => {
  for (const [name, codes] of deviceCases) {
    assert.deepStrictEqual(deviceKeyCodes(name), codes, name);
  }
  assert.deepStrictEqual(Object.keys(DeviceKeys).sort(),
                         ['Down', 'Enter', 'Esc', 'Left', 'N', 'P', 'Right', 'Up']);
});

// A standard pad: pressed buttons by index, and the left stick.
function pad(pressed = [], axes = [0, 0]) {
  const buttons = Array.from({ length: 17 }, (_, i) => ({ pressed: pressed.includes(i),
                                                          value: pressed.includes(i) ? 1 : 0 }));
  return { mapping: 'standard', buttons, axes: [...axes, 0, 0] };
}

test('each pad button is one key: A, X, Back, Start, the D-pad; B is nothing', () => {
  const table = [[0, 'Enter'], [2, 'N'], [8, 'Esc'], [9, 'P'], [12, 'Up'], [13, 'Down'],
                 [14, 'Left'], [15, 'Right'], [1, null], [3, null], [4, null], [16, null]];
  for (const [button, name] of table) {
    const held = newPadState();
    assert.deepStrictEqual(padPresses(pad([button]), held), name ? [name] : [], `button ${button}`);
  }
});

// Readings of one pad in turn, and the presses each must give.
const padRuns = [
  ['holding a button is one press',
   [[pad([0]), ['Enter']], [pad([0]), []], [pad([0]), []], [pad(), []], [pad([0]), ['Enter']]]],
  ['a button down when the pad is first seen counts', [[pad([9]), ['P']]]],
  ['two buttons at once, in the table\'s order',
   [[pad([15, 0]), ['Enter', 'Right']], [pad([15]), []]]],
  ['the stick needs a clear push',
   [[pad([], [0.4, 0]), []], [pad([], [0.6, 0]), ['Right']], [pad([], [0.9, 0]), []]]],
  ['and a return before it counts again',
   [[pad([], [0.6, 0]), ['Right']], [pad([], [0.3, 0]), []], [pad([], [0.6, 0]), []],
    [pad([], [0.2, 0]), []], [pad([], [0.6, 0]), ['Right']]]],
  ['each way of the stick', [[pad([], [-0.8, 0]), ['Left']], [pad([], [0, -0.8]), ['Up']],
                             [pad([], [0, 0.8]), ['Down']], [pad([], [0.8, 0]), ['Right']]]],
  ['from one side straight to the other',
   [[pad([], [-0.9, 0]), ['Left']], [pad([], [0.9, 0]), ['Right']]]],
  ['a diagonal is two arrows', [[pad([], [0.7, 0.7]), ['Down', 'Right']]]],
  ['the D-pad and the stick the same way are one press',
   [[pad([15]), ['Right']], [pad([15], [0.9, 0]), []], [pad([], [0.9, 0]), []],
    [pad(), []], [pad([], [0.9, 0]), ['Right']]]],
  ['an old browser\'s buttons as numbers', [[{ buttons: [1, 0, 0], axes: [] }, ['Enter']]]],
];

test('pads give presses, not held buttons', () => {
  for (const [name, readings] of padRuns) {
    const held = newPadState();
    readings.forEach(([reading, presses], i) => {
      assert.deepStrictEqual(padPresses(reading, held), presses, `${name}, reading ${i + 1}`);
    });
  }
});
