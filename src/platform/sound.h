// The beeper: a square wave of a given frequency until stopped.
#pragma once

void Sound(int hz);
void NoSound();
