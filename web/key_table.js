// Browser key events to the game's key codes, the desktop's convention key for key: a
// character as itself, or 0 and then the PC scan code of a key without one. The on-screen keys
// and the pads' buttons stand for keyboard keys and go through the same table. Used by the
// page as a plain script and by the tests through require().
'use strict';
(function (root) {
  // The game's keys, src/platform/keys.def. The page's build writes the file's text in place of
  // the null below (write-key-table.cmake); in Node it is read from the source tree.
  const KeysDef = null /* @KEYS_DEF@ */;

  function keysDefText() {
    if (KeysDef !== null) return KeysDef;
    if (typeof require === 'function') {
      const path = require('node:path');
      return require('node:fs').readFileSync(
        path.join(__dirname, '../src/platform/keys.def'), 'utf8');
    }
    throw new Error('key_table.js: the page\'s build writes the key table in; use the built page');
  }

  // The rows of keys.def: TYPED, EXTENDED and PAD, each with its fields as written.
  function parseKeysDef(text) {
    const rows = { typed: [], extended: [], pads: [] };
    for (const line of text.split('\n')) {
      const row = /^(TYPED|EXTENDED|PAD)\((.*)\)\s*$/.exec(line.trim());
      if (!row) continue;
      const f = row[2].split(',').map((field) => field.trim().replace(/^"(.*)"$/, '$1'));
      if (row[1] === 'TYPED') {
        rows.typed.push({ name: f[0], character: Number(f[1]), browser: f[2] });
      } else if (row[1] === 'EXTENDED') {
        rows.extended.push({ name: f[0], scan: Number(f[1]), browser: f[2] });
      } else {
        rows.pads.push({ standard: Number(f[1]), key: f[2] });
      }
    }
    return rows;
  }

  const Table = parseKeysDef(keysDefText());

  // The codes of each key of the table by its name, and by what a browser reports for it. The
  // keypad with Num Lock off reports the block's key values, so it moves like the block; with
  // Num Lock on it types digits, which arrive as characters.
  const CodesByName = {};
  const CodesByBrowserKey = {};
  for (const k of Table.typed) CodesByName[k.name] = [k.character];
  for (const k of Table.extended) CodesByName[k.name] = [0, k.scan];
  // By named key values only: a one-character value (Space) arrives as the character typed.
  for (const k of [...Table.typed, ...Table.extended]) {
    if (k.browser.length > 1) CodesByBrowserKey[k.browser] = CodesByName[k.name];
  }
  const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);

  // Alt+Enter switches between window and full screen; the game never sees it.
  function isFullScreenToggle(e) {
    return e.key === 'Enter' && !!e.altKey && !e.ctrlKey && !e.metaKey;
  }

  // e: a KeyboardEvent or anything with its key and modifier fields.
  function keyCodes(e) {
    if (isFullScreenToggle(e)) return [];
    // Shift+Tab is the back tab, a key without a character.
    if (e.key === 'Tab' && e.shiftKey) return CodesByName.BackTab.slice();
    if (has(CodesByBrowserKey, e.key)) return CodesByBrowserKey[e.key].slice();
    // With Ctrl or the logo key held the system types no character, as on the desktop.
    if (e.ctrlKey || e.metaKey) return [];
    const chars = Array.from(e.key || '');
    if (chars.length !== 1) return []; // named keys: Shift, CapsLock, Dead, F11, ...
    const c = chars[0].codePointAt(0);
    return c >= 32 && c < 127 ? [c] : [];
  }

  // The on-screen keys and the pads' buttons by name, each as the keyboard's key it stands for:
  // a key of the table, or a letter as its unshifted key types it.
  const DeviceKeys = {};
  for (const name of ['Enter', 'Esc', 'N', 'P', 'Up', 'Down', 'Left', 'Right']) {
    const row = [...Table.typed, ...Table.extended].find((k) => k.name === name);
    DeviceKeys[name] = { key: row ? row.browser : name.toLowerCase() };
  }

  function deviceKeyCodes(name) {
    return has(DeviceKeys, name) ? keyCodes(DeviceKeys[name]) : [];
  }

  // A pad in the Gamepad API's standard mapping, button index to device key (keys.def): A, X,
  // Back and Start, and the D-pad. B (1) stays unmapped, so a stray press never quits.
  const PadButtons = {};
  for (const pad of Table.pads) PadButtons[pad.standard] = pad.key;
  // The left stick is an arrow once pushed past StickPush, and again only after it came back
  // inside StickReturn, so a stick resting near the edge never repeats.
  const StickPush = 0.5;
  const StickReturn = 0.25;

  // What one pad holds between readings; a new pad holds nothing, so a button already down
  // when it is first seen (the press that showed the pad to the page) counts.
  function newPadState() {
    return { keys: new Set(), stick: { Left: false, Right: false, Up: false, Down: false } };
  }

  function stickHeld(held, value) {
    return held ? value > StickReturn : value > StickPush;
  }

  // pad: a Gamepad (buttons, axes); held: its state from newPadState(), updated. Returns the
  // names of the keys newly down since the last reading, in DeviceKeys order.
  function padPresses(pad, held) {
    const down = new Set();
    (pad.buttons || []).forEach((button, index) => {
      const name = PadButtons[index];
      const pressed = typeof button === 'object' ? !!(button && button.pressed) : button > 0.5;
      if (name && pressed) down.add(name);
    });
    const axes = pad.axes || [];
    const x = Number(axes[0]) || 0;
    const y = Number(axes[1]) || 0;
    const stick = held.stick;
    stick.Left = stickHeld(stick.Left, -x);
    stick.Right = stickHeld(stick.Right, x);
    stick.Up = stickHeld(stick.Up, -y);
    stick.Down = stickHeld(stick.Down, y);
    for (const name of Object.keys(stick)) if (stick[name]) down.add(name);
    const presses = Object.keys(DeviceKeys).filter((name) => down.has(name) &&
                                                             !held.keys.has(name));
    held.keys = down;
    return presses;
  }

  const api = { keyCodes, isFullScreenToggle, DeviceKeys, deviceKeyCodes, PadButtons, newPadState,
                padPresses, parseKeysDef, CodesByName };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.KorvalKeys = api;
})(this);
