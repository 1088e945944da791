// Game code reaches time, keys, sound and randomness only through the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {
// Searches the regular files under four source folders line by line for banned includes and random
// calls; a hit doesn't stop the search, so one run lists them all.
TEST(Seam, GameFoldersIncludeNoPlatformLibraries) {
    // SDL is a prefix here, so SDL.h and SDL_mixer.h both match; the other headers must match
    // whole.
    const std::regex forbidden(
        R"(#\s*include\s*[<"](SDL[^>"]*|chrono|thread|random|ctime|time\.h|unistd\.h)[>"]|\bstd::rand\b|\bsrand\s*\()");
    for (const char* folder : {"flow", "screens", "animation", "text"}) {
        const auto root = std::filesystem::path(KORVAL_SOURCE_DIR) / "src" / folder;
        // Throws when the folder is missing, so a renamed one fails the test rather than passing
        // unsearched.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                EXPECT_FALSE(std::regex_search(line, forbidden))
                    << entry.path().string() << ":" << number << ": " << line;
        }
    }
}
} // namespace
