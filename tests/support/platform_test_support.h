// Tests on a headless screen: the screen, copies of its pictures, the recorded trace.
#pragma once

#include <functional>
#include <memory>

#include "apps/exit_codes.h"
#include "backends/headless/headless_backend.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "screen_diff.h"
#include "trace_recorder.h"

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
