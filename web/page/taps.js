// A tap on the picture: which touches count as one, and where it falls in the game's picture.
// No page here, so the rules run in Node (tests/web/taps_test.mjs).

// A finger that moves farther than this (CSS pixels) from where it came down is a drag.
export const TapSlopPx = 8;

// Follows the pointers on the picture and tells a tap from anything else: only one finger (or
// the mouse's left button), down and up again without going farther than TapSlopPx, is a tap.
// A second finger spoils the gesture for every finger until all are up, so a pinch or a
// two-finger touch sends nothing, however its fingers come up.
export function makeTapFilter() {
  const down = new Map(); // pointer id -> where it came down
  let spoiled = false;
  return {
    // A pointer comes down at (x, y) at time `at` (ms).
    down(id, x, y, at = 0) {
      if (down.size > 0) spoiled = true;
      down.set(id, { x, y, at });
    },
    move(id, x, y) {
      const from = down.get(id);
      if (from && Math.hypot(x - from.x, y - from.y) > TapSlopPx) spoiled = true;
    },
    // A pointer comes up at (x, y): returns the tap's point and time (where and when it came
    // down: { x, y, at }), or null.
    up(id, x, y) {
      const from = down.get(id);
      if (!from) return null;
      this.move(id, x, y);
      down.delete(id);
      const tap = spoiled ? null : from;
      if (down.size === 0) spoiled = false;
      return tap;
    },
    // The browser took the pointer (a system gesture): it is no tap.
    cancel(id) {
      if (down.delete(id) && down.size === 0) spoiled = false;
    },
  };
}

// The game's pixel under a point of the page: (x, y) in CSS pixels, picture the rectangle the
// picture stands in ({ x, y, width, height }, CSS pixels), pixels its size in game pixels
// ({ width, height }). Null off the picture.
export function gamePoint(x, y, picture, pixels) {
  if (picture.width <= 0 || picture.height <= 0) return null;
  // A point on a pixel's edge is that pixel's, whatever the rounding of thirds of a CSS pixel.
  const Edge = 1e-9;
  const gx = Math.floor((x - picture.x) * pixels.width / picture.width + Edge);
  const gy = Math.floor((y - picture.y) * pixels.height / picture.height + Edge);
  if (gx < 0 || gy < 0 || gx >= pixels.width || gy >= pixels.height) return null;
  return { x: gx, y: gy };
}
