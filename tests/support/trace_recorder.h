// The trace of the graphics, sound, time and key calls, recorded in-process and read back: the
// same lines korval-sim writes with --trace.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/trace.h"

// One traced call: "<ms> <Name> <args>".
struct TracedCall {
    long ms = 0;
    std::string name;
    std::string args;
};

inline TracedCall ParseTraceLine(const std::string& line) {
    TracedCall call;
    std::istringstream in(line);
    in >> call.ms >> call.name;
    std::getline(in, call.args);
    if (!call.args.empty() && call.args[0] == ' ') call.args.erase(0, 1);
    return call;
}

inline std::vector<TracedCall> ParseTrace(const std::string& text) {
    std::vector<TracedCall> calls;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) calls.push_back(ParseTraceLine(line));
    return calls;
}

// Records the traced calls from its making until Stop or its end.
class TraceRecorder {
  public:
    TraceRecorder() : file_(open_memstream(&buffer_, &size_)) { SetTraceFile(file_); }
    ~TraceRecorder() {
        Stop();
        std::free(buffer_);
    }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Every call recorded so far, with its time; the recording goes on.
    std::vector<TracedCall> calls() { return ParseTrace(Text()); }

    // The calls since the last Take, as lines without their time stamps; the recording goes on.
    std::vector<std::string> Take() {
        const std::string text = Text();
        std::istringstream in(text.substr(taken_));
        taken_ = text.size();
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }

    // Ends the recording; the lines since the last Take, as Take gives them.
    std::vector<std::string> Stop() {
        std::vector<std::string> lines = Take();
        if (file_ != nullptr) {
            SetTraceFile(nullptr);
            std::fclose(file_);
            file_ = nullptr;
        }
        return lines;
    }

  private:
    // What was recorded; the stream updates buffer_ and size_ when it is flushed.
    std::string Text() {
        if (file_ != nullptr) std::fflush(file_);
        return std::string(buffer_, size_);
    }

    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::size_t taken_ = 0;
    std::FILE* file_ = nullptr;
};
