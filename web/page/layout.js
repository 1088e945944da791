// Where the picture, the bar and the on-screen keys stand on a screen: sizes in, rectangles
// out, in CSS pixels. No page here (screen.js measures the controls and places them), so the
// rules run in Node (tests/web/layout_rules_test.mjs).
//
// The picture takes the most room the page's controls leave it. On ordinary screens it is a
// whole multiple of the screen in device pixels (shrunk to fit a window too small for one);
// on dense screens (device pixel ratio 2 or more) any size, drawn nearest pixel, so a phone
// shows it across. The bar (note, "Play again", "Full screen") and the on-screen keys stay
// outside it: upright the bar above it and the keys below; sideways the keys beside it.

// The gap between the screen's edge, the picture and each control.
export const Margin = 8;

// The picture's size in CSS pixels in a room of roomW x roomH, for a picture of pixels.width x
// pixels.height at ratio device pixels per CSS pixel.
export function pictureSize(roomW, roomH, pixels, ratio) {
  if (roomW <= 0 || roomH <= 0) return { width: 0, height: 0 };
  let scale = Math.min(roomW * ratio / pixels.width, roomH * ratio / pixels.height);
  if (ratio < 2 && scale >= 1) scale = Math.floor(scale);
  return { width: Math.floor(pixels.width * scale) / ratio,
           height: Math.floor(pixels.height * scale) / ratio };
}

// Upright: the bar above the picture and the keys below it; the picture centred as far as
// they leave room.
function uprightLayout(W, H, { ratio, touch, pixels, controls }) {
  const { arrows, actions } = controls;
  const barWidth = W - 2 * Margin;
  const barH = controls.barHeight(barWidth);
  const top = barH > 0 ? barH + 2 * Margin : 0;
  const keysH = touch ? Math.max(arrows.height, actions.height) : 0;
  const bottom = touch ? keysH + 2 * Margin : 0;
  const size = pictureSize(W, H - top - bottom, pixels, ratio);
  const y = Math.min(Math.max((H - size.height) / 2, top), H - bottom - size.height);
  const picture = { x: (W - size.width) / 2, y, ...size };
  const below = picture.y + picture.height;
  const keysY = below + Math.max(Margin, (H - below - keysH) / 2);
  return {
    picture,
    bar: { x: Margin, y: Margin, width: barWidth },
    arrows: { x: Margin, y: keysY },
    actions: { x: W - Margin - actions.width, y: keysY },
  };
}

// Sideways (touch only): the arrows left of the picture, Enter and the rest right of it under
// the bar, all at the bottom where the thumbs are. Null when the keys do not fit the height.
function sidewaysLayout(W, H, { ratio, pixels, controls }) {
  const { arrows, actions } = controls;
  const keysW = Math.max(arrows.width, actions.width);
  const side = keysW + 2 * Margin;
  const barH = controls.barHeight(keysW);
  if (barH + actions.height + 3 * Margin > H || arrows.height + 2 * Margin > H) return null;
  const size = pictureSize(W - 2 * side, H, pixels, ratio);
  const picture = { x: (W - size.width) / 2, y: (H - size.height) / 2, ...size };
  const right = picture.x + picture.width;
  return {
    picture,
    bar: { x: W - Margin - keysW, y: Margin, width: keysW },
    arrows: { x: (picture.x - arrows.width) / 2, y: H - Margin - arrows.height },
    actions: { x: right + (W - right - actions.width) / 2, y: H - Margin - actions.height },
  };
}

// A position on the nearest device pixel, so nothing is drawn across two.
function snap(v, ratio) {
  return Math.round(v * ratio) / ratio;
}

// screen: { width, height, ratio, touch } (ratio: the device pixel ratio; touch: the on-screen
// keys show); pixels: the picture's { width, height }; controls: barHeight(width), the bar's
// height at that width as its contents wrap (0 when it shows nothing), and the { width, height }
// of the two blocks of keys, arrows and actions. Returns the picture's { x, y, width, height },
// the bar's { x, y, width } and the key blocks' { x, y }, each x and y on a device pixel.
export function layoutPage(screen, pixels, controls) {
  const { width: W, height: H, ratio, touch } = screen;
  const given = { ratio, touch, pixels, controls };
  const layout = (touch && W > H && sidewaysLayout(W, H, given)) || uprightLayout(W, H, given);
  const at = (box) => ({ ...box, x: snap(box.x, ratio), y: snap(box.y, ratio) });
  return { picture: at(layout.picture), bar: at(layout.bar), arrows: at(layout.arrows),
           actions: at(layout.actions) };
}
