// Start-up and the game loop, shared by the desktop game and the headless driver.
#pragma once

// Loads the speed table, opens the screen, seeds the generator, runs the game.
// Returns the exit code (it only returns through QuitGame or a run-time error).
int RunProgram();
[[noreturn]] void RunGame();
