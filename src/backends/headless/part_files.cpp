#include "backends/headless/part_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {
constexpr int Slots = 8;
constexpr std::size_t LongestPath = 4096;
// Every signal whose default ends the program and that a user or the system may send.
constexpr int EndingSignals[] = {SIGTERM, SIGINT,  SIGHUP,    SIGQUIT, SIGALRM, SIGUSR1,
                                 SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};

// Written only outside the handler; a slot's path is whole before it is marked in use.
char paths[Slots][LongestPath];
volatile std::sig_atomic_t inUse[Slots];
char folder[LongestPath];
volatile std::sig_atomic_t folderInUse;

// Every entry of the folder but "." and "..", with system calls alone (safe in a handler).
void EmptyFolder(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(8) char entries[8192];
    for (;;) {
        const long count = syscall(SYS_getdents64, fd, entries, sizeof entries);
        if (count <= 0) break;
        for (long at = 0; at < count;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(fd, name, 0);
            at += entry->d_reclen;
        }
    }
    close(fd);
}

extern "C" void RemoveAndReraise(int signal) {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i] != 0) unlink(paths[i]);
    if (folderInUse != 0) {
        EmptyFolder(folder);
        rmdir(folder);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

void RemovePartFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndReraise;
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : EndingSignals) sigaction(signal, &action, nullptr);
    // Past the limit a write fails with EFBIG and is reported as any failed write.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool ListPartFile(const std::string& path) {
    if (path.size() >= LongestPath) return false;
    for (int i = 0; i < Slots; ++i) {
        if (inUse[i] != 0) continue;
        std::memcpy(paths[i], path.c_str(), path.size() + 1);
        inUse[i] = 1;
        return true;
    }
    return false;
}

void ForgetPartFile(const std::string& path) {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i] != 0 && path == paths[i]) inUse[i] = 0;
}

bool ListPartFolder(const std::string& path) {
    if (path.size() >= LongestPath) return false;
    std::memcpy(folder, path.c_str(), path.size() + 1);
    folderInUse = 1;
    return true;
}

void ForgetPartFolder() {
    folderInUse = 0;
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : EndingSignals) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    sigprocmask(SIG_SETMASK, &before_, nullptr);
}
