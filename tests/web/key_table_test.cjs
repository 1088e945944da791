// The page's key table against the desktop's convention, case for case with the desktop's
// key map test: what a browser reports for each key, and the codes the game must read.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { keyCodes, isFullScreenToggle, DeviceKeys, deviceKeyCodes, newPadState, padPresses } =
  require(path.join(__dirname, '../../web/key_table.js'));

const none = {};
const shift = { shiftKey: true };
const alt = { altKey: true };

// [name, key, code, modifiers, codes]
const cases = [
  ['Enter', 'Enter', 'Enter', none, [13]],
  ['keypad Enter', 'Enter', 'NumpadEnter', none, [13]],
  ['Shift+Enter', 'Enter', 'Enter', shift, [13]],
  ['Esc', 'Escape', 'Escape', none, [27]],
  ['Backspace', 'Backspace', 'Backspace', none, [8]],
  ['Tab', 'Tab', 'Tab', none, [9]],
  ['Shift+Tab', 'Tab', 'Tab', shift, [0, 15]],
  ['Home', 'Home', 'Home', none, [0, 71]],
  ['Up', 'ArrowUp', 'ArrowUp', none, [0, 72]],
  ['PgUp', 'PageUp', 'PageUp', none, [0, 73]],
  ['Left', 'ArrowLeft', 'ArrowLeft', none, [0, 75]],
  ['Right', 'ArrowRight', 'ArrowRight', none, [0, 77]],
  ['End', 'End', 'End', none, [0, 79]],
  ['Down', 'ArrowDown', 'ArrowDown', none, [0, 80]],
  ['PgDn', 'PageDown', 'PageDown', none, [0, 81]],
  ['Insert', 'Insert', 'Insert', none, [0, 82]],
  ['Delete', 'Delete', 'Delete', none, [0, 83]],
  ['Shift+Down', 'ArrowDown', 'ArrowDown', shift, [0, 80]],
  ['F1', 'F1', 'F1', none, [0, 59]],
  ['F5', 'F5', 'F5', none, [0, 63]],
  ['F10', 'F10', 'F10', none, [0, 68]],
  ['F11 has no code', 'F11', 'F11', none, []],
  // The keypad moves with Num Lock off and types digits with it on.
  ['keypad 7 Home', 'Home', 'Numpad7', none, [0, 71]],
  ['keypad 8 Up', 'ArrowUp', 'Numpad8', none, [0, 72]],
  ['keypad 9 PgUp', 'PageUp', 'Numpad9', none, [0, 73]],
  ['keypad 4 Left', 'ArrowLeft', 'Numpad4', none, [0, 75]],
  ['keypad 6 Right', 'ArrowRight', 'Numpad6', none, [0, 77]],
  ['keypad 1 End', 'End', 'Numpad1', none, [0, 79]],
  ['keypad 2 Down', 'ArrowDown', 'Numpad2', none, [0, 80]],
  ['keypad 3 PgDn', 'PageDown', 'Numpad3', none, [0, 81]],
  ['keypad 0 Insert', 'Insert', 'Numpad0', none, [0, 82]],
  ['keypad . Delete', 'Delete', 'NumpadDecimal', none, [0, 83]],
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
  ['Ctrl+Alt+Enter', 'Enter', 'Enter', { altKey: true, ctrlKey: true }, [13]],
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
  ['Enter', [13]], ['Esc', [27]], ['N', [110]], ['P', [112]],
  ['Up', [0, 72]], ['Down', [0, 80]], ['Left', [0, 75]], ['Right', [0, 77]],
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
