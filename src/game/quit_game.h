// The orderly end of the program.
#pragma once

// Closes the screen and the speed table file, signs off on the text screen, exits with code 1.
[[noreturn]] void QuitGame();
