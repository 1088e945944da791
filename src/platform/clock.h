// Time: waits, the time of day, and the fixed pace of animation frames.
#pragma once

#include <cstdint>

void Delay(int ms);
void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100);

// The fixed waits that keep animations at a followable speed on modern machines.
// Each sleeps to an absolute deadline, so the pace does not drift.
void PaceMotionFrame(); // one frame of a pair motion: 1/60 s
void PaceFlipStep();    // one degree of a shell flip: 4 ms
void PaceIdlePoll();    // one of the 10000 polls of the idle wait: 50 us
void PaceSweepTone();   // one tone of the win sweep: 1 ms
