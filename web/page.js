// The page around the game: the canvas as large as the screen allows, keys, on-screen keys
// for touch screens, pads, Web Audio for the beeper, the start cover and "Play again". The
// game's backend reaches this through Module.page (src/backends/web/page_library.js).
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  // A canvas in memory: the game writes pixels thousands of times a shuffle, and a GPU canvas
  // pays for each (WebKit's seconds a shuffle, and crashes); the browser uploads the memory
  // canvas once a displayed frame.
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  const cover = document.getElementById('cover');
  const ending = document.getElementById('ending');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const full = document.getElementById('full');
  const note = document.getElementById('note');
  const bar = document.getElementById('bar');
  const arrows = document.getElementById('arrows');
  const actions = document.getElementById('actions');

  // What the tests and the figures look at.
  const state = {
    running: false,    // a game is on
    exitCode: null,    // the code the last game ended with
    keyWaits: 0,       // times the game blocked for a key with none pending
    keysSent: 0,       // key codes handed to the game
    waitingForKey: false,
    capture: null,     // set to [] to collect the rendered audio: {time, samples}
    audioRate: 0,      // samples per second of the page's audio, 0 without sound
    audioPath: null,   // 'audio worklet' or 'script processor'
    audioStarved: 0,   // the worklet's quanta that ran short of samples
    gameMs: 0,         // time the game ran between its turns
    startedAt: null,   // performance.now() when the last game started, and when it first
    firstShowAt: null, // put a picture up
    keyWaitAt: null,   // performance.now() when the game last blocked for a key
    frameLog: null,    // set to [] to collect the game's running time at each picture
    padReads: 0,       // times the pads were read
  };
  let resumedAt = null; // when the game last got back from a turn

  // The game runs from a wake-up until it gives the browser its turn again.
  function leaving() {
    if (resumedAt !== null) state.gameMs += performance.now() - resumedAt;
    resumedAt = null;
  }
  function resuming(wake) {
    return () => {
      resumedAt = performance.now();
      try {
        wake();
      } catch (err) {
        // exit() unwinds the game's stack with this; the page heard the code through onExit.
        if (!err || err.name !== 'ExitStatus') throw err;
      }
    };
  }
  let game = null;     // the running module
  let keys = [];
  let keyWaiter = null;
  let startKey = null; // the key that started the game; its repeats stay out of it

  // ---- The picture ----

  // The picture takes the most room the page's controls leave it. On ordinary screens it is a
  // whole multiple of the screen in device pixels (shrunk to fit a window too small for one);
  // on dense screens (device pixel ratio 2 or more) any size, drawn nearest pixel, so a phone
  // shows it across. The bar (note, "Play again", "Full screen") and the on-screen keys stay
  // outside it: upright the bar above it and the keys below; sideways the keys beside it.
  const Margin = 8;
  const coarsePointer = window.matchMedia ? matchMedia('(pointer: coarse)') : null;
  let touchSeen = false;

  function touchScreen() {
    return touchSeen || !!(coarsePointer && coarsePointer.matches);
  }

  // The picture's size in CSS pixels in a room of roomW x roomH.
  function pictureSize(roomW, roomH) {
    const ratio = window.devicePixelRatio || 1;
    if (roomW <= 0 || roomH <= 0) return { width: 0, height: 0 };
    let scale = Math.min(roomW * ratio / canvas.width, roomH * ratio / canvas.height);
    if (ratio < 2 && scale >= 1) scale = Math.floor(scale);
    return { width: Math.floor(canvas.width * scale) / ratio,
             height: Math.floor(canvas.height * scale) / ratio };
  }

  // The bar's height at a width, as its contents wrap; none when it shows nothing.
  function barHeight(width) {
    bar.style.width = width + 'px';
    return bar.offsetHeight;
  }

  // Upright: the bar above the picture and the keys below it; the picture centred as far as
  // they leave room.
  function uprightLayout(W, H, touch) {
    const barWidth = W - 2 * Margin;
    const barH = barHeight(barWidth);
    const top = barH > 0 ? barH + 2 * Margin : 0;
    const keysH = touch ? Math.max(arrows.offsetHeight, actions.offsetHeight) : 0;
    const bottom = touch ? keysH + 2 * Margin : 0;
    const size = pictureSize(W, H - top - bottom);
    const y = Math.min(Math.max((H - size.height) / 2, top), H - bottom - size.height);
    const picture = { x: (W - size.width) / 2, y, ...size };
    const below = picture.y + picture.height;
    const keysY = below + Math.max(Margin, (H - below - keysH) / 2);
    return {
      picture,
      bar: { x: Margin, y: Margin, width: barWidth },
      arrows: { x: Margin, y: keysY },
      actions: { x: W - Margin - actions.offsetWidth, y: keysY },
    };
  }

  // Sideways (touch only): the arrows left of the picture, Enter and the rest right of it
  // under the bar, all at the bottom where the thumbs are.
  function sidewaysLayout(W, H) {
    const keysW = Math.max(arrows.offsetWidth, actions.offsetWidth);
    const side = keysW + 2 * Margin;
    const barH = barHeight(keysW);
    if (barH + actions.offsetHeight + 3 * Margin > H || arrows.offsetHeight + 2 * Margin > H)
      return null;
    const size = pictureSize(W - 2 * side, H);
    const picture = { x: (W - size.width) / 2, y: (H - size.height) / 2, ...size };
    const right = picture.x + picture.width;
    return {
      picture,
      bar: { x: W - Margin - keysW, y: Margin, width: keysW },
      arrows: { x: (picture.x - arrows.offsetWidth) / 2, y: H - Margin - arrows.offsetHeight },
      actions: { x: right + (W - right - actions.offsetWidth) / 2,
                 y: H - Margin - actions.offsetHeight },
    };
  }

  function put(element, x, y) {
    const ratio = window.devicePixelRatio || 1;
    element.style.left = Math.round(x * ratio) / ratio + 'px';
    element.style.top = Math.round(y * ratio) / ratio + 'px';
  }

  function place() {
    const W = innerWidth;
    const H = innerHeight;
    const touch = touchScreen();
    document.documentElement.classList.toggle('touch', touch);
    arrows.hidden = !touch;
    actions.hidden = !touch;
    if (touch && cover.textContent.startsWith('Press')) cover.textContent = 'Tap to start';
    const layout = (touch && W > H && sidewaysLayout(W, H)) || uprightLayout(W, H, touch);
    const { picture } = layout;
    canvas.style.width = picture.width + 'px';
    canvas.style.height = picture.height + 'px';
    put(canvas, picture.x, picture.y);
    bar.style.width = layout.bar.width + 'px';
    put(bar, layout.bar.x, layout.bar.y);
    put(arrows, layout.arrows.x, layout.arrows.y);
    put(actions, layout.actions.x, layout.actions.y);
  }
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
  if (!document.fullscreenEnabled) full.hidden = true;
  place();

  // The whole picture in rgba; parts: x, y, width, height of each part changed since the last
  // one (the whole is put up when the canvas is new).
  function show(rgba, width, height, parts) {
    let whole = !parts;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      place();
      whole = true;
    }
    const image = new ImageData(rgba, width, height);
    if (whole) context.putImageData(image, 0, 0);
    else for (let i = 0; i < parts.length; i += 4)
      context.putImageData(image, 0, 0, parts[i], parts[i + 1], parts[i + 2], parts[i + 3]);
    if (state.firstShowAt === null) state.firstShowAt = performance.now();
    if (state.frameLog)
      state.frameLog.push(state.gameMs + (resumedAt === null ? 0 : performance.now() - resumedAt));
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
  }
  full.addEventListener('click', () => { toggleFullScreen(); full.blur(); });

  function say(text) {
    note.textContent = text;
    note.hidden = false;
    place();
  }

  // ---- Keys ----

  function pushKeys(codes) {
    keys.push(...codes);
    state.keysSent += codes.length;
    if (keyWaiter) {
      const wake = keyWaiter;
      keyWaiter = null;
      state.waitingForKey = false;
      wake();
    }
  }

  const Modifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock'];

  document.addEventListener('keydown', (e) => {
    if (KorvalKeys.isFullScreenToggle(e)) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (!cover.hidden) {
      if (Modifiers.includes(e.key) || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      startKey = e.code;
      start();
      return;
    }
    if (!state.running) return; // the end: Enter and Space press "Play again"
    if (e.repeat && e.code === startKey) return;
    const codes = KorvalKeys.keyCodes(e);
    if (codes.length === 0) return;
    // The game's keys must not scroll or move the focus; the function keys stay the browser's
    // as well (F5 reloads).
    if (!/^F\d+$/.test(e.key)) e.preventDefault();
    pushKeys(codes);
  });
  document.addEventListener('keyup', (e) => {
    if (e.code === startKey) startKey = null;
  });
  cover.addEventListener('click', () => start());

  // ---- On-screen keys and pads ----
  // Each stands for a keyboard key (KorvalKeys.DeviceKeys) and gives its codes. Pressed with
  // the cover up, any of them starts the game; at the end, Enter plays again.

  function pressDeviceKey(name) {
    if (!cover.hidden) { start(); return; }
    if (!state.running) {
      if (name === 'Enter' && !ending.hidden) start();
      return;
    }
    pushKeys(KorvalKeys.deviceKeyCodes(name));
  }

  // A key goes down as the finger touches it; the buttons never take the focus.
  for (const button of document.querySelectorAll('.keys button')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.classList.add('down');
      if (state.running) pressDeviceKey(button.dataset.key);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave'])
      button.addEventListener(type, () => button.classList.remove('down'));
    // A click without a pointer (a screen reader's) presses the key too.
    button.addEventListener('click', (e) => {
      if (e.detail === 0 && state.running) pressDeviceKey(button.dataset.key);
    });
  }
  // A tap on the picture is Enter; a mouse click on it is nothing, as on the desktop.
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' || !state.running) return;
    e.preventDefault();
    pressDeviceKey('Enter');
  });
  addEventListener('contextmenu', (e) => { if (touchScreen()) e.preventDefault(); });

  // Chromium shows a page its pads only once one of their buttons is pressed. From then on they
  // are read at every poll and wait of the game, and on each frame while it waits for a key or
  // the game is not running; only keys newly down count.
  const padsHeld = new Map(); // pad index -> what it held at the last reading
  let padsKnown = false;
  let padFrame = 0;

  function connectedPads() {
    try {
      const pads = navigator.getGamepads ? navigator.getGamepads() : [];
      return Array.from(pads || []).filter((pad) => pad && pad.connected);
    } catch (err) {
      return []; // forbidden here (an insecure page, a permissions policy)
    }
  }

  function readPads() {
    if (!padsKnown) return;
    state.padReads++;
    const seen = new Set();
    for (const pad of connectedPads()) {
      // Other mappings put the buttons anywhere, so a press could quit the game.
      if (pad.mapping !== 'standard') continue;
      seen.add(pad.index);
      if (!padsHeld.has(pad.index)) padsHeld.set(pad.index, KorvalKeys.newPadState());
      for (const name of KorvalKeys.padPresses(pad, padsHeld.get(pad.index))) pressDeviceKey(name);
    }
    for (const index of padsHeld.keys()) if (!seen.has(index)) padsHeld.delete(index);
  }

  function padWatch() {
    padFrame = 0;
    readPads();
    watchPads();
  }
  function watchPads() {
    if (padsKnown && !padFrame && (keyWaiter || !state.running))
      padFrame = requestAnimationFrame(padWatch);
  }
  function padsChanged() {
    padsKnown = connectedPads().length > 0;
    watchPads();
  }
  addEventListener('gamepadconnected', padsChanged);
  addEventListener('gamepaddisconnected', padsChanged);

  // ---- Sound ----
  // The game's beeper is rendered on the main thread, between the game's waits. In a secure
  // context an audio worklet (web/audio_worklet.js) asks for each block; elsewhere, or where
  // the worklet cannot load, a script processor does. Either runs only while a tone sounds or
  // fades.

  let audio = null;
  let audioSaid = false;
  let audioWanted = false; // the beeper sounds: the worklet's "drained" must not stop it

  function openAudio() {
    if (audio) return;
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    try {
      if (!AudioContextClass) throw new Error('no Web Audio');
      const ctx = new AudioContextClass({ latencyHint: 'interactive' });
      ctx.suspend();
      audio = { ctx, node: null, port: null };
      state.audioRate = ctx.sampleRate;
      if (window.isSecureContext && ctx.audioWorklet && window.AudioWorkletNode) {
        ctx.audioWorklet.addModule('audio_worklet.js').then(() => useWorklet(ctx))
          .catch(() => useScriptProcessor(ctx));
      } else {
        useScriptProcessor(ctx);
      }
    } catch (err) {
      if (!audioSaid) say('No sound in this browser: the game plays on silent.');
      audioSaid = true;
    }
  }

  // The browser's first audio context can take it the best part of a second to open: the page
  // opens it once loaded, suspended, rather than when the game starts. The start (a player's
  // gesture) lets it sound; some browsers want a resume in the gesture itself for that.
  addEventListener('load', () => setTimeout(openAudio, 0));
  function unlockAudio() {
    if (!audio || audio.ctx.state === 'running') return;
    audio.ctx.resume().then(() => { if (!audioWanted) audio.ctx.suspend(); }, () => {});
  }

  function useScriptProcessor(ctx) {
    const node = ctx.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = fillAudio;
    node.connect(ctx.destination);
    audio.node = node;
    state.audioPath = 'script processor';
  }

  function useWorklet(ctx) {
    const node = new AudioWorkletNode(ctx, 'korval-beeper',
      { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
    node.port.onmessage = (e) => {
      const data = e.data;
      state.audioStarved = data.starved;
      if (data.drained) {
        if (!audioWanted) ctx.suspend();
        return;
      }
      const block = renderAudio(data.need);
      if (state.capture) state.capture.push({ time: ctx.currentTime, samples: Float32Array.from(block) });
      node.port.postMessage(block, [block.buffer]);
      if (!audioWanted) node.port.postMessage({ drain: true });
    };
    node.connect(ctx.destination);
    audio.node = node;
    audio.port = node.port;
    state.audioPath = 'audio worklet';
  }

  // The game's next count samples, silence when no game runs.
  function renderAudio(count, out = new Float32Array(count)) {
    const at = game && state.running ? game._korval_render_audio(out.length) : 0;
    if (at) out.set(game.HEAPF32.subarray(at >> 2, (at >> 2) + out.length));
    else out.fill(0);
    return out;
  }

  function fillAudio(e) {
    const out = renderAudio(0, e.outputBuffer.getChannelData(0));
    if (state.capture) state.capture.push({ time: e.playbackTime, samples: Float32Array.from(out) });
  }

  function runAudio(running) {
    audioWanted = running;
    if (!audio) return;
    if (audio.port) {
      // The worklet plays out what is queued and then says so; the context stops there.
      if (running) {
        audio.port.postMessage({ run: true });
        audio.ctx.resume();
      }
    } else if (running) {
      audio.ctx.resume();
    } else {
      audio.ctx.suspend();
    }
  }

  // ---- The backend's side ----

  const channel = new MessageChannel();
  let turnWaiter = null;
  channel.port1.onmessage = () => {
    const wake = turnWaiter;
    turnWaiter = null;
    if (wake) wake();
  };

  const page = {
    show,
    takeKeys(capacity) {
      readPads();
      const taken = keys.slice(0, capacity);
      keys = keys.slice(taken.length);
      return taken;
    },
    whenKey(wake) {
      if (keys.length > 0) { wake(); return; }
      leaving();
      state.keyWaits++;
      state.keyWaitAt = performance.now();
      state.waitingForKey = true;
      keyWaiter = resuming(wake);
      watchPads();
    },
    // Wakes the game once performance.now() reaches untilMs. Timers are late by a millisecond
    // or two and never shorter than 4 ms once nested: a timer takes the most of a long wait,
    // zero-delay turns of the event loop the rest.
    sleep(untilMs, wake) {
      readPads();
      leaving();
      const resume = resuming(wake);
      const turn = () => {
        const left = untilMs - performance.now();
        if (left <= 0) resume();
        else if (left >= 6) setTimeout(turn, left - 2);
        else { turnWaiter = turn; channel.port2.postMessage(0); }
      };
      turn();
    },
    audioRate() { return audio ? audio.ctx.sampleRate : 0; },
    audioRun: runAudio,
  };

  // ---- A game ----

  // The game's code is compiled while the page waits for its start, once for every game.
  const compiledGame = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('korval.wasm'))
    : fetch('korval.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)))
    .catch(() => null); // the game's own loader tries again and reports

  async function start() {
    state.startedAt = performance.now();
    cover.hidden = true;
    if (!ending.hidden) {
      ending.hidden = true;
      place();
    }
    openAudio();
    unlockAudio();
    // vysl.txt beside the page becomes the game's working-directory file; when it is missing
    // the game gives its run-time error report.
    let table = null;
    try {
      const reply = await fetch('vysl.txt', { cache: 'no-cache' });
      if (reply.ok) table = new Uint8Array(await reply.arrayBuffer());
    } catch (err) {
      table = null;
    }
    const code = await compiledGame;
    const seed = new URLSearchParams(location.search).get('seed');
    keys = [];
    keyWaiter = null;
    state.keysSent = 0;
    state.keyWaits = 0;
    state.running = true;
    state.exitCode = null;
    state.firstShowAt = null;
    const settings = {
      page,
      arguments: seed !== null ? ['--seed', seed] : [],
      preRun: [() => { if (table) settings.FS.writeFile('vysl.txt', table); }],
      onExit: finish,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    };
    if (code) {
      settings.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code),
          (err) => { say('The game could not start: ' + err); finish(1); });
        return {};
      };
    }
    try {
      game = await createKorval(settings);
    } catch (err) {
      if (state.running) { say('The game could not start: ' + err); finish(1); }
    }
  }

  function finish(code) {
    if (!state.running) return;
    state.running = false;
    state.exitCode = code;
    state.waitingForKey = false;
    keyWaiter = null;
    audioWanted = false;
    if (audio) audio.ctx.suspend();
    if (audio && audio.port) audio.port.postMessage({ clear: true }); // no tail in the next game
    status.textContent = 'exit code ' + code;
    ending.hidden = false;
    place();
    again.focus();
    watchPads();
  }

  again.addEventListener('click', () => { if (!state.running) start(); });

  // The service worker (sw.js) keeps the page's files for a visit without a network; only a
  // secure context (https, localhost) may have one. It waits until the page has loaded.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn('no offline play: ' + err));
    });
  }

  window.korvalPage = state;
  cover.focus();
  padsChanged();
})();
