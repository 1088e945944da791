/*
 * Writes trace lines, stamped with the backend clock in whole milliseconds, to one shared file.
 * Every write is skipped while the file pointer is null. TraceCall formats in a stack buffer and
 * hands over to TraceLine when the text might not fit.
 */
#include "platform/trace.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// At 5300 microseconds, "Bar" with 1 and -2 gives "5 Bar 1 -2".
void TraceCall(const char* name, std::initializer_list<long> args) {
    if (traceFile == nullptr) return;
    char line[256];
    char* const end = line + sizeof line - 1; // room for the line end
    const std::size_t nameLength = std::strlen(name);
    char* out = std::to_chars(line, end, CurrentBackend().nowMicros() / 1000).ptr;
    if (end - out < static_cast<std::ptrdiff_t>(nameLength + 1)) return TraceLine(name);
    *out++ = ' ';
    out = std::copy(name, name + nameLength, out);
    for (const long arg : args) {
        // A long takes at most 20 characters; a line too long for the buffer goes the slow way.
        if (end - out < 22) {
            // Starts again from the bare name, since TraceLine adds its own time and line end.
            std::string slow = name;
            for (const long a : args) slow += " " + std::to_string(a);
            return TraceLine(slow);
        }
        *out++ = ' ';
        out = std::to_chars(out, end, arg).ptr;
    }
    *out++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(out - line), traceFile);
}
