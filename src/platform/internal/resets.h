// Inside the platform: what a backend change resets, so no key or pace outlives its backend.
#pragma once

void ResetKeyboard();
void ResetPace();
void ResetPointerAreas();
void ResetWaitScreen();
