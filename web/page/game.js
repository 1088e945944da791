// The game's module (korval.js and korval.wasm, built by Emscripten): compiled once while the
// page waits for its start, made anew for every game. The calls between it and the page are
// listed in src/backends/web/page_contract.json.

const PlayerMessage = 'korval: ';

let compiled = null;
let game = null;      // the last game's module
let running = false;  // a game is on
let exitCode = null;  // the code the last game ended with

export function compileGame() {
  compiled = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('korval.wasm'))
    : fetch('korval.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)))
    .catch(() => null); // the game's own loader tries again and reports
}

// The speed table beside the page, for the game's working directory; null when it is missing
// (the game then gives its run-time error report).
export async function fetchTable() {
  try {
    const reply = await fetch('vysl.txt', { cache: 'no-cache' });
    if (reply.ok) return new Uint8Array(await reply.arrayBuffer());
  } catch {
    // as missing
  }
  return null;
}

export function gameRunning() {
  return running;
}

export function gameExitCode() {
  return exitCode;
}

// The compiled code, or null when it could not be had.
export function compiledGame() {
  return compiled;
}

// The replay the game just ended left in its files (last.korval-replay), or null.
export function readLastReplay() {
  try {
    return game ? game.FS.readFile('last.korval-replay') : null;
  } catch {
    return null;
  }
}

// Runs a game: code, from compiledGame(); page, the page's side of the contract; table, the
// speed table's bytes or null; seed, the page's ?seed= or null; replay, a replay's bytes to
// play or null; onExit(code) once it ends;
// note(text) for each of the game's own messages to the player; fail(message) when it cannot
// start.
export async function runGame({ code, page, table, seed, replay = null, onExit, note, fail }) {
  running = true;
  exitCode = null;
  const settings = {
    page,
    arguments: [...(seed !== null ? ['--seed', seed] : []),
                ...(replay ? ['--replay', 'watched.korval-replay'] : [])],
    preRun: [() => {
      if (table) settings.FS.writeFile('vysl.txt', table);
      if (replay) settings.FS.writeFile('watched.korval-replay', replay);
    }],
    onExit,
    print: (text) => console.log(text),
    // The game's messages to the player ("korval: ...", the lines the desktop prints on
    // standard error) go to the note as well: the page has no terminal.
    printErr: (text) => {
      console.error(text);
      if (text.startsWith(PlayerMessage)) note(text.slice(PlayerMessage.length));
    },
  };
  if (code) {
    settings.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code),
                                                  (err) => fail('The game could not start: ' + err));
      return {};
    };
  }
  try {
    game = await createKorval(settings);
  } catch (err) {
    if (running) fail('The game could not start: ' + err);
  }
}

// The game has ended with code; false when it already had.
export function gameEnded(code) {
  if (!running) return false;
  running = false;
  exitCode = code;
  return true;
}

// Fills out with the game's next samples, silence when no game runs; the game's now goes ahead
// samples past the first of them.
export function renderSamples(out, ahead) {
  const at = game && running ? game._korval_render_audio(out.length, ahead) : 0;
  if (at) out.set(game.HEAPF32.subarray(at >> 2, (at >> 2) + out.length));
  else out.fill(0);
  return out;
}

// The most codes a tap or a press may mean: the arrows across the whole gauge, then Enter.
const TapCapacity = 32;

// The key codes the running game means by a tap at game pixel (x, y): the arrows to a shell or
// a row and Enter, Enter where its screen declares nothing, none outside what it declares.
export function keysForTap(x, y) {
  if (!game || !running) return [];
  const out = game._korval_tap_buffer(TapCapacity);
  if (!out) return [];
  const count = game._korval_keys_for_tap(x, y, out, TapCapacity);
  return Array.from(game.HEAPU8.subarray(out, out + count));
}

// What a key press (its codes, as a device types them) means where the running game waits: its
// own codes, the keys of a direct equivalent (Quit at the menu: the keys to its Quit row), or
// none when it does nothing there.
export function keysForPress(codes) {
  if (!game || !running || codes.length === 0 || codes.length > TapCapacity) return [];
  const at = game._korval_tap_buffer(TapCapacity);
  if (!at) return [];
  game.HEAPU8.set(codes, at);
  const count = game._korval_keys_for_press(at, codes.length, at, TapCapacity);
  return Array.from(game.HEAPU8.subarray(at, at + count));
}

// The sharp copy (#sharp) at width x height device pixels, drawn by the game's own scaler where
// the picture changed since the last call (all of it with whole, or at a new size): the
// rectangles drawn ([{ x, y, width, height }], joined where one upload is cheaper than two) and
// the whole copy's pixels (rgba, a view on the game's memory, good until the next call), or null
// when nothing was drawn or no game has been. After a game's end its last picture is still
// drawn at any size.
export function drawSharp(width, height, whole) {
  if (!game) return null;
  const at = game._korval_sharp_draw(width, height, whole ? 1 : 0);
  if (!at) return null;
  const words = game.HEAP32;
  const [pixels, count] = words.subarray(at >> 2, (at >> 2) + 2);
  const rects = [];
  for (let i = (at >> 2) + 2; i < (at >> 2) + 2 + 4 * count; i += 4)
    rects.push({ x: words[i], y: words[i + 1], width: words[i + 2], height: words[i + 3] });
  return { rects, pixels: new Uint8ClampedArray(game.HEAPU8.buffer, pixels, width * height * 4) };
}
