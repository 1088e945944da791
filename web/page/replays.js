// The page's replays: the last game's kept in memory, "Save replay" (a file) and "Copy replay
// link" (the replay in the address's fragment, replay_link.js), and a replay opened from a link,
// a file dropped on the page or one chosen.
import { LargestReplay, replayFromFragment, replayLink } from './replay_link.js';

const save = document.getElementById('savereplay');
const copy = document.getElementById('copyreplay');
const open = document.getElementById('openreplay');
const chooser = document.getElementById('replayfile');

let last = null; // the last game's replay

const two = (n) => String(n).padStart(2, '0');

// korval-YYYYMMDD-HHMMSS.korval-replay, by the local time.
function fileName(now) {
  return `korval-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.korval-replay`;
}

// The last game's replay (bytes, or null: a replay watched keeps the one before).
export function keepReplay(bytes) {
  if (bytes) last = bytes;
  save.hidden = copy.hidden = last === null;
}

export function lastReplay() {
  return last;
}

// The replay of the page's own link, once: { bytes }, { refused }, or null.
export async function linkedReplay() {
  const found = await replayFromFragment(location.hash);
  if (found) history.replaceState(null, '', location.pathname + location.search);
  return found;
}

// A file's bytes as a replay to play: { bytes } or { refused }.
async function fileReplay(file) {
  if (file.size > LargestReplay) return { refused: 'The replay file is larger than 16 MiB.' };
  return { bytes: new Uint8Array(await file.arrayBuffer()) };
}

// play({ bytes } | { refused }): a replay opened from a file dropped or chosen; say(text): a
// note.
export function watchReplays({ play, say }) {
  save.addEventListener('click', () => {
    save.blur();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([last], { type: 'application/octet-stream' }));
    link.download = fileName(new Date());
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });
  copy.addEventListener('click', async () => {
    copy.blur();
    const link = await replayLink(last, location.origin + location.pathname + location.search);
    try {
      await navigator.clipboard.writeText(link);
      say('The replay link is copied.');
    } catch {
      say('The replay link could not be copied.');
    }
  });
  open.addEventListener('click', () => {
    open.blur();
    chooser.click();
  });
  chooser.addEventListener('change', async () => {
    if (chooser.files.length > 0) play(await fileReplay(chooser.files[0]));
    chooser.value = '';
  });
  addEventListener('dragover', (e) => {
    if (e.dataTransfer?.types.includes('Files')) e.preventDefault();
  });
  addEventListener('drop', async (e) => {
    if (!e.dataTransfer?.files.length) return;
    e.preventDefault();
    play(await fileReplay(e.dataTransfer.files[0]));
  });
}
