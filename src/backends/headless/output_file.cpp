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

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a folder, links resolved, is this process's table of open descriptors: /proc/PID/fd,
// or /proc/PID/task/TID/fd of one of its threads (/dev/fd, /proc/self/fd and
// /proc/thread-self/fd lead there).
bool IsOwnDescriptorFolder(const std::filesystem::path& folder) {
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr) return false;
    const std::string text = real;
    const std::string self = "/proc/" + std::to_string(getpid());
    if (text == self + "/fd") return true;
    const std::string task = self + "/task/";
    return text.starts_with(task) && text.ends_with("/fd") &&
           AllDigits(text.substr(task.size(), text.size() - task.size() - 3));
}

// The descriptor a path names: an entry of this process's descriptor table, or a link that leads
// to one (/dev/stdout), followed a link at a time; -1 for any other path. The entry itself is
// never followed: it leads to the file the descriptor has open, which is to be written where the
// descriptor stands, not replaced.
int NamedDescriptor(const std::string& given) {
    std::error_code failure;
    std::filesystem::path path = std::filesystem::absolute(given, failure).lexically_normal();
    if (failure) return -1;
    for (int hop = 0; hop < 40; ++hop) {
        const std::string name = path.filename().string();
        if (AllDigits(name) && name.size() < 9 && IsOwnDescriptorFolder(path.parent_path()))
            return std::stoi(name);
        char link[PATH_MAX];
        const ssize_t size = readlink(path.c_str(), link, sizeof link - 1);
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

void TakeOwnerAndMode(int fd, const struct stat& old) {
    // The owner and group where this user may set them (root, or a group the user is in).
    if (fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    fchmod(fd, old.st_mode & 07777);
}

OutputFile::~OutputFile() {
    abandon();
}

std::string OutputFile::failure() const {
    return "cannot write " + path_ + ": " + std::strerror(writeError_ != 0 ? writeError_ : EIO);
}

bool OutputFile::refuse(std::string& error, const std::string& why) {
    error = "cannot write " + path_ + ": " + why;
    abandon();
    return false;
}

bool OutputFile::open(const std::string& path, OutputTarget target, std::string& error) {
    path_ = path;
    if (const int fd = NamedDescriptor(path); fd >= 0) return openDescriptor(fd, error);
    struct stat named {};
    struct stat file {};
    if (lstat(path.c_str(), &named) != 0)
        return errno == ENOENT ? openReplacing(nullptr, error)
                               : refuse(error, std::strerror(errno));
    if (stat(path.c_str(), &file) != 0)
        return refuse(error, errno == ENOENT ? "the link leads nowhere" : std::strerror(errno));
    if (S_ISDIR(file.st_mode)) return refuse(error, "it is a folder");
    if (target == OutputTarget::FileOnly && !S_ISREG(named.st_mode))
        return refuse(error, "it is not a regular file");
    if (S_ISREG(file.st_mode)) return openReplacing(&file, error);
    if (S_ISFIFO(file.st_mode) || S_ISCHR(file.st_mode)) return openThrough(file, error);
    return refuse(error, "not a file, FIFO or character device");
}

// An open descriptor is written through where it stands, as the shell set it up (appending to a
// log, say), never replaced: what is before and after it in the file stays.
bool OutputFile::openDescriptor(int fd, std::string& error) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return refuse(error, std::strerror(errno));
    if ((flags & O_ACCMODE) == O_RDONLY) return refuse(error, "not open for writing");
    throughFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (throughFd_ < 0) return refuse(error, std::strerror(errno));
    inPlace_ = true;
    return startStream(error);
}

// A FIFO or a device is written through at the end. Opened now, without blocking, so a FIFO
// nobody reads is refused before the run rather than hanging after it.
bool OutputFile::openThrough(const struct stat& file, std::string& error) {
    throughFd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (throughFd_ < 0) {
        return refuse(error, errno == ENXIO && S_ISFIFO(file.st_mode) ? "a FIFO with no reader"
                                                                      : std::strerror(errno));
    }
    fcntl(throughFd_, F_SETFL, fcntl(throughFd_, F_GETFL) & ~O_NONBLOCK);
    return startStream(error);
}

// A file, or none yet (old is null): the part file is made beside the real one and renamed over
// it at the end.
bool OutputFile::openReplacing(const struct stat* old, std::string& error) {
    char real[PATH_MAX];
    target_ = old != nullptr && realpath(path_.c_str(), real) != nullptr ? real : path_;
    int probe = -1;
    if (old != nullptr) {
        probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) return refuse(error, std::strerror(errno));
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
            return startStream(error);
        }
        if (probe >= 0) close(probe);
        return refuse(error, std::strerror(failure));
    }
    if (probe >= 0) close(probe);
    ListPartFile(partPath_);
    if (old != nullptr) {
        TakeOwnerAndMode(partFd_, *old);
    } else {
        fchmod(partFd_, NewFileMode());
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
        if (partFd_ < 0) return refuse(error, std::strerror(errno));
        unlink(temp.c_str());
    }
    stream_ = fopencookie(this, "w+", {&Read, &Write, &Seek, nullptr});
    if (stream_ == nullptr) return refuse(error, std::strerror(errno));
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
    if (stream_ == nullptr) return refuse(error, std::strerror(EBADF));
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
