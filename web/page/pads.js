// Pads through the Gamepad API. Chromium shows a page its pads only once one of their buttons
// is pressed. From then on they are read at every poll and wait of the game, and on every
// animation frame, so a press during one of the game's long waits (the mark's second, the
// verdict's) is queued like a key rather than lost; only keys newly down count (the key table's
// padPresses, web/key_table.js).

// One reading of the pads (the connected ones, as navigator.getGamepads gives them): press(name)
// for each key newly down. held: pad index -> what that pad held at the last reading, updated;
// a pad gone loses its entry, so it starts afresh when it comes back. keyTable: KorvalKeys.
export function readPadList(pads, held, press, keyTable = globalThis.KorvalKeys) {
  const seen = new Set();
  for (const pad of pads) {
    // Other mappings put the buttons anywhere, so a press could quit the game.
    if (pad.mapping !== 'standard') continue;
    seen.add(pad.index);
    if (!held.has(pad.index)) held.set(pad.index, keyTable.newPadState());
    for (const name of keyTable.padPresses(pad, held.get(pad.index))) press(name);
  }
  for (const index of held.keys()) if (!seen.has(index)) held.delete(index);
}

const held = new Map();
let known = false; // a pad has shown itself
let frame = 0;     // the pending frame's request
let reads = 0;     // times the pads were read
let press = null;

function connectedPads() {
  try {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    return Array.from(pads || []).filter((pad) => pad && pad.connected);
  } catch {
    return []; // forbidden here (an insecure page, a permissions policy)
  }
}

export function readPads() {
  if (!known) return;
  reads++;
  readPadList(connectedPads(), held, press);
}

function readOnFrame() {
  frame = 0;
  readPads();
  watchPads();
}

// Reads the pads on every frame from now on, while a pad is known.
function watchPads() {
  if (known && !frame) frame = requestAnimationFrame(readOnFrame);
}

function padsChanged() {
  known = connectedPads().length > 0;
  watchPads();
}

// onPress(name): a key newly down.
export function startPads({ onPress }) {
  press = onPress;
  addEventListener('gamepadconnected', padsChanged);
  addEventListener('gamepaddisconnected', padsChanged);
}

// The pads' first look, once the page is ready.
export function lookForPads() {
  padsChanged();
}

export function padReads() {
  return reads;
}
