// Emptying the type-ahead, so keys pressed on one screen never reach the next.
#pragma once

void DrainKeyboard();
