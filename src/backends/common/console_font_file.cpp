/*
 * Chains the gzip reader and the PSF parser to load a console font, and passes the stock font, or
 * an empty optional after a failure, to the text screen.
 */
#include "backends/common/console_font_file.h"

#include <cstdio>

#include "backends/common/gzip_file.h"
#include "platform/text_screen.h"

namespace {
// Console fonts are a few kilobytes; a megabyte is plainly something else.
constexpr std::size_t MaxFontBytes = 1 << 20;
} // namespace

std::optional<ConsoleFont> LoadConsoleFontFile(const std::string& path, std::string& error) {
    std::optional<std::vector<uint8_t>> bytes = ReadGzipFile(path, MaxFontBytes, error);
    // ReadGzipFile has already put the reason in error, so it goes up unchanged.
    if (!bytes) return std::nullopt;
    return ParsePsf(*bytes, &error);
}

void UseStockConsoleFont() {
    std::string error;
    std::optional<ConsoleFont> font = LoadConsoleFontFile(StockConsoleFontPath, error);
    if (!font)
        std::fprintf(stderr, "korval: no text screen: %s: %s (package %s)\n", StockConsoleFontPath,
                     error.c_str(), StockConsoleFontPackage);
    SetConsoleFont(std::move(font));
}
