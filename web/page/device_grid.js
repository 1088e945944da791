// The picture's rectangle on the device's pixel grid. layout.js gives it in CSS pixels, on
// device pixels in principle; but an engine holds a CSS length in units of its own (64ths of a
// CSS pixel in Chromium and WebKit, 60ths in Gecko), and a corner such as 55.33 CSS px at a ratio
// of 1.5 lands at 82.99 device pixels, a width of 1184 at 1183.99, and Chromium puts a corner at
// 55.5 CSS px (111 device pixels at 2) on 56: the compositor then resamples the whole picture, a
// blur. So the corner and both lengths are whole CSS pixels that are whole device pixels too
// (at 1.5, every third device pixel; at 2.625, every 21st), which every engine holds exactly:
// the picture a few device pixels smaller at most. No page here: the rules run in Node
// (tests/web/device_grid_test.mjs).

// The fewest device pixels that are whole CSS pixels at this ratio (1 where none up to 64 is).
export function gridStep(ratio) {
  for (let step = 1; step <= 64; step++) {
    const css = step / ratio;
    if (Math.abs(css - Math.round(css)) < 1e-6) return step;
  }
  return 1;
}

// box: { x, y, width, height } in CSS pixels; ratio: device pixels per CSS pixel; room: the
// screen's { width, height } in CSS pixels; whole(width, height): a size in device pixels is a
// whole scale, which the game canvas shows square by square and keeps. Returns the box in whole
// steps of device pixels (device): its lengths cut to a step (a whole scale's kept), its corner
// moved by less than a step and kept on the screen; and the CSS lengths that put it there (css).
export function onDeviceGrid(box, ratio, room = { width: Infinity, height: Infinity },
                             whole = () => false) {
  const step = gridStep(ratio);
  const laid = (from, to) => Math.max(0, Math.round(to * ratio) - Math.round(from * ratio));
  const cut = (length) => Math.floor(length / step) * step;
  let width = laid(box.x, box.x + box.width);
  let height = laid(box.y, box.y + box.height);
  if (!whole(width, height)) {
    // The height nearest the picture's shape at that width, within the height laid out.
    const shaped = box.width > 0 ? Math.round(cut(width) * box.height / box.width / step) * step : 0;
    height = Math.min(cut(height), shaped);
    width = cut(width);
  }
  const corner = (v, length, roomLength) => {
    const most = Math.floor(roomLength * ratio) - length;
    let d = Math.round(v * ratio / step) * step;
    while (d > most && d - step >= 0) d -= step;
    return d;
  };
  const x = corner(box.x, width, room.width);
  const y = corner(box.y, height, room.height);
  return { device: { x, y, width, height },
           css: { x: x / ratio, y: y / ratio, width: width / ratio, height: height / ratio } };
}
