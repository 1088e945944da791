// The picture's rectangle on the device's pixel grid (web/page/device_grid.js), at the pixel
// ratios laptops and phones have: every corner and length a whole number of CSS pixels that is
// a whole number of device pixels (which every engine holds exactly, and Chromium does not move),
// the picture no more than a step smaller than laid out, and on the screen.
import assert from 'node:assert/strict';
import test from 'node:test';
import { gridStep, onDeviceGrid } from '../../web/page/device_grid.js';

const Ratios = [[1, 1], [1.25, 5], [1.5, 3], [1.75, 7], [2, 2], [2.625, 21], [2.75, 11], [3, 3]];

// Boxes as layout.js gives them: whole device pixels divided by the ratio, at a position snapped
// to the nearest device pixel.
function layoutBox(ratio, x, y, width, height) {
  return { x: Math.round(x * ratio) / ratio, y: Math.round(y * ratio) / ratio,
           width: Math.floor(width * ratio) / ratio, height: Math.floor(height * ratio) / ratio };
}

test('the picture stands on whole CSS pixels that are whole device pixels, at every ratio', () => {
  const room = { width: 1000, height: 760 };
  for (const [ratio, step] of Ratios) {
    assert.equal(gridStep(ratio), step, `the step at ${ratio}`);
    for (const [x, y, width, height] of [[19.33, 0, 961.33, 721], [0, 22.7, 972.797, 729.594],
                                         [8, 8, 360, 270], [0, 0, 1000, 750]]) {
      const box = layoutBox(ratio, x, y, width, height);
      const { device, css } = onDeviceGrid(box, ratio, room);
      const what = `ratio ${ratio}, ${JSON.stringify(box)}`;
      for (const v of Object.values(css)) assert.ok(Number.isInteger(v), `${what}: ${JSON.stringify(css)}`);
      for (const k of Object.keys(css)) assert.equal(css[k] * ratio, device[k], `${what}: ${k}`);
      for (const [name, laid] of [['width', box.width], ['height', box.height]]) {
        assert.ok(device[name] <= Math.round(laid * ratio) && device[name] > laid * ratio - step - 1e-6,
                  `${what}: the ${name} within a step of the layout's`);
      }
      assert.ok(Math.abs(device.x - box.x * ratio) < step && Math.abs(device.y - box.y * ratio) < step,
                `${what}: the corner within a step`);
      assert.ok(css.x + css.width <= room.width && css.y + css.height <= room.height,
                `${what}: on the screen`);
    }
  }
});

test('a whole scale keeps its size, which the game canvas shows square by square', () => {
  const whole = (width, height) => width % 640 === 0 && height === width / 640 * 480;
  for (const [ratio, scale] of [[3, 2], [2.625, 3], [1.5, 1]]) {
    const box = layoutBox(ratio, 10, 10, 640 * scale / ratio, 480 * scale / ratio);
    const { device } = onDeviceGrid(box, ratio, { width: 2000, height: 2000 }, whole);
    assert.deepEqual([device.width, device.height], [640 * scale, 480 * scale], `ratio ${ratio}`);
    assert.equal(device.x % gridStep(ratio), 0, `ratio ${ratio}: the corner on the grid`);
  }
});
