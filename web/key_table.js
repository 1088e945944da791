// Browser key events to the game's key codes, the desktop's convention key for key: a
// character as itself, or 0 and then the PC scan code of a key without one. The on-screen keys
// and the pads' buttons stand for keyboard keys and go through the same table. Used by the
// page as a plain script and by the tests through require().
'use strict';
(function (root) {
  // Keys without a character. The keypad with Num Lock off reports these same key values, so
  // it moves like the block; with Num Lock on it types digits, which arrive as characters.
  const ScanCodes = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
    End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };

  // Alt+Enter switches between window and full screen; the game never sees it.
  function isFullScreenToggle(e) {
    return e.key === 'Enter' && !!e.altKey && !e.ctrlKey && !e.metaKey;
  }

  // e: a KeyboardEvent or anything with its key and modifier fields.
  function keyCodes(e) {
    if (isFullScreenToggle(e)) return [];
    switch (e.key) {
      case 'Enter': return [13];
      case 'Escape': return [27];
      case 'Backspace': return [8];
      case 'Tab': return e.shiftKey ? [0, 15] : [9]; // Shift+Tab is the back tab
      default: break;
    }
    if (Object.prototype.hasOwnProperty.call(ScanCodes, e.key)) return [0, ScanCodes[e.key]];
    // With Ctrl or the logo key held the system types no character, as on the desktop.
    if (e.ctrlKey || e.metaKey) return [];
    const chars = Array.from(e.key || '');
    if (chars.length !== 1) return []; // named keys: Shift, CapsLock, Dead, F11, ...
    const c = chars[0].codePointAt(0);
    return c >= 32 && c < 127 ? [c] : [];
  }

  // The on-screen keys and the pads' buttons by name, each as the keyboard's key it stands for.
  const DeviceKeys = {
    Enter: { key: 'Enter' }, Esc: { key: 'Escape' }, N: { key: 'n' }, P: { key: 'p' },
    Up: { key: 'ArrowUp' }, Down: { key: 'ArrowDown' },
    Left: { key: 'ArrowLeft' }, Right: { key: 'ArrowRight' },
  };

  function deviceKeyCodes(name) {
    return Object.prototype.hasOwnProperty.call(DeviceKeys, name) ? keyCodes(DeviceKeys[name]) : [];
  }

  // A pad in the Gamepad API's standard mapping: A, X, Back and Start, and the D-pad. B (1)
  // stays unmapped, so a stray press never quits.
  const PadButtons = { 0: 'Enter', 2: 'N', 8: 'Esc', 9: 'P', 12: 'Up', 13: 'Down', 14: 'Left',
                       15: 'Right' };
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
                padPresses };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.KorvalKeys = api;
})(this);
