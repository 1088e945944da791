// The keyboard: a character per key, or 0 and then the scan code for a key without one.
#pragma once

#include "platform/key_codes.h"

// True when a key code is waiting; consumes nothing.
bool KeyPressed();
// Waits for a key and returns its code (0 for an extended key, whose scan code follows).
int ReadKey();
// Reads a key whole: the character, or the scan code of a key without one.
int ReadKeyCode();
// Sleeps until a key code is waiting, without consuming it.
void WaitForKey();
