// korval-sim run as a user runs it: a subprocess in a scratch folder of its own that holds the
// game's speed table. The folder goes with its SimFolder unless the test has failed by then: a
// failing test keeps it, with each run's command, standard output and standard error, for a look.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "whole_file.h"

struct SimRun {
    int status = -1; // the exit status; 128 + the signal when killed; 124 past the wall time
    std::string out; // standard output, and standard error too when merged
    std::string err;
};

// A word for the shell, single-quoted: korval-sim gets it as it is.
inline std::string ShellQuoted(std::string_view word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class SimFolder {
  public:
    struct Options {
        bool mergeErrors = false; // standard error into out, in the order written
        int wallSeconds = 300;    // a run that would block is ended by `timeout`; 0: no limit
    };

    // <temp>/korval-<test>-<pid>-<n>/: game/ is where korval-sim runs, beside it run-<k>.* for
    // each run.
    SimFolder() {
        static int folders = 0;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test == nullptr
                               ? std::string("run")
                               : std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '-';
        root_ =
            std::filesystem::temp_directory_path() /
            ("korval-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++folders));
        game_ = root_ / "game";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(game_);
        std::filesystem::copy_file(std::filesystem::path(KORVAL_SOURCE_DIR) / "data/vysl.txt",
                                   game_ / "vysl.txt");
    }
    ~SimFolder() {
        if (root_.empty()) return;
        if (testing::Test::HasFailure()) {
            std::printf("korval-sim's folder is kept: %s\n", root_.c_str());
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }
    SimFolder(SimFolder&& other) noexcept
        : root_(std::move(other.root_)), game_(std::move(other.game_)), runs_(other.runs_) {
        other.root_.clear();
    }
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;
    SimFolder& operator=(SimFolder&&) = delete;

    // Where korval-sim runs: the speed table, and the files it is told to write.
    const std::filesystem::path& path() const { return game_; }

    // Runs korval-sim with the arguments, written as shell words ("--keys 'Enter Esc'").
    SimRun Run(const std::string& args, Options options) {
        SimRun run;
        run.status = Stream(
            args, [&run](std::string_view block) { run.out.append(block); }, options);
        std::ofstream(Log("out"), std::ios::binary) << run.out;
        run.err = ReadWholeFile(Log("err"));
        return run;
    }
    SimRun Run(const std::string& args) { return Run(args, Options{}); }

    // The same, standard output handed over in blocks as it comes, for a run too long to hold;
    // returns the exit status.
    int Stream(const std::string& args, const std::function<void(std::string_view)>& onOutput,
               Options options) {
        ++runs_;
        std::string command = "cd " + ShellQuoted(game_.string()) + " && exec ";
        if (options.wallSeconds > 0)
            command += "timeout -k 10 " + std::to_string(options.wallSeconds) + " ";
        command += ShellQuoted(KORVAL_SIM) + " " + args;
        std::ofstream(Log("command")) << command << "\n";
        command += options.mergeErrors ? " 2>&1" : " 2>" + ShellQuoted(Log("err").string());
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        std::string block(1 << 20, '\0');
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), pipe)) > 0;)
            onOutput(std::string_view(block.data(), n));
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    std::filesystem::path Log(const std::string& kind) const {
        return root_ / ("run-" + std::to_string(runs_) + "." + kind);
    }

    std::filesystem::path root_;
    std::filesystem::path game_;
    int runs_ = 0;
};
