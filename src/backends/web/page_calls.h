// The page's side of the web backend, in src/backends/web/page_library.js.
#pragma once

#include <cstdint>

extern "C" {
double korval_page_now_ms();
void korval_page_time_of_day(int* hourMinuteSecondSec100);
// The whole picture in rgba; parts: x, y, width, height of each of the count changed parts.
void korval_page_show(const uint8_t* rgba, int width, int height, const int* parts, int count);
int korval_page_take_keys(uint8_t* out, int capacity);
void korval_page_wait_keys();
void korval_page_sleep(double untilMs); // until performance.now() reaches untilMs
int korval_page_audio_rate();
void korval_page_audio_run(int running);
}
