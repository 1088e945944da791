// The calls between the game and the page, both ways; page_contract.json lists them with when
// each is made, and tests/web/contract_test.mjs holds this file to it.
#pragma once

#include <cstdint>

extern "C" {
// The page's side, in src/backends/web/page_library.js.
double korval_page_now_ms(); // the game's time: the page's clock less the time it was held
void korval_page_time_of_day(int* hourMinuteSecondSec100);
// The whole picture in rgba; parts: x, y, width, height of each of the count changed parts.
void korval_page_show(const uint8_t* rgba, int width, int height, const int* parts, int count);
int korval_page_take_keys(uint8_t* out, int capacity);
void korval_page_key_read(); // the game reads a key (a replayed one too), its picture up
void korval_page_wait_keys();
void korval_page_sleep(double untilMs); // until korval_page_now_ms() reaches untilMs
// Until the next animation frame: returns its time on korval_page_now_ms()'s clock, or -1 when
// no frame came by a tenth of a second past fromMs and the page's timer woke it instead.
double korval_page_sleep_frame(double fromMs);
int korval_page_audio_rate();
void korval_page_audio_run(int running);
// What the game shows as it waits: a WaitScreen, its value, and the score.
void korval_page_screen(int screen, int value, int won, int lost);

// The game's side the page calls, in web_backend.cpp (and main).
const float* korval_render_audio(int count, int ahead);
// A tap at game coordinates: its key codes into out (at most capacity); returns how many.
int korval_keys_for_tap(int x, int y, uint8_t* out, int capacity);
// A buffer of at least capacity bytes for korval_keys_for_tap, or null when it has fewer.
uint8_t* korval_tap_buffer(int capacity);
// A key press's codes: what they mean where the game waits, into out; returns how many.
int korval_keys_for_press(const uint8_t* press, int count, uint8_t* out, int capacity);
// The sharp copy at width x height, drawn where the picture changed (all of it with whole): the
// copy's rgba address, how many rectangles were drawn and x, y, width, height of each, or null
// when nothing was drawn.
const int32_t* korval_sharp_draw(int width, int height, int whole);
// For the page's tests: the sharp copy's game picture of width x height colour indices, and a
// part of it written.
uint8_t* korval_sharp_source(int width, int height);
void korval_sharp_changed(int x, int y, int width, int height);
}
