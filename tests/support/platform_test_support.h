// Tests on a headless screen: the screen, copies of its pictures, the recorded trace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "platform/trace.h"

// Puts the backend behind the graphics, for as long as the returned scope lives, and opens the
// 640 x 480 screen on it.
[[nodiscard]] inline std::unique_ptr<BackendScope> StartGraphics(Backend& backend) {
    auto scope = std::make_unique<BackendScope>(backend);
    int driver = 3;
    int mode = 2;
    InitGraph(driver, mode, "");
    return scope;
}

// The exit code with which the action ended the program, or -1 when it returned; a used-up
// script and the time limit give korval-sim's statuses 3 and 4.
inline int ExitCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramExit& e) {
        return e.code;
    } catch (const ScriptUsedUp&) {
        return ScriptUsedUpStatus;
    } catch (const TimeLimitReached&) {
        return TimeLimitStatus;
    }
    return -1;
}

struct HeadlessScreen {
    HeadlessBackend backend;
    std::unique_ptr<BackendScope> scope;
    explicit HeadlessScreen(TimeOfDay start = {12, 0, 0, 0}) : backend(start) {
        scope = StartGraphics(backend);
    }
};

// The columns of the three standing shells, by slot.
constexpr int ShellLeft[4] = {0, 60, 235, 410};
constexpr int ShellRight[4] = {0, 215, 390, 565};

using Screen = std::vector<uint8_t>;

inline Screen CurrentScreen() {
    return Screen(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

// Empty when equal; otherwise the number of differing pixels and the first of them.
inline std::string Differences(const Screen& expected, const Screen& actual) {
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const auto i = static_cast<std::size_t>(y * ScreenWidth + x);
            if (expected[i] == actual[i]) continue;
            if (count++ == 0)
                first << " first at (" << x << ", " << y << "): expected " << int{expected[i]}
                      << ", got " << int{actual[i]};
        }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ," + first.str();
}

// Records the traced calls, without their time stamps, from its making until Stop.
class TraceLineRecorder {
  public:
    TraceLineRecorder() { Start(); }
    ~TraceLineRecorder() { Stop(); }
    TraceLineRecorder(const TraceLineRecorder&) = delete;
    TraceLineRecorder& operator=(const TraceLineRecorder&) = delete;

    // Ends the recording; the lines recorded since the last Take.
    std::vector<std::string> Stop() {
        if (file_ != nullptr) {
            SetTraceFile(nullptr);
            std::fclose(file_);
            file_ = nullptr;
            std::istringstream in(std::string(buffer_, size_));
            std::free(buffer_);
            buffer_ = nullptr;
            std::string line;
            while (std::getline(in, line)) lines_.push_back(line.substr(line.find(' ') + 1));
        }
        return lines_;
    }

    // The lines recorded since the last Take; the recording goes on.
    std::vector<std::string> Take() {
        std::vector<std::string> lines = Stop();
        lines_.clear();
        Start();
        return lines;
    }

  private:
    void Start() {
        file_ = open_memstream(&buffer_, &size_);
        SetTraceFile(file_);
    }

    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;
    std::vector<std::string> lines_;
};
