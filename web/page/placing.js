// Where everything stands: the controls measured and the picture, the bar, the keys and the
// notes placed by layout.js, laid out again on every change of the window, of full screen, of
// the pixel ratio, of touch and of the "Whole scales" setting. The picture itself is screen.js's.
import { onDeviceGrid } from './device_grid.js';
import { layoutPage, Scales } from './layout.js';
import { pictureSize, placePicture, wholeScale } from './screen.js';

const bar = document.getElementById('bar');
const arrows = document.getElementById('arrows');
const actions = document.getElementById('actions');
const notes = document.getElementById('notes');
const note = document.getElementById('note');
const more = document.getElementById('more');
const noteProbe = document.getElementById('noteprobe');
const ending = document.getElementById('ending');
const turnHint = document.getElementById('turn');
const wholeBox = document.getElementById('whole');

const coarsePointer = window.matchMedia ? matchMedia('(pointer: coarse)') : null;
let touchSeen = false;

// The controls' words for a touch screen or not ("Full screen", the cover): status.js's,
// handed in by page.js.
let relabel = () => {};

const ScalesKey = 'korval.scales';

function savedScales() {
  try {
    return localStorage.getItem(ScalesKey) === Scales.Whole ? Scales.Whole : Scales.Any;
  } catch {
    return Scales.Any; // no storage here (a private window, a policy)
  }
}

function saveScales(value) {
  try {
    localStorage.setItem(ScalesKey, value);
  } catch {
    // kept for this visit only
  }
}

let scales = savedScales(); // the player's setting, remembered
// The player asked for every note, where only the newest shows. At the end of a game they all
// show, "Play again" and the replay's buttons whole: the picture is then the text screen, its
// words in the middle, and the notes over the foot of the game's picture leave them be.
let notesOpen = false;
let pictureBox = { x: 0, y: 0, width: 0, height: 0 }; // where the picture stands, CSS pixels

// The on-screen keys show.
export function touchScreen() {
  return touchSeen || !!(coarsePointer && coarsePointer.matches);
}

function size(element) {
  return { width: element.offsetWidth, height: element.offsetHeight };
}

// Measures the bar as it wraps at a width, so the bar is left at that width.
function barHeight(width) {
  bar.style.width = width + 'px';
  return bar.offsetHeight;
}

// The least width the bar takes: its widest item, each on a line of its own.
function barWidth() {
  bar.style.width = '0px';
  bar.style.justifyContent = 'flex-start'; // overflow to the right, where scrollWidth sees it
  const width = bar.scrollWidth;
  bar.style.justifyContent = '';
  return width;
}

// The notes' height, all of them, as they wrap at a width (layout.js places them off the picture).
function notesHeight(width) {
  notes.style.width = width + 'px';
  return notes.offsetHeight;
}

// The height of one note with the count of the others at a width: the page's longest note of
// its own, which every screen keeps room for; on one line at Infinity.
function noteHeight(width) {
  noteProbe.style.width = Number.isFinite(width) ? width + 'px' : 'max-content';
  return noteProbe.offsetHeight;
}

// The notes showing, each with the turn it came up in: the newest is the one shown where only
// one fits. A note's lines are notes each, known by their words (status.js writes them anew).
const noteSeen = new Map();
let notesShown = 0;

function noteItems() {
  const lines = note.hidden ? [] : [...note.children];
  return [...lines, ...[...notes.children].filter((e) => e !== note && e !== more)]
    .filter((e) => !e.hidden);
}

const noteKey = (item) => (item.parentElement === note ? 'line: ' + item.textContent : item);

// Marks the newest note (and its paragraph, for a line of #note); returns how many show.
function markNewest() {
  const shown = noteItems();
  const keys = new Map(shown.map((item) => [noteKey(item), item]));
  for (const key of noteSeen.keys()) if (!keys.has(key)) noteSeen.delete(key);
  for (const key of keys.keys()) if (!noteSeen.has(key)) noteSeen.set(key, ++notesShown);
  let newest = null;
  for (const [key, turn] of noteSeen) if (!newest || turn > noteSeen.get(newest)) newest = key;
  for (const e of notes.querySelectorAll('.newest')) e.classList.remove('newest');
  const item = newest === null ? null : keys.get(newest);
  if (item) {
    item.classList.add('newest');
    if (item.parentElement === note) note.classList.add('newest');
  }
  return shown.length;
}

function put(element, box) {
  element.style.left = box.x + 'px';
  element.style.top = box.y + 'px';
}

// The layout viewport's size: a pinch zoom changes the visual viewport only, so the picture and
// the controls stay where they are under the player's magnifier (innerWidth may follow the zoom).
function viewport() {
  const root = document.documentElement;
  return { width: root.clientWidth || innerWidth, height: root.clientHeight || innerHeight };
}

function lay(touch, ratio) {
  return layoutPage(
    { ...viewport(), ratio, touch, scales, open: notesOpen || !ending.hidden },
    pictureSize(),
    { barHeight, barWidth: barWidth(), arrows: size(arrows), actions: size(actions), notesHeight,
      noteHeight });
}

export function place() {
  const touch = touchScreen();
  const ratio = window.devicePixelRatio || 1;
  document.documentElement.classList.toggle('touch', touch);
  arrows.hidden = !touch;
  actions.hidden = !touch;
  relabel(touch);
  // Measured with every note showing (and the way back to one, when the player opened them).
  notes.classList.remove('one', 'line');
  notes.style.maxHeight = '';
  more.hidden = !notesOpen || !ending.hidden;
  let layout = lay(touch, ratio);
  if (layout.turn === turnHint.hidden) {
    turnHint.hidden = !layout.turn;
    layout = lay(touch, ratio);
  }
  const { css, device } = onDeviceGrid(layout.picture, ratio, viewport(), wholeScale);
  pictureBox = css;
  placePicture(css, device, ratio);
  bar.style.width = layout.bar.width + 'px';
  put(bar, layout.bar);
  put(arrows, layout.arrows);
  put(actions, layout.actions);
  notes.style.width = layout.notes.width + 'px';
  put(notes, layout.notes);
  const count = markNewest();
  const { one, line, over } = layout.notes;
  notes.classList.toggle('one', one);
  notes.classList.toggle('line', one && line);
  notes.style.maxHeight = one ? layout.notes.height + 'px' : '';
  // "+2 more" opens every note over the picture, at the player's asking; "Less" shuts them.
  if (!one) {
    notesOpen = notesOpen && over;
    more.hidden = !notesOpen || !ending.hidden;
    more.textContent = 'Less';
    return;
  }
  more.textContent = count > 1 ? `+${count - 1} more` : 'More';
  more.hidden = false;
  const newest = notes.querySelector('#notes > .newest');
  const cut = (e) => e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1;
  more.hidden = count < 2 && !cut(notes) && !(newest && cut(newest));
}

// Where the picture stands ({ x, y, width, height }, CSS pixels from the page's top left) and
// its size in game pixels ({ width, height }): what a tap on it is read through.
export function pictureRect() {
  return { picture: pictureBox, pixels: pictureSize() };
}

// A new device pixel ratio (a zoom, another screen) without a resize: laid out again.
function watchRatio() {
  if (!window.matchMedia) return;
  const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  const changed = () => {
    query.removeEventListener('change', changed);
    place();
    watchRatio();
  };
  query.addEventListener('change', changed);
}

// label(touch): puts the controls' words for a touch screen or not (status.js's labelControls).
export function watchPlacing({ label }) {
  relabel = label;
  watchRatio();
  addEventListener('resize', place);
  document.addEventListener('fullscreenchange', place);
  if (coarsePointer && coarsePointer.addEventListener)
    coarsePointer.addEventListener('change', place);
  // A touch screen that reports a fine pointer shows its keys at the first touch.
  addEventListener('touchstart', () => {
    if (touchSeen) return;
    touchSeen = true;
    place();
  }, { capture: true, passive: true });
  more.addEventListener('click', () => {
    notesOpen = !notesOpen;
    more.blur();
    place();
  });
  wholeBox.checked = scales === Scales.Whole;
  wholeBox.addEventListener('change', () => {
    scales = wholeBox.checked ? Scales.Whole : Scales.Any;
    saveScales(scales);
    wholeBox.blur();
    place();
  });
}
