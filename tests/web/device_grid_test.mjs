// The picture's rectangle on the device's pixel grid (web/page/device_grid.js), at the pixel
// ratios phones and laptops have: each edge lands on its device pixel as an engine holds the
// CSS length (a 32-bit float, then 64ths of a device pixel cut back, as Chromium and WebKit do;
// 60ths of a CSS pixel rounded, as Gecko does), so the canvas covers exactly its pixels.
import assert from 'node:assert/strict';
import test from 'node:test';
import { onDeviceGrid } from '../../web/page/device_grid.js';

const Ratios = [1, 1.25, 1.5, 1.75, 2, 2.625, 2.75, 3];

// Boxes as layout.js gives them: whole device pixels divided by the ratio, at a position snapped
// to the nearest device pixel.
function layoutBox(ratio, x, y, width, height) {
  return { x: Math.round(x * ratio) / ratio, y: Math.round(y * ratio) / ratio,
           width: Math.floor(width * ratio) / ratio, height: Math.floor(height * ratio) / ratio };
}

const Engines = {
  'in 64ths of a device pixel': (css, ratio) => Math.floor(Math.fround(css) * ratio * 64) / 64,
  'in 60ths of a CSS pixel': (css, ratio) => Math.round(Math.fround(css) * 60) / 60 * ratio,
};

test('every edge of the picture lands on its device pixel at every ratio', () => {
  for (const ratio of Ratios) {
    for (const [x, y, width, height] of [[159.33, 0, 961.33, 721], [0, 52.7, 972.797, 729.594],
                                         [8, 8, 360, 270], [120.4, 0, 1200.6, 900.2]]) {
      const box = layoutBox(ratio, x, y, width, height);
      const { device, css } = onDeviceGrid(box, ratio);
      const what = `ratio ${ratio}, ${JSON.stringify(box)}`;
      for (const v of Object.values(device)) assert.ok(Number.isInteger(v), what);
      assert.equal(device.width, Math.round(box.width * ratio), `${what}: as many pixels as laid out`);
      for (const [name, held] of Object.entries(Engines)) {
        const left = held(css.x, ratio), top = held(css.y, ratio);
        const right = left + held(css.width, ratio), bottom = top + held(css.height, ratio);
        assert.deepEqual([Math.round(left), Math.round(top), Math.round(right) - Math.round(left),
                          Math.round(bottom) - Math.round(top)],
                         [device.x, device.y, device.width, device.height], `${what}, ${name}`);
        for (const edge of [left, top, right, bottom])
          assert.ok(Math.abs(edge - Math.round(edge)) < 0.1, `${what}, ${name}: off by ${edge}`);
      }
    }
  }
});
