// The backend's calls into the page (web/page.js hands its side in as Module.page), as
// page_contract.json lists them. Waits suspend the game's stack through Asyncify, so the
// browser runs while the game is blocked.
mergeInto(LibraryManager.library, {
  // The game's time: it stands still while the page is held (hidden, then until a key).
  korval_page_now_ms: function () {
    return Module['page'].now();
  },

  korval_page_time_of_day: function (out) {
    const d = Module['page'].timeOfDay();
    HEAP32[out >> 2] = d.getHours();
    HEAP32[(out >> 2) + 1] = d.getMinutes();
    HEAP32[(out >> 2) + 2] = d.getSeconds();
    HEAP32[(out >> 2) + 3] = Math.floor(d.getMilliseconds() / 10);
  },

  korval_page_show: function (rgba, width, height, parts, count) {
    Module['page'].show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                        width, height, HEAP32.slice(parts >> 2, (parts >> 2) + 4 * count));
  },

  korval_page_take_keys: function (out, capacity) {
    const keys = Module['page'].takeKeys(capacity);
    HEAPU8.set(keys, out);
    return keys.length;
  },

  korval_page_key_read: function () {
    Module['page'].keyRead();
  },

  // Returns once a key code is pending (at once when one already is).
  korval_page_wait_keys: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].whenKey(wakeUp);
    });
  },

  // Gives the browser its turns until the game's time (korval_page_now_ms) reaches untilMs. The
  // page waits out the time itself, so the game's stack is put away and back once per wait,
  // not once per turn.
  korval_page_sleep: function (untilMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleep(untilMs, wakeUp);
    });
  },

  // Gives the browser its turns until the next animation frame; returns the frame's time on the
  // game's clock (-1: woken by a timer 100 ms past fromMs), the game drawing its picture in the
  // frame's callback.
  korval_page_sleep_frame: function (fromMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleepFrame(fromMs, wakeUp);
    });
  },

  korval_page_audio_rate: function () {
    return Module['page'].audioRate();
  },

  korval_page_audio_run: function (running) {
    Module['page'].audioRun(!!running);
  },

  korval_page_screen: function (screen, value, won, lost) {
    Module['page'].screen(screen, value, won, lost);
  },
});
