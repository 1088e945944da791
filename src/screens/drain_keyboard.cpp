/*
 * Discards input one ReadKey at a time until KeyPressed reports none.
 */
#include "screens/drain_keyboard.h"

#include "platform/keyboard.h"

void DrainKeyboard() {
    while (KeyPressed()) ReadKey();
}
