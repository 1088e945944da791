// Browser key events to the game's key codes, the desktop's convention key for key: a
// character as itself, or 0 and then the PC scan code of a key without one. Used by the page
// as a plain script and by the tests through require().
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

  const api = { keyCodes, isFullScreenToggle };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.KorvalKeys = api;
})(this);
