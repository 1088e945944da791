#include "platform/trace.h"

#include "platform/backend.h"

namespace {
std::FILE* traceFile = nullptr;
}

void SetTraceFile(std::FILE* file) {
    traceFile = file;
}

bool Tracing() {
    return traceFile != nullptr;
}

void TraceLine(const std::string& line) {
    if (traceFile == nullptr) return;
    const long long ms = CurrentBackend().nowMicros() / 1000;
    std::fprintf(traceFile, "%lld %s\n", ms, line.c_str());
}
