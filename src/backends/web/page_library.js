// The backend's calls into the page (web/page.js hands its side in as Module.page). Waits
// suspend the game's stack through Asyncify, so the browser runs while the game is blocked.
mergeInto(LibraryManager.library, {
  korval_page_now_ms: function () {
    return performance.now();
  },

  korval_page_time_of_day: function (out) {
    const d = new Date();
    HEAP32[out >> 2] = d.getHours();
    HEAP32[(out >> 2) + 1] = d.getMinutes();
    HEAP32[(out >> 2) + 2] = d.getSeconds();
    HEAP32[(out >> 2) + 3] = Math.floor(d.getMilliseconds() / 10);
  },

  korval_page_show: function (rgba, width, height) {
    Module['page'].show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                        width, height);
  },

  korval_page_take_keys: function (out, capacity) {
    const keys = Module['page'].takeKeys(capacity);
    HEAPU8.set(keys, out);
    return keys.length;
  },

  // Returns once a key code is pending (at once when one already is).
  korval_page_wait_keys: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].whenKey(wakeUp);
    });
  },

  // Gives the browser its turn for about ms milliseconds. Timers are late by a millisecond or
  // more and never shorter than 4 ms once nested, so a short wait is one zero-delay turn of the
  // event loop and the caller looks at the clock again.
  korval_page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleep(ms, wakeUp);
    });
  },

  korval_page_audio_rate: function () {
    return Module['page'].audioRate();
  },

  korval_page_audio_run: function (running) {
    Module['page'].audioRun(!!running);
  },
});
