// Where the picture, the bar and the on-screen keys stand on a screen: sizes in, rectangles
// out, in CSS pixels. No page here (placing.js measures the controls and places them), so the
// rules run in Node (tests/web/layout_rules_test.mjs).
//
// The picture takes the largest size of its shape that fits, in whole device pixels; screen.js
// draws a size that is not a whole scale sharp. With whole scales asked for, it takes the
// largest whole scale instead (shrunk to fit a screen too small for one). The controls stand in
// the black margins or beside the picture, and take room from it only as far as they must:
// - no touch: the bar (note, "Play again", settings, "Full screen") in a column beside the
//   picture or a strip above it, whichever leaves the larger picture;
// - touch, upright: the bar above the picture, the keys below it;
// - touch, sideways: the arrows left of the picture under the bar, the actions right of it
//   ("Play again" among them), all at the bottom where the thumbs are; on a screen too near the
//   picture's shape for two columns (a tablet), all in one column right of it.

// The gap between the screen's edge, the picture and each control.
export const Margin = 8;
// Sideways on a touch screen, the gap between a key column and the picture: every pixel of a
// phone's width is the picture's.
export const KeyGap = 4;
// Between the arrows and the actions in one column: Quit stays clear of the arrows.
export const ApartGap = 24;
// How much larger the picture must be sideways before an upright screen says so.
export const TurnGain = 1.2;
// The notes want at least this width (CSS pixels) to be read.
export const NotesLeastWidth = 80;
// One note on one line, cut short, wants at least this width to be read.
export const NoteLineLeastWidth = 200;

export const Scales = Object.freeze({ Any: 'any', Whole: 'whole' });

// The picture's size in CSS pixels in a room of roomW x roomH, for a picture of pixels.width x
// pixels.height at ratio device pixels per CSS pixel.
export function pictureSize(roomW, roomH, pixels, ratio, scales = Scales.Any) {
  if (roomW <= 0 || roomH <= 0) return { width: 0, height: 0 };
  let scale = Math.min(roomW * ratio / pixels.width, roomH * ratio / pixels.height);
  if (scales === Scales.Whole && scale >= 1) scale = Math.floor(scale);
  return { width: Math.floor(pixels.width * scale) / ratio,
           height: Math.floor(pixels.height * scale) / ratio };
}

// The least width, from the bar's widest item up to widest, at which the bar is no taller than
// at widest.
function narrowest(controls, widest) {
  const height = controls.barHeight(widest);
  let low = Math.min(controls.barWidth, widest);
  let high = widest;
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (controls.barHeight(middle) <= height) high = middle;
    else low = middle;
  }
  return controls.barHeight(low) <= height ? low : high;
}

// No touch: the bar beside the picture (right of it, the picture centred or pushed left as far
// as the bar's column needs) or above it, whichever leaves the larger picture; null beside when
// the bar does not fit the column's height.
function desktopLayout(W, H, { ratio, pixels, controls, scales }) {
  const barH = controls.barHeight(W - 2 * Margin);
  const strip = barH > 0 ? barH + 2 * Margin : 0;
  const aboveSize = pictureSize(W, H - strip, pixels, ratio, scales);
  // The strip's controls at its right, as narrow as they go without a line more: the notes
  // may take the rest of it.
  const barW = barH > 0 ? narrowest(controls, W - 2 * Margin) : W - 2 * Margin;
  const above = {
    picture: { x: (W - aboveSize.width) / 2,
               y: Math.min(Math.max((H - aboveSize.height) / 2, strip), H - aboveSize.height),
               ...aboveSize },
    bar: { x: W - Margin - barW, y: Margin, width: barW },
  };
  if (barH === 0) return above;
  const column = controls.barWidth + 2 * Margin;
  const besideSize = pictureSize(W - column, H, pixels, ratio, scales);
  const x = Math.min((W - besideSize.width) / 2, W - column - besideSize.width);
  const barX = x + besideSize.width + Margin;
  const barWidth = W - Margin - barX;
  if (besideSize.width <= aboveSize.width || controls.barHeight(barWidth) > H - 2 * Margin)
    return above;
  return { picture: { x, y: (H - besideSize.height) / 2, ...besideSize },
           bar: { x: barX, y: Margin, width: barWidth } };
}

// Upright: the bar above the picture and the keys below it; the picture centred as far as
// they leave room.
function uprightLayout(W, H, { ratio, touch, pixels, controls, scales }) {
  const { arrows, actions } = controls;
  const barWidth = W - 2 * Margin;
  const barH = controls.barHeight(barWidth);
  const top = barH > 0 ? barH + 2 * Margin : 0;
  const keysH = touch ? Math.max(arrows.height, actions.height) : 0;
  const bottom = touch ? keysH + 2 * Margin : 0;
  const size = pictureSize(W, H - top - bottom, pixels, ratio, scales);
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

// Sideways (touch only): a column each side, the bar and the arrows left, the actions right;
// or, where the screen is too near the picture's shape for two (a tablet), one column right of
// the picture, the bar, the arrows and the actions down it; whichever leaves the larger picture.
// Null when neither fits the height.
function sidewaysLayout(W, H, { ratio, pixels, controls, scales }) {
  const { arrows, actions } = controls;
  const columnW = Math.max(arrows.width, actions.width);
  const barH = controls.barHeight(columnW);
  const barRoom = barH > 0 ? barH + Margin : 0;
  const side = Margin + columnW + KeyGap;
  let two = null;
  if (barRoom + arrows.height + 2 * Margin <= H && actions.height + 2 * Margin <= H) {
    const size = pictureSize(W - 2 * side, H, pixels, ratio, scales);
    const picture = { x: (W - size.width) / 2, y: (H - size.height) / 2, ...size };
    const right = picture.x + picture.width;
    const leftX = (picture.x - columnW) / 2;
    two = {
      picture,
      bar: { x: leftX, y: Margin, width: columnW },
      arrows: { x: leftX + (columnW - arrows.width) / 2, y: H - Margin - arrows.height },
      actions: { x: right + (W - right - actions.width) / 2, y: H - Margin - actions.height },
    };
  }
  let one = null;
  if (barRoom + arrows.height + ApartGap + actions.height + 2 * Margin <= H) {
    const size = pictureSize(W - side, H, pixels, ratio, scales);
    const x = Math.min((W - size.width) / 2, W - side - size.width);
    const picture = { x, y: (H - size.height) / 2, ...size };
    const right = picture.x + picture.width;
    const columnX = right + (W - right - columnW) / 2;
    const actionsY = H - Margin - actions.height;
    one = {
      picture,
      bar: { x: columnX, y: Margin, width: columnW },
      arrows: { x: columnX + (columnW - arrows.width) / 2,
                y: actionsY - ApartGap - arrows.height },
      actions: { x: columnX + (columnW - actions.width) / 2, y: actionsY },
    };
  }
  if (two && one) return one.picture.width > two.picture.width ? one : two;
  return two || one;
}

function overlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The largest part of room that is clear of box: above, below, left or right of it.
function clearOf(room, box) {
  if (!overlap(room, box)) return room;
  const parts = [
    { x: room.x, y: room.y, width: room.width, height: box.y - room.y },
    { x: room.x, y: box.y + box.height, width: room.width,
      height: room.y + room.height - box.y - box.height },
    { x: room.x, y: room.y, width: box.x - room.x, height: room.height },
    { x: box.x + box.width, y: room.y, width: room.x + room.width - box.x - box.width,
      height: room.height },
  ].filter((r) => r.width > 0 && r.height > 0);
  return parts.reduce((a, b) => (b.width * b.height > a.width * a.height ? b : a),
                      { x: room.x, y: room.y, width: 0, height: 0 });
}

// The margins round the picture, each clear of the controls (taken: their boxes) and inset by
// Margin: the rooms the notes may stand in.
function marginsOf(W, H, picture, taken) {
  const right = picture.x + picture.width;
  const below = picture.y + picture.height;
  return [
    { x: 0, y: 0, width: W, height: picture.y },
    { x: 0, y: below, width: W, height: H - below },
    { x: 0, y: 0, width: picture.x, height: H },
    { x: right, y: 0, width: W - right, height: H },
  ].map((room) => {
    const clear = taken.filter((box) => box.width > 0 && box.height > 0)
      .reduce((r, box) => clearOf(r, box), room);
    return { x: clear.x + Margin, y: clear.y + Margin, width: clear.width - 2 * Margin,
             height: clear.height - 2 * Margin };
  }).filter((r) => r.width >= NotesLeastWidth && r.height > 0);
}

// The widest of rooms that holds what is height(width) high at its width; null when none does.
function widestHolding(rooms, height) {
  const holding = rooms.filter((r) => height(r.width) <= r.height);
  return holding.length > 0 ? holding.reduce((a, b) => (b.width > a.width ? b : a)) : null;
}

// One note with the count of the others fits a room as it wraps at the room's width, or on one
// line, cut short, where the room is at least NoteLineLeastWidth wide.
function oneNoteHeight(noteHeight) {
  const line = noteHeight(Infinity);
  return (width) => Math.min(noteHeight(width), width >= NoteLineLeastWidth ? line : Infinity);
}

// Where the notes stand ({ x, y, width, height, one, line, over }): all of them in the widest
// margin that holds them at its width (notesHeight(width)); else one, the newest with a count of the
// others (one: true), in the band kept for it (band: { x, y, width, height }, or null where a
// margin holds one note), else in the widest margin that holds it; on one line, its end cut
// short (line: true), where the room is less than two lines high. Never over the picture, but
// where the player opened them all (open) or no room is kept for one note (noteHeight not
// given): over its foot (over: true).
function notesPlace(picture, margins, notesHeight, noteHeight, band, open) {
  const all = widestHolding(margins, notesHeight);
  if (all) return { ...all, one: false, line: false, over: false };
  const line = noteHeight(Infinity);
  const one = band || widestHolding(margins, oneNoteHeight(noteHeight));
  if (one && !open) return { ...one, one: true, line: one.height < 2 * line, over: false };
  const width = picture.width - 2 * Margin;
  const height = notesHeight(width);
  return { x: picture.x + Margin, y: picture.y + picture.height - Margin - height, width, height,
           one: false, line: false, over: true };
}

// A position on the nearest device pixel, so nothing is drawn across two.
function snap(v, ratio) {
  return Math.round(v * ratio) / ratio;
}

// screen: { width, height, ratio, touch, scales, open } (ratio: the device pixel ratio; touch:
// the on-screen keys show; scales: Scales, Any by default; open: the player asked to see every
// note, over the picture where no margin holds them); pixels: the picture's { width, height }
// (the text screen's 640 x 400 at the scale of a 4:3 picture as wide); controls:
// barHeight(width), the bar's height at that width as its contents wrap (0 when it shows
// nothing), barWidth, the least width it takes (its widest item), the { width, height } of the
// two blocks of keys, arrows and actions, notesHeight(width), the notes' height at that width
// (none when absent), and noteHeight(width), the height of one note with the count of the
// others at that width, on one line at Infinity (the page's longest note of its own: what
// every screen keeps room for). Returns the picture's { x, y, width, height }, the bar's
// { x, y, width }, the key blocks' { x, y }, the notes' { x, y, width, height, one, line,
// over } (one: only the newest note shows, with the count of the others; line: on one line,
// cut short; over: over the picture's foot), each x and y on a device pixel, and turn: a touch
// screen held upright would show a picture TurnGain times larger held sideways.
//
// Where no margin holds one note, a band of one line is kept under the picture from the start,
// whether notes show or not: the picture takes its size with the band, so a note that comes
// later moves nothing.
export function layoutPage(screen, pixels, controls) {
  const { width: W, height: H, ratio, touch, scales = Scales.Any, open = false } = screen;
  // The text screen (wider for its height) stands at the game's scale, where the game's 4:3
  // picture would, and no larger.
  const game = { width: pixels.width, height: Math.max(pixels.height, pixels.width * 3 / 4) };
  const given = { ratio, touch, pixels: game, controls, scales };
  const arrange = (height) => {
    if (!touch) {
      return { ...desktopLayout(W, height, given), arrows: { x: Margin, y: Margin },
               actions: { x: Margin, y: Margin } };
    }
    if (W > H) return sidewaysLayout(W, height, given) || uprightLayout(W, height, given);
    return uprightLayout(W, height, given);
  };
  const takenBy = ({ bar, arrows, actions }) => [
    { ...bar, height: controls.barHeight(bar.width) },
    { ...arrows, ...controls.arrows }, { ...actions, ...controls.actions }];
  const notesHeight = controls.notesHeight || (() => 0);
  const noteHeight = controls.noteHeight || (() => 0);
  let layout = arrange(H);
  let margins = marginsOf(W, H, layout.picture, takenBy(layout));
  let band = null;
  if (controls.noteHeight && !widestHolding(margins, oneNoteHeight(noteHeight))) {
    // The band: one line, KeyGap from the picture and the screen's foot; what stood below the
    // picture's foot, or at the foot of the screen (the keys sideways), stands as far lower.
    const line = noteHeight(Infinity);
    const room = line + 2 * KeyGap;
    layout = arrange(H - room);
    const p = layout.picture;
    const foot = p.y + p.height;
    const lower = (box, height) => (box.y + height > foot || box.y + height >= H - room - Margin
      ? { ...box, y: box.y + room } : box);
    layout.bar = lower(layout.bar, controls.barHeight(layout.bar.width));
    layout.arrows = lower(layout.arrows, controls.arrows.height);
    layout.actions = lower(layout.actions, controls.actions.height);
    band = { x: p.x + Margin, y: foot + KeyGap, width: p.width - 2 * Margin, height: line };
    margins = marginsOf(W, H, p, takenBy(layout));
  }
  let turn = false;
  if (touch && W <= H) {
    const turned = sidewaysLayout(H, W, given) || uprightLayout(H, W, given);
    turn = turned.picture.width >= TurnGain * layout.picture.width;
  }
  // The notes where the game's picture leaves room, the same for the text screen at the end.
  const { bar, arrows, actions } = layout;
  const notes = notesPlace(layout.picture, margins, notesHeight, noteHeight, band, open);
  if (game.height !== pixels.height) {
    const p = layout.picture;
    const height = Math.floor(p.width * ratio * pixels.height / pixels.width) / ratio;
    layout.picture = { ...p, y: p.y + (p.height - height) / 2, height };
  }
  const at = (box) => ({ ...box, x: snap(box.x, ratio), y: snap(box.y, ratio) });
  return { picture: at(layout.picture), bar: at(bar), arrows: at(arrows), actions: at(actions),
           notes: at(notes), turn };
}

// The picture's share of the screen's limiting side: 1 when it fills the width or the height.
export function pictureShare(screen, picture) {
  return Math.max(picture.width / screen.width, picture.height / screen.height);
}
