#include "backends/headless/part_files.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {
constexpr int Slots = 8;
constexpr std::size_t LongestPath = 4096;

// Written only outside the handler; a slot's path is whole before it is marked in use.
char paths[Slots][LongestPath];
volatile std::sig_atomic_t inUse[Slots];

extern "C" void RemoveAndReraise(int signal) {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i] != 0) unlink(paths[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

void RemovePartFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndReraise;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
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
