#include "backends/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "backends/headless/part_files.h"

namespace {
// The permissions a plain new file gets.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The descriptor a path names: /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link
// that leads to one of them, followed a link at a time; -1 for any other path.
int NamedDescriptor(const std::string& given) {
    std::error_code failure;
    std::filesystem::path path = std::filesystem::absolute(given, failure).lexically_normal();
    if (failure) return -1;
    const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (int hop = 0; hop < 40; ++hop) {
        const std::string text = path.string();
        if (text == "/dev/stdin") return 0;
        if (text == "/dev/stdout") return 1;
        if (text == "/dev/stderr") return 2;
        for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/", self.c_str()}) {
            const std::string number = text.substr(std::min(prefix.size(), text.size()));
            if (text.starts_with(prefix) && !number.empty() && number.size() < 9 &&
                number.find_first_not_of("0123456789") == std::string::npos)
                return std::stoi(number);
        }
        char link[PATH_MAX];
        const ssize_t size = readlink(text.c_str(), link, sizeof link - 1);
        if (size < 0) return -1;
        link[size] = '\0';
        path = (path.parent_path() / link).lexically_normal();
    }
    return -1;
}

bool WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

OutputFile::~OutputFile() {
    abandon();
}

std::string OutputFile::reason(int error) const {
    return "cannot write " + path_ + ": " + std::strerror(error);
}

std::string OutputFile::failure() const {
    return reason(writeError_ != 0 ? writeError_ : EIO);
}

bool OutputFile::open(const std::string& path, OutputTarget target, std::string& error) {
    path_ = path;
    // An open descriptor is written through where it stands, as the shell set it up (appending
    // to a log, say), never replaced: what is before and after it in the file stays.
    if (const int fd = NamedDescriptor(path); fd >= 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            error = flags < 0 ? reason(errno) : "cannot write " + path + ": not open for writing";
            return false;
        }
        throughFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (throughFd_ < 0) {
            error = reason(errno);
            return false;
        }
        inPlace_ = true;
        return startStream(error);
    }
    struct stat named {};
    struct stat file {};
    const bool isNamed = lstat(path.c_str(), &named) == 0;
    if (!isNamed && errno != ENOENT) {
        error = reason(errno);
        return false;
    }
    const bool exists = isNamed && stat(path.c_str(), &file) == 0;
    if (isNamed && !exists) {
        error =
            errno == ENOENT ? "cannot write " + path + ": the link leads nowhere" : reason(errno);
        return false;
    }
    if (exists && S_ISDIR(file.st_mode)) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    if (isNamed && target == OutputTarget::FileOnly && !S_ISREG(named.st_mode)) {
        error = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    if (exists && !S_ISREG(file.st_mode)) {
        // Written through at the end. Opened now, without blocking, so a FIFO nobody reads is
        // refused before the run rather than hanging after it.
        if (!S_ISFIFO(file.st_mode) && !S_ISCHR(file.st_mode)) {
            error = "cannot write " + path + ": not a file, FIFO or character device";
            return false;
        }
        throughFd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (throughFd_ < 0) {
            error = errno == ENXIO && S_ISFIFO(file.st_mode)
                        ? "cannot write " + path + ": a FIFO with no reader"
                        : reason(errno);
            return false;
        }
        fcntl(throughFd_, F_SETFL, fcntl(throughFd_, F_GETFL) & ~O_NONBLOCK);
    } else {
        // A file, or none yet: the part file is made beside the real one and renamed over it.
        char real[PATH_MAX];
        target_ = exists && realpath(path.c_str(), real) != nullptr ? real : path;
        int probe = -1;
        if (exists) {
            probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (probe < 0) {
                error = reason(errno);
                return false;
            }
        }
        const std::filesystem::path place(target_);
        const std::filesystem::path folder =
            place.has_parent_path() ? place.parent_path() : std::filesystem::path(".");
        partPath_ = (folder / (place.filename().string() + ".XXXXXX")).string();
        const EndingSignalsHeld held;
        partFd_ = mkostemp(partPath_.data(), O_CLOEXEC);
        if (partFd_ < 0) {
            const int failure = errno;
            partPath_.clear();
            // A file that may be written in a folder that may not: written through.
            if (probe >= 0 && (failure == EACCES || failure == EPERM || failure == EROFS)) {
                throughFd_ = probe;
            } else {
                if (probe >= 0) close(probe);
                error = reason(failure);
                return false;
            }
        } else {
            if (probe >= 0) close(probe);
            ListPartFile(partPath_);
            // The new file stands for the old one: its owner and group where this user may set
            // them (root, or a group the user is in), then its mode.
            if (exists && fchown(partFd_, file.st_uid, file.st_gid) != 0)
                (void)!fchown(partFd_, static_cast<uid_t>(-1), file.st_gid);
            fchmod(partFd_, exists ? file.st_mode & 07777 : NewFileMode());
        }
    }
    return startStream(error);
}

bool OutputFile::startStream(std::string& error) {
    if (partFd_ < 0) {
        // The content waits in the temporary folder, in a file without a name.
        std::error_code ignored;
        std::string temp =
            (std::filesystem::temp_directory_path(ignored) / "korval-sim.XXXXXX").string();
        partFd_ = mkostemp(temp.data(), O_CLOEXEC);
        if (partFd_ < 0) {
            error = reason(errno);
            abandon();
            return false;
        }
        unlink(temp.c_str());
    }
    stream_ = fopencookie(this, "w+", {&Read, &Write, &Seek, nullptr});
    if (stream_ == nullptr) {
        error = reason(errno);
        abandon();
        return false;
    }
    return true;
}

ssize_t OutputFile::Write(void* cookie, const char* bytes, std::size_t count) {
    auto* self = static_cast<OutputFile*>(cookie);
    if (WriteAll(self->partFd_, bytes, count)) return static_cast<ssize_t>(count);
    if (self->writeError_ == 0) self->writeError_ = errno != 0 ? errno : EIO;
    return -1;
}

ssize_t OutputFile::Read(void* cookie, char* bytes, std::size_t count) {
    return read(static_cast<OutputFile*>(cookie)->partFd_, bytes, count);
}

int OutputFile::Seek(void* cookie, off64_t* offset, int whence) {
    const off64_t at = lseek64(static_cast<OutputFile*>(cookie)->partFd_, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

bool OutputFile::copyThrough() {
    struct stat place {};
    if (!inPlace_ && fstat(throughFd_, &place) == 0 && S_ISREG(place.st_mode) &&
        (ftruncate(throughFd_, 0) != 0 || lseek(throughFd_, 0, SEEK_SET) != 0))
        return false;
    if (lseek(partFd_, 0, SEEK_SET) != 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(partFd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        if (!WriteAll(throughFd_, buffer, static_cast<std::size_t>(count))) return false;
    }
}

bool OutputFile::finish(std::string& error) {
    if (stream_ == nullptr) {
        error = reason(EBADF);
        return false;
    }
    errno = 0;
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    std::fclose(stream_);
    stream_ = nullptr;
    if (written && throughFd_ >= 0) {
        const bool copied = copyThrough();
        const int failure = errno;
        const bool closed = close(throughFd_) == 0;
        throughFd_ = -1;
        written = copied && closed;
        if (!written) writeError_ = copied ? errno : failure;
    }
    if (written && !partPath_.empty()) {
        written = close(partFd_) == 0 && std::rename(partPath_.c_str(), target_.c_str()) == 0;
        partFd_ = -1;
        if (written) {
            ForgetPartFile(partPath_);
            partPath_.clear();
        } else {
            writeError_ = errno;
        }
    }
    if (!written) error = failure();
    abandon();
    return written;
}

void OutputFile::abandon() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (partFd_ >= 0) close(partFd_);
    partFd_ = -1;
    if (throughFd_ >= 0) close(throughFd_);
    throughFd_ = -1;
    if (!partPath_.empty()) {
        unlink(partPath_.c_str());
        ForgetPartFile(partPath_);
        partPath_.clear();
    }
}
