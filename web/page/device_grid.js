// The picture's rectangle on the device's pixel grid. layout.js gives it in CSS pixels, on
// device pixels in principle; but a length such as 972.8 CSS px at a ratio of 1.25 (1216 device
// pixels) is held by an engine in its own units (64ths of a pixel, 60ths of a CSS pixel) and
// can land a hair short, 1215.98 device pixels, which the compositor then resamples: a blurred
// picture. So each edge is given as its device pixel and a 128th more, which every engine's
// units round or cut back to that device pixel. No page here: the rules run in Node
// (tests/web/device_grid_test.mjs).

// A 128th of a device pixel: under half of any engine's unit, over its error.
const Nudge = 1 / 128;

// box: { x, y, width, height } in CSS pixels; ratio: device pixels per CSS pixel. Returns the
// box in whole device pixels (device) and the CSS lengths that put it there (css).
export function onDeviceGrid(box, ratio) {
  const x = Math.round(box.x * ratio);
  const y = Math.round(box.y * ratio);
  const width = Math.max(0, Math.round((box.x + box.width) * ratio) - x);
  const height = Math.max(0, Math.round((box.y + box.height) * ratio) - y);
  const css = (d) => (d + Nudge) / ratio;
  return { device: { x, y, width, height },
           css: { x: css(x), y: css(y), width: css(width), height: css(height) } };
}
