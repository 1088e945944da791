// Start-up and the game loop, shared by the desktop game and the headless driver.
#pragma once

#include <functional>

// Loads the speed table, opens the screen, seeds the generator, runs the game. Returns the
// exit code of QuitGame or of a run-time error report; afterSeeding runs right after seeding.
int RunProgram(const std::function<void()>& afterSeeding = {});
[[noreturn]] void RunGame();
