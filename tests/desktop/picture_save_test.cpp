// F12 on the desktop: the real game on the desktop backend (SDL's offscreen window), on
// korval-sim's virtual clock. F12 at the gauge and at the choice saves korval-sim's snapshot of
// the same step byte for byte, F12 in the shuffle saves a picture too, and none of them touches
// the game: its trace, time of day included, and its output stay korval-sim's, though each save
// takes a second of the clock. Each save puts its sign over the window's picture. A pictures
// folder that cannot be written, or a file-size limit (ulimit -f), costs one line on standard
// error and nothing else: no part file, no signal. The games run in a child process, as nobody
// when the test runs as root (root may write in any folder).
#include <gtest/gtest.h>

#include <SDL.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
    int signs = 0; // saves after which the window showed the picture dimmed under a sign
    bool opened = false;
    // The game's file-size limit (ulimit -f) while it saves; the test's own trace file is
    // written all along, so the limit holds only there, where the game writes a file.
    rlim_t fileSizeLimit = RLIM_INFINITY;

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
        const std::vector<uint32_t> before = WindowPixels();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit unlimited = limit;
        limit.rlim_cur = std::min(fileSizeLimit, limit.rlim_max);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        SdlBackend::savePicture(picture);
        if (setrlimit(RLIMIT_FSIZE, &unlimited) != 0) _exit(124);
        const std::vector<uint32_t> after = WindowPixels();
        size_t dimmed = 0;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i)
            dimmed += before[i] != 0 && after[i] == ((before[i] >> 1) & 0x7F7F7F7Fu);
        signs += dimmed > before.size() / 3;
        ++saves;
        virtualMicros_ += 1'000'000;
    }
    int64_t clockMicros() override { return virtualMicros_; }
    TimeOfDay clockTimeOfDay(int64_t earlierByMicros) override {
        return SimTimeOfDay(virtualMicros_ - earlierByMicros);
    }

  private:
    // The window's pixels, alpha left out.
    static std::vector<uint32_t> WindowPixels() {
        std::vector<uint32_t> pixels;
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 100 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
        SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
        if (surface == nullptr || surface->format->BytesPerPixel != 4) return pixels;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) pixels.push_back(row[x] & ~surface->format->Amask);
        }
        return pixels;
    }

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
    // fileSizeLimit: the game's (ulimit -f), in bytes.
    Played Play(const std::vector<size_t>& savesAt, bool inShuffle,
                rlim_t fileSizeLimit = RLIM_INFINITY) {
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
            player.fileSizeLimit = fileSizeLimit;
            const DesktopRun run = PlayDesktop(player, Seed);
            std::ofstream(out / "stdout")
                << run.output << "player: opened " << (player.opened ? 1 : 0) << ", saves "
                << player.saves << ", signs " << player.signs << "\n";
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
    EXPECT_NE(played.out.find("player: opened 1, saves 3, signs 3"), std::string::npos)
        << played.out;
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
    EXPECT_NE(played.out.find("player: opened 1, saves 1, signs 1"), std::string::npos)
        << "the failure's sign: " << played.out;
    fs::permissions(pictures, fs::perms::all);

    // ---- A file-size limit smaller than the picture: a failed save, not the game's end ----
    played = Play({GaugeRead, ChoiceRead}, false, 1024);
    EXPECT_EQ(played.status, 1) << played.err;
    EXPECT_EQ(played.err, "korval: cannot save the picture in " + pictures.string() +
                              ": File too large\n"
                              "korval: cannot save the picture in " +
                              pictures.string() + ": File too large\n");
    rest.clear();
    EXPECT_TRUE(SavedPictures(played.out, rest).empty());
    EXPECT_EQ(rest, simOutput);
    EXPECT_TRUE(played.trace == simTrace) << "the desktop's trace differs from korval-sim's";
    EXPECT_TRUE(fs::is_empty(pictures)) << "no part file left";
    EXPECT_NE(played.out.find("player: opened 1, saves 2, signs 2"), std::string::npos)
        << played.out;
}

// Where a picture goes, by what the player's account names: the pictures folder of
// user-dirs.dirs, else $XDG_PICTURES_DIR, else ~/Pictures (made when missing), else the home
// folder; never the working folder, which from a desktop menu is the package's.
TEST(PicturesFolder, FollowsTheAccountNeverTheWorkingFolder) {
    const fs::path scratch =
        fs::temp_directory_path() / ("korval-folders-" + std::to_string(getpid()));
    const char* const names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
    std::vector<std::optional<std::string>> kept;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        kept.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    const fs::path home = scratch / "home";
    const struct {
        const char* name;
        const char* userDirs;  // the text of ~/.config/user-dirs.dirs; none when null
        const char* envFolder; // $XDG_PICTURES_DIR, under the home folder unless absolute
        const char* fileAt;    // a plain file here, under the home folder
        const char* folderAt;  // a folder here, under the home folder
        const char* homeValue; // $HOME: "home", "" (unset) or as given
        const char* wanted;    // under the home folder; "-" for none
    } cases[] = {
        {"user-dirs names a folder", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n", nullptr, nullptr,
         "Shots", "home", "Shots"},
        {"user-dirs names a file", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n", nullptr, "Shots", nullptr,
         "home", "Pictures"},
        {"user-dirs names a folder that is not there", "XDG_PICTURES_DIR=\"/nowhere/at/all\"\n",
         nullptr, nullptr, nullptr, "home", "Pictures"},
        {"no user-dirs, $XDG_PICTURES_DIR a folder", nullptr, "/Env shots", nullptr, "Env shots",
         "home", "Env shots"},
        {"user-dirs before $XDG_PICTURES_DIR", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n", "/Env shots",
         nullptr, "Shots", "home", "Shots"},
        {"a relative $XDG_PICTURES_DIR", nullptr, "Env shots", nullptr, "Env shots", "home",
         "Pictures"},
        {"nothing named: ~/Pictures made", nullptr, nullptr, nullptr, nullptr, "home", "Pictures"},
        {"~/Pictures a file: the home folder", nullptr, nullptr, "Pictures", nullptr, "home", ""},
        {"no HOME: nowhere", nullptr, nullptr, nullptr, nullptr, "", "-"},
        {"a relative HOME: nowhere", nullptr, nullptr, nullptr, nullptr, "relative/home", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch);
        fs::create_directories(home / ".config");
        if (c.userDirs != nullptr) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
        if (c.fileAt != nullptr) std::ofstream(home / c.fileAt) << "a file\n";
        if (c.folderAt != nullptr) fs::create_directories(home / c.folderAt);
        if (std::string(c.homeValue) == "home")
            setenv("HOME", home.c_str(), 1);
        else if (*c.homeValue == '\0')
            unsetenv("HOME");
        else
            setenv("HOME", c.homeValue, 1);
        unsetenv("XDG_CONFIG_HOME");
        if (c.envFolder == nullptr)
            unsetenv("XDG_PICTURES_DIR");
        else if (c.envFolder[0] == '/')
            setenv("XDG_PICTURES_DIR", (home.string() + c.envFolder).c_str(), 1);
        else
            setenv("XDG_PICTURES_DIR", c.envFolder, 1);
        const std::string wanted = std::string(c.wanted) == "-" ? ""
                                   : *c.wanted == '\0'          ? home.string()
                                                                : (home / c.wanted).string();
        EXPECT_EQ(PicturesFolder(), wanted);
        if (!wanted.empty()) {
            EXPECT_TRUE(fs::is_directory(wanted));
        }
    }
    fs::remove_all(scratch);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i])
            setenv(names[i], kept[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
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
