// F12 on the desktop: the real game on the desktop backend (SDL's offscreen window), on
// korval-sim's virtual clock. F12 at the gauge and at the choice saves korval-sim's snapshot of
// the same step byte for byte, F12 in the shuffle saves a picture too, and none of them touches
// the game: its trace, time of day included, and its output stay korval-sim's, though each save
// takes a second of the clock. A pictures folder that cannot be written costs one line on
// standard error and nothing else. The games run in a child process, as nobody when the test
// runs as root (root may write in any folder).
#include <gtest/gtest.h>

#include <SDL.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/png_file.h"
#include "backends/sdl/picture_save.h"
#include "backends/sdl/sdl_backend.h"
#include "desktop_beside_sim.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;

constexpr uint32_t Seed = 4321;
const char* const SimKeys = "Enter Enter Enter Down Down Enter";
// The key reads F12 comes before: the gauge and the choice (korval-sim's 0002.png and 0003.png).
constexpr size_t GaugeRead = 1, ChoiceRead = 2;
constexpr int64_t ShuffleSaveAfterMicros = 8'000'000;

// The desktop backend on a virtual clock, pressing F12 before some key reads and once in the
// shuffle. Each save takes a second of the clock, which the game must never see.
class PicturePlayer : public SdlBackend {
  public:
    PicturePlayer(std::vector<SDL_Keycode> keys, std::vector<size_t> savesAt, bool inShuffle)
        : keys_(std::move(keys)), savesAt_(std::move(savesAt)), inShuffle_(inShuffle) {}

    int saves = 0;
    bool opened = false;

    bool openScreen() override {
        opened = SdlBackend::openScreen();
        return opened;
    }

    std::vector<uint8_t> waitKeys() override {
        if (next_ < keys_.size()) {
            for (const size_t at : savesAt_)
                if (at == next_) PushKey(SDLK_F12);
            if (next_ == GaugeRead) shuffleFrom_ = nowMicros();
            PushKey(keys_[next_++]);
        } else {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return SdlBackend::waitKeys();
    }

    std::vector<uint8_t> pollKeys() override {
        if (inShuffle_ && shuffleFrom_ >= 0 &&
            nowMicros() - shuffleFrom_ >= ShuffleSaveAfterMicros) {
            inShuffle_ = false;
            PushKey(SDLK_F12);
        }
        return SdlBackend::pollKeys();
    }

    void sleepUntil(int64_t micros) override {
        if (micros > nowMicros()) virtualMicros_ += micros - nowMicros();
        SdlBackend::sleepUntil(micros);
    }
    // On the virtual clock a motion's frame ends at its deadline, as korval-sim's do.
    void sleepUntilFrame(int64_t micros) override { sleepUntil(micros); }

  protected:
    void savePicture(const Picture& picture) override {
        SdlBackend::savePicture(picture);
        ++saves;
        virtualMicros_ += 1'000'000;
    }
    int64_t clockMicros() override { return virtualMicros_; }
    TimeOfDay clockTimeOfDay(int64_t earlierByMicros) override {
        return SimTimeOfDay(virtualMicros_ - earlierByMicros);
    }

  private:
    std::vector<SDL_Keycode> keys_;
    std::vector<size_t> savesAt_;
    bool inShuffle_;
    size_t next_ = 0;
    int64_t shuffleFrom_ = -1;
    int64_t virtualMicros_ = 0;
};

struct Played {
    int status = -1;
    std::string out, err, trace;
};

class PictureSave : public DesktopBesideSim {
  protected:
    // The game in a child process (as nobody under root), with HOME and XDG_CONFIG_HOME in the
    // scratch folder; its output, error and trace from files.
    Played Play(const std::vector<size_t>& savesAt, bool inShuffle) {
        const fs::path out = sim.path() / "out";
        fs::create_directories(out);
        fs::permissions(out, fs::perms::all);
        for (const char* name : {"stdout", "stderr", "trace"}) {
            fs::remove(out / name);
        }
        const pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(121);
            std::fflush(stdout);
            std::FILE* e = std::freopen((out / "stderr").c_str(), "w", stderr);
            if (e == nullptr) _exit(122);
            setenv("HOME", home().c_str(), 1);
            setenv("XDG_CONFIG_HOME", (sim.path() / "config").c_str(), 1);
            PicturePlayer player(
                {SDLK_RETURN, SDLK_RETURN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, savesAt,
                inShuffle);
            const DesktopRun run = PlayDesktop(player, Seed);
            std::ofstream(out / "stdout")
                << run.output << "player: opened " << (player.opened ? 1 : 0) << ", saves "
                << player.saves << "\n";
            std::ofstream(out / "trace") << run.trace;
            std::fflush(stderr);
            _exit(run.code);
        }
        Played played;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return played;
        played.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        played.out = ReadWholeFile(out / "stdout");
        played.err = ReadWholeFile(out / "stderr");
        played.trace = ReadWholeFile(out / "trace");
        return played;
    }

    fs::path home() const { return sim.path() / "home"; }

    // The saved pictures the output names, in order; the rest of the output in rest.
    static std::vector<fs::path> SavedPictures(const std::string& out, std::string& rest) {
        std::vector<fs::path> saved;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("Picture saved: ")) {
                saved.emplace_back(line.substr(15));
            } else if (!line.starts_with("player: ")) {
                rest += line + "\n";
            }
        }
        return saved;
    }
};

TEST_F(PictureSave, F12SavesKorvalSimsSnapshotAndNeverTouchesTheGame) {
    if (!HaveOffscreenVideo()) GTEST_SKIP() << "this SDL has no offscreen video driver";
    ASSERT_EQ(Sim(Seed, "--keys " + ShellQuoted(SimKeys) + " --trace trace.txt --snap snaps"), 1);
    const std::string simTrace = ReadWholeFile(sim.path() / "trace.txt");
    const fs::path pictures = home() / "My Pictures";
    fs::create_directories(pictures);
    fs::create_directories(sim.path() / "config");
    std::ofstream(sim.path() / "config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/My Pictures\"\n";
    fs::permissions(home(), fs::perms::all);

    // ---- A folder that takes them ----
    fs::permissions(pictures, fs::perms::all);
    Played played = Play({GaugeRead, ChoiceRead}, true);
    if (played.out.find("player: opened 0") != std::string::npos)
        GTEST_SKIP() << "the offscreen window did not open";
    EXPECT_NE(played.out.find("player: opened 1, saves 3"), std::string::npos) << played.out;
    EXPECT_EQ(played.status, 1) << played.err;
    EXPECT_EQ(played.err, "");
    std::string rest;
    const std::vector<fs::path> saved = SavedPictures(played.out, rest);
    EXPECT_EQ(rest, simOutput) << "the game's own output";
    EXPECT_TRUE(played.trace == simTrace) << "the desktop's trace differs from korval-sim's";
    ASSERT_EQ(saved.size(), 3u) << played.out;
    for (const fs::path& path : saved) {
        EXPECT_EQ(path.parent_path(), pictures);
        const std::string name = path.filename().string();
        EXPECT_TRUE(name.size() >= 26 && name.starts_with("korval-") && name.ends_with(".png"))
            << name;
    }
    EXPECT_TRUE(ReadWholeFile(saved[0]) == ReadWholeFile(sim.path() / "snaps/0002.png"))
        << "the gauge: " << saved[0];
    // The shuffle's picture: a whole 640 x 480 picture of the game's colours.
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
    EXPECT_TRUE(ReadScreenPng(saved[1].string(), frame, width, height)) << saved[1];
    EXPECT_EQ(width * 1000 + height, 640480);
    EXPECT_TRUE(ReadWholeFile(saved[2]) == ReadWholeFile(sim.path() / "snaps/0003.png"))
        << "the choice: " << saved[2];
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u) << "no part file left";

    // ---- A folder that cannot be written: one line, the game plays on ----
    for (const fs::path& path : saved) fs::remove(path);
    fs::permissions(pictures, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    played = Play({GaugeRead}, false);
    EXPECT_EQ(played.status, 1) << played.err;
    EXPECT_EQ(played.err,
              "korval: cannot save the picture in " + pictures.string() + ": Permission denied\n");
    rest.clear();
    EXPECT_TRUE(SavedPictures(played.out, rest).empty());
    EXPECT_EQ(rest, simOutput);
    EXPECT_TRUE(played.trace == simTrace) << "the desktop's trace differs from korval-sim's";
    EXPECT_TRUE(fs::is_empty(pictures));
    fs::permissions(pictures, fs::perms::all);
}

// The pictures folder as xdg-user-dir reads user-dirs.dirs: as data, never as a shell would.
TEST(PicturesFolder, ReadsUserDirsAsData) {
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
        {"# comment\n  XDG_PICTURES_DIR = \"/srv/shots\"\n", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/p"},
        {"XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n", "/home/p/a \"b\" \\c"},
        {"XDG_PICTURES_DIR=\"$HOME/$(touch x)`id`\"\n", "/home/p/$(touch x)`id`"},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEX/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"/unclosed\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", ""},
        {"#XDG_PICTURES_DIR=\"/a\"\n", ""},
        {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PicturesFolderIn(c.text, "/home/p"), c.folder) << c.text;
    EXPECT_EQ(PicturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "")
        << "no HOME, no $HOME";
}

} // namespace
