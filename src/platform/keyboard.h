// The keyboard: a character per key, or 0 and then the scan code for a key without one.
#pragma once

constexpr int KeyEnter = 13;
constexpr int KeyEsc = 27;
constexpr int ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77,
              ScanEnd = 79, ScanDown = 80, ScanPgDn = 81;

// True when a key code is waiting; consumes nothing.
bool KeyPressed();
// Waits for a key and returns its code (0 for an extended key, whose scan code follows).
int ReadKey();
// Sleeps until a key code is waiting, without consuming it.
void WaitForKey();
