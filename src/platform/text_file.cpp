#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {
constexpr int CtrlZ = 26;
// Access denied, as for a directory: the name is there, but nothing a text file can be read from.
constexpr int NotAFile = 5;

// DOS error numbers, as the run-time error report gives them.
int DosNumber(int error) {
    switch (error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return 5;
    default:
        return 100;
    }
}

// The DOS number, keeping the system's reason for the player.
int DosError(TextFile& file, int error) {
    file.failure = std::strerror(error);
    return DosNumber(error);
}

// What a name that is not a regular file names.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

// The next byte of the data, or EOF at the end of the file or at a Ctrl-Z, which stays unread.
int Peek(std::FILE* f) {
    const int c = std::fgetc(f);
    if (c == EOF) return EOF;
    std::ungetc(c, f);
    return c == CtrlZ ? EOF : c;
}
} // namespace

namespace {
std::string servedName;
std::optional<std::string> served;

int OpenServed(TextFile& file) {
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return DosError(file, errno);
    if (std::fwrite(served->data(), 1, served->size(), f) != served->size() ||
        std::fseek(f, 0, SEEK_SET) != 0) {
        const int error = DosError(file, errno);
        std::fclose(f);
        return error;
    }
    file.handle = f;
    return 0;
}
} // namespace

void ServeTextFile(const std::string& name, std::optional<std::string> contents) {
    servedName = name;
    served = std::move(contents);
}

int OpenTextFile(TextFile& file, const std::string& name) {
    file.sawCr = file.sawLf = false;
    file.failure.clear();
    if (served && name == servedName) return OpenServed(file);
    // Non-blocking, so a FIFO without a writer cannot hold up the open. Whatever is not a regular
    // file is then refused before a single read: a FIFO or a device can stall a read or never
    // reach its end.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A socket, or a device node without its device, fails the open itself.
    if (fd < 0 && (errno == ENXIO || errno == ENODEV)) {
        file.failure = "it is a socket or a device";
        return NotAFile;
    }
    if (fd < 0) return DosError(file, errno);
    struct stat info {};
    int error = fstat(fd, &info) != 0 ? DosError(file, errno) : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) {
        file.failure = KindOf(info.st_mode);
        error = NotAFile;
    }
    if (error == 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
            (file.handle = fdopen(fd, "rb")) == nullptr)
            error = DosError(file, errno);
    }
    if (error != 0) close(fd);
    return error;
}

int ReadLineText(TextFile& file, std::size_t maxChars, std::string& text) {
    text.clear();
    std::FILE* f = file.handle;
    if (f == nullptr) return 103; // file not open
    errno = 0;
    // The text: up to maxChars characters before the line end.
    while (text.size() < maxChars) {
        const int c = Peek(f);
        if (c == EOF || c == '\r') break;
        file.sawLf = file.sawLf || c == '\n';
        text += static_cast<char>(std::fgetc(f));
    }
    // The rest of the line with its end: a CR and one LF right after it.
    for (;;) {
        const int c = Peek(f);
        if (c == EOF) break;
        std::fgetc(f);
        file.sawLf = file.sawLf || c == '\n';
        if (c == '\r') {
            file.sawCr = true;
            if (Peek(f) == '\n') {
                std::fgetc(f);
                file.sawLf = true;
            }
            break;
        }
    }
    return std::ferror(f) ? DosError(file, errno) : 0;
}

int CloseTextFile(TextFile& file) {
    if (file.handle == nullptr) return 103;
    const int result = std::fclose(file.handle);
    file.handle = nullptr;
    return result == 0 ? 0 : DosError(file, errno);
}

bool AtEndOfText(TextFile& file) {
    return file.handle == nullptr || Peek(file.handle) == EOF;
}
