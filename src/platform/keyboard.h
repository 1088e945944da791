// The keyboard: a character per key, or 0 and then the scan code for a key without one.
#pragma once

constexpr int KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyEsc = 27, KeySpace = 32;
constexpr int ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77,
              ScanEnd = 79, ScanDown = 80, ScanPgDn = 81, ScanInsert = 82, ScanDelete = 83;
constexpr int ScanBackTab = 15, ScanF1 = 59; // F1..F10 are 59..68

// True when a key code is waiting; consumes nothing.
bool KeyPressed();
// Waits for a key and returns its code (0 for an extended key, whose scan code follows).
int ReadKey();
// Reads a key whole: the character, or the scan code of a key without one.
int ReadKeyCode();
// Sleeps until a key code is waiting, without consuming it.
void WaitForKey();
