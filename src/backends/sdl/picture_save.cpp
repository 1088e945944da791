#include "backends/sdl/picture_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "backends/common/png_file.h"

namespace {
// Past this many pictures in one second something else is wrong.
constexpr int MaxClashes = 99;
// user-dirs.dirs is a dozen short lines.
constexpr std::size_t MaxUserDirsBytes = std::size_t{64} * 1024;

// The value after XDG_PICTURES_DIR= as xdg-user-dirs' own reader takes it: in double quotes, a
// backslash taking the next character as it is, "$HOME" only at the start.
bool ParseEntry(const std::string& line, const std::string& home, std::string& folder) {
    std::size_t at = line.find_first_not_of(" \t");
    static const std::string Key = "XDG_PICTURES_DIR";
    if (at == std::string::npos || line.compare(at, Key.size(), Key) != 0) return false;
    at = line.find_first_not_of(" \t", at + Key.size());
    if (at == std::string::npos || line[at] != '=') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') return false;
    ++at;
    std::string value;
    if (line.compare(at, 5, "$HOME") == 0 &&
        (at + 5 < line.size() && (line[at + 5] == '/' || line[at + 5] == '"'))) {
        if (home.empty()) return false;
        value = home;
        at += 5;
    } else if (at >= line.size() || line[at] != '/') {
        return false; // neither $HOME/... nor an absolute path: not a folder name
    }
    for (; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        value += line[at];
    }
    if (at >= line.size()) return false; // no closing quote
    folder = value;
    return true;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// korval-YYYYMMDD-HHMMSS by the local time now.
std::string StampedName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    std::strftime(name, sizeof name, "korval-%Y%m%d-%H%M%S", &local);
    return name;
}

// Gives the whole file its name, never over another file's.
int LinkWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a hard link refuses a taken name too.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

void Complain(const std::string& where, int error) {
    std::fprintf(stderr, "korval: cannot save the picture in %s: %s\n", where.c_str(),
                 std::strerror(error));
    std::fflush(stderr);
}
} // namespace

std::string PicturesFolderIn(const std::string& userDirs, const std::string& home) {
    std::istringstream lines(userDirs);
    std::string folder;
    for (std::string line; std::getline(lines, line);) ParseEntry(line, home, folder);
    return folder;
}

namespace {
// The pictures folder user-dirs.dirs names, else $XDG_PICTURES_DIR; "" when neither names one.
std::string NamedPicturesFolder(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home.empty() ? "" : home + "/.config";
    // Only a plain file is read (a FIFO there would hold the game), and only its start.
    const std::string path = config + "/user-dirs.dirs";
    struct stat info {};
    std::string folder;
    if (!config.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        std::ifstream file(path);
        std::string text(MaxUserDirsBytes, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        folder = PicturesFolderIn(text, home);
    }
    if (folder.empty()) {
        folder = Env("XDG_PICTURES_DIR");
        if (!folder.empty() && folder[0] != '/') folder.clear();
    }
    return folder;
}
} // namespace

std::string PicturesFolder() {
    const std::string home = Env("HOME");
    const std::string named = NamedPicturesFolder(home);
    if (IsFolder(named)) return named;
    if (home.empty() || home[0] != '/') return "";
    const std::string pictures = home + "/Pictures";
    if (!IsFolder(pictures)) mkdir(pictures.c_str(), 0777);
    if (IsFolder(pictures)) return pictures;
    return IsFolder(home) ? home : "";
}

namespace {
// Writes the picture in folder under a name of its own.
SavedPicture SaveIn(const Picture& picture, const std::string& folder) {
    const std::string prefix = folder + "/";
    const std::string& where = folder;

    // Written under a hidden name of its own beside its place (never a file already there: in a
    // shared folder that could be anyone's link), named only when whole.
    std::string part;
    int fd = -1;
    for (int n = 0; n < MaxClashes && fd < 0; ++n) {
        part =
            prefix + ".korval-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".png.part";
        fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errno;
        Complain(where, error);
        return {"", std::strerror(error)};
    }
    std::FILE* file = fdopen(fd, "wb");
    errno = 0;
    bool written =
        file != nullptr && WriteScreenPng(file, picture.pixels, picture.width, picture.height);
    int error = errno != 0 ? errno : EIO;
    if (file != nullptr) {
        written = std::fclose(file) == 0 && written;
        if (errno != 0) error = errno;
    } else {
        close(fd);
    }
    if (!written) {
        unlink(part.c_str());
        Complain(where, error);
        return {"", std::strerror(error)};
    }
    const std::string stamp = prefix + StampedName();
    for (int n = 1; n <= MaxClashes; ++n) {
        const std::string path = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        error = LinkWithoutReplacing(part, path);
        if (error == EEXIST) continue;
        if (error != 0) break;
        std::printf("Picture saved: %s\n", path.c_str());
        std::fflush(stdout);
        return {path, ""};
    }
    unlink(part.c_str());
    Complain(where, error);
    return {"", std::strerror(error)};
}
} // namespace

SavedPicture SavePicture(const Picture& picture) {
    if (picture.pixels == nullptr) return {"", "no picture yet"};
    const std::string folder = PicturesFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "korval: cannot save the picture: no pictures folder and no home\n");
        std::fflush(stderr);
        return {"", "no folder for it"};
    }
    // A file-size limit (ulimit -f) would otherwise end the game by its signal mid-write; ignored,
    // the write fails with EFBIG like a full disk.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &before);
    SavedPicture saved = SaveIn(picture, folder);
    sigaction(SIGXFSZ, &before, nullptr);
    return saved;
}
