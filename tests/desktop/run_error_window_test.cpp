// A run-time error on the desktop reaches the window: the text screen with the report, as long
// as the sign-off shows, while standard output gets the same line and the exit code stays. The
// window is SDL's offscreen one, so no display server is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/common/console_font_file.h"
#include "backends/common/whole_scale.h"
#include "backends/sdl/sdl_backend.h"
#include "flow/run_game.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "platform/text_screen.h"
#include "sdl_window_reader.h"

namespace {
namespace fs = std::filesystem;

// The desktop backend with Enter for every key the game waits for, which looks at the window
// once the report is shown.
class EnterPresser : public SdlBackend {
  public:
    bool reporting = false; // set once the game has ended
    bool looked = false;
    int64_t shownForMicros = 0;
    std::vector<uint8_t> shown;

    std::vector<uint8_t> waitKeys() override {
        // A game that waits this often has missed its error: closed as the close button would.
        if (++waits_ > 10) throw WindowClosed{};
        return {KeyEnter};
    }
    void sleepUntil(int64_t micros) override {
        const int64_t from = nowMicros();
        SdlBackend::sleepUntil(micros);
        if (!reporting || looked) return;
        looked = true;
        shownForMicros = micros - from;
        if (!ReadWindowPicture(TextScreenWidth, TextScreenHeight, shown)) shown.clear();
    }

  private:
    int waits_ = 0;
};

TEST(RunErrorWindow, TheReportIsShownOnTheWindowsTextScreen) {
    std::string error;
    const std::optional<ConsoleFont> font = LoadConsoleFontFile(StockConsoleFontPath, error);
    if (!font) GTEST_SKIP() << error;
    const fs::path dir =
        fs::temp_directory_path() / ("korval-run-error-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream shipped(fs::path(KORVAL_SOURCE_DIR) / "data/vysl.txt", std::ios::binary);
    std::string table((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    std::erase(table, '\r');

    const struct {
        const char* name;
        void (*make)(const fs::path& table, const std::string& unixTable);
        int code;
    } cases[] = {
        {"no table: error 002 before the graphics", [](const fs::path&, const std::string&) {}, 2},
        {"a folder as the table: error 005",
         [](const fs::path& path, const std::string&) { fs::create_directory(path); }, 5},
        {"Unix line ends: error 200 in the shuffle",
         [](const fs::path& path, const std::string& unixTable) {
             std::ofstream(path, std::ios::binary) << unixTable;
         },
         200},
    };
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path before = fs::current_path();
    UseStockConsoleFont();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "vysl.txt");
        c.make(dir / "vysl.txt", table);
        fs::current_path(dir);
        PlatformTextScreen().clear();
        EnterPresser player;
        int code = 0;
        std::string output;
        {
            BackendScope scope(player);
            testing::internal::CaptureStdout();
            code = RunProgram();
            output = testing::internal::GetCapturedStdout();
            player.reporting = true;
            ShowRunErrorReport();
        }
        fs::current_path(before);
        EXPECT_EQ(code, c.code) << output;
        char start[32];
        std::snprintf(start, sizeof start, "Runtime error %03d at ", c.code);
        EXPECT_TRUE(output.starts_with(start)) << output;
        ASSERT_TRUE(player.looked) << "the report was not shown";
        // The wait asked for, counted from a moment after the picture was handed over.
        EXPECT_LE(player.shownForMicros, ReportShownMicros) << "as long as the sign-off";
        EXPECT_GT(player.shownForMicros, ReportShownMicros * 9 / 10) << "as long as the sign-off";
        // The text screen a PC would show: the report's line at the top left.
        TextScreen expected;
        expected.write(output.substr(0, output.find('\n') + 1));
        ASSERT_FALSE(player.shown.empty()) << "the window cannot be read";
        EXPECT_TRUE(player.shown == expected.render(*font)) << "the window shows the report";
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(dir);
}
} // namespace
