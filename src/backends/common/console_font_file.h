// The console font from a file, compressed or not (native builds).
#pragma once

#include <optional>
#include <string>

#include "platform/console_font.h"

// Debian's VGA console font (package console-setup-linux), the glyphs of the PC text screen, as
// the build names it (KORVAL_CONSOLE_FONT of CMakeLists.txt).
constexpr const char* StockConsoleFontPath = KORVAL_CONSOLE_FONT;
constexpr const char* StockConsoleFontPackage = "console-setup-linux";

// Puts the stock console font behind the platform's text screen; without it, one line on
// standard error names the package, and the graphics screen closes at CloseGraph as it did.
void UseStockConsoleFont();

// Nothing, with the reason in error, when the file cannot be read or holds no PSF font.
std::optional<ConsoleFont> LoadConsoleFontFile(const std::string& path, std::string& error);
