// The headless driver as a user runs it: a subprocess in a folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "backends/common/console_font_file.h"
#include "sim_runner.h"
#include "whole_file.h"

namespace {
namespace fs = std::filesystem;

// korval-sim's own message in a run's output says this.
bool Said(const SimRun& run, const std::string& says) {
    return run.out.find("korval-sim: " + says) != std::string::npos;
}

class SimDriver : public ::testing::Test {
  protected:
    // A run that would block is ended by `timeout`, with status 124.
    SimRun Sim(const std::string& args) {
        return folder.Run(args, {.mergeErrors = true, .wallSeconds = 60});
    }

    std::string Read(const std::string& name) { return ReadWholeFile(dir / name); }

    // korval-sim started by fork and exec in the folder, after `prepare` in the child, standard
    // output and error into one file; a run that would block is ended by SIGALRM. With a
    // wrapper, that program runs it (strace and its options).
    pid_t Start(const std::vector<std::string>& args, const std::function<void()>& prepare = {},
                const std::vector<std::string>& wrapper = {}) {
        const std::string out = (dir.parent_path() / "started.out").string();
        const pid_t child = fork();
        if (child != 0) return child;
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir.c_str()) != 0 || fd < 0) _exit(120);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        if (prepare) prepare();
        alarm(60);
        std::vector<char*> argv;
        for (const std::string& arg : wrapper) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(const_cast<char*>(KORVAL_SIM));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(122);
    }
    SimRun Finish(pid_t child) {
        SimRun run;
        int status = 0;
        if (waitpid(child, &status, 0) != child) return run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadWholeFile(dir.parent_path() / "started.out");
        return run;
    }
    // A pipe whose buffer is full, so a run writing to ends[1] blocks there.
    static bool FullPipe(int ends[2]) {
        if (pipe(ends) != 0) return false;
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, 'x');
        while (write(ends[1], filler.data(), filler.size()) > 0) {
        }
        fcntl(ends[1], F_SETFL, 0);
        return true;
    }
    // The names in the folder that start with `prefix`.
    std::vector<std::string> Named(const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) names.push_back(name);
        }
        return names;
    }

    SimFolder folder;
    const fs::path& dir = folder.path();
};

// A table that is missing or is no file: the run-time error report at once, without opening the
// screen, after one line that says what was wrong.
TEST_F(SimDriver, SpeedTableThatIsMissingOrNoFileReportsAtOnceWithWhy) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& path, int& keep);
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&, int&) {}, 2, "No such file or directory"},
        {"a folder", [](const fs::path& path, int&) { fs::create_directory(path); }, 5,
         "it is a folder"},
        {"a FIFO without a writer",
         [](const fs::path& path, int&) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, 5,
         "it is a FIFO"},
        {"a FIFO whose writer stalls",
         [](const fs::path& path, int& keep) {
             ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
             keep = open(path.c_str(), O_RDWR | O_NONBLOCK);
             ASSERT_EQ(write(keep, "1\r\n2", 4), 4);
         },
         5, "it is a FIFO"},
        {"a link to /dev/zero",
         [](const fs::path& path, int&) { fs::create_symlink("/dev/zero", path); }, 5,
         "it is a device"},
        {"a link that leads nowhere",
         [](const fs::path& path, int&) { fs::create_symlink("gone.txt", path); }, 2,
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "vysl.txt");
        int keep = -1;
        c.make(dir / "vysl.txt", keep);
        const SimRun run = Sim("--trace t.txt");
        if (keep >= 0) close(keep);
        EXPECT_EQ(run.status, c.status);
        char report[64];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", c.status);
        const std::string why = std::string("korval: vysl.txt cannot be read: ") + c.says + "\n";
        EXPECT_TRUE(run.out.starts_with(why + report)) << run.out;
        EXPECT_EQ(run.out.size(),
                  why.size() + std::string("Runtime error 005 at 0000:0000.\r\n").size())
            << "the report as it was, after one line of why: " << run.out;
        EXPECT_EQ(Read("t.txt"), "") << "nothing was drawn";
    }
}

TEST_F(SimDriver, ScriptUsedUpAndTimeLimit) {
    SimRun run = Sim("");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("script is used up"), std::string::npos) << run.out;
    run = Sim("--keys 'Enter' --max-seconds 2");
    EXPECT_TRUE(run.status == 4 || run.status == 3) << run.out;
    run = Sim("--bogus 1");
    EXPECT_EQ(run.status, 64);
    run = Sim("--keys 'Enter Wrong'");
    EXPECT_EQ(run.status, 64);
}

TEST_F(SimDriver, BadUsageGives64AndUnwritableOutputs73WithAReason) {
    fs::create_directory(dir / "afolder");
    std::ofstream(dir / "blocker") << "a file where a folder is asked for";
    fs::create_directories(dir / "snaps/0001.png"); // the first snapshot cannot be written
    const struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--keys 'Enter@nan'", 64, "bad key time in 'Enter@nan'"},
        {"--keys 'Enter@inf'", 64, "bad key time in 'Enter@inf'"},
        {"--keys 'Enter@-inf'", 64, "bad key time in 'Enter@-inf'"},
        {"--keys 'Enter@1e300'", 64, "bad key time in 'Enter@1e300'"},
        {"--keys 'Enter@-1'", 64, "bad key time in 'Enter@-1'"},
        {"--keys 'Enter@'", 64, "bad key time in 'Enter@'"},
        {"--keys 'Enter@3600.5'", 64, "bad key time in 'Enter@3600.5' (seconds from 0 to 3600)"},
        {"--keys 'Enter Esc@5.1' --max-seconds 5", 64, "bad key time in 'Esc@5.1'"},
        {"--max-seconds 5 --keys 'Esc@6'", 64, "bad key time in 'Esc@6'"},
        {"--keys 'Enter@5' --max-seconds 5", 3, "the key script is used up"},
        {"--bogus", 64, "unknown option --bogus"},
        {"--bogus 1", 64, "unknown option --bogus"},
        {"--keys", 64, "missing value for --keys"},
        {"--keys Enter --keys-file k.txt", 64, "give --keys or --keys-file, not both"},
        {"--keys-file missing.txt", 64, "cannot read the keys file missing.txt"},
        {"--keys-file afolder", 64, "cannot read the keys file afolder: it is a folder"},
        {"--trace nowhere/t.txt", 73, "cannot write nowhere/t.txt"},
        {"--trace /dev/full", 73, "cannot write /dev/full"},
        {"--wav nowhere/w.wav", 73, "cannot write nowhere/w.wav"},
        {"--wav afolder", 73, "cannot write afolder: it is a folder"},
        {"--wav /dev/full", 73, "cannot write /dev/full"},
        {"--snap blocker", 73, "cannot write blocker"},
        {"--keys 'Enter Enter' --snap snaps", 73, "cannot write snaps/0001.png"},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << ": " << run.out;
        EXPECT_TRUE(Said(run, c.says)) << c.args << ": " << run.out;
    }
    EXPECT_FALSE(fs::is_regular_file("/dev/full"))
        << "the WAV went through the device, not over it";
}

// A keys file that could hang the run before it starts (a named FIFO with no writer, a device
// with no end) is refused with the reason; a pipe the shell made is read to its end.
TEST_F(SimDriver, KeysFileThatCouldHangIsRefused) {
    ASSERT_EQ(mkfifo((dir / "k.fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "k.dir");
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--keys-file k.fifo", "the keys file k.fifo: it is a named FIFO, not a file"},
        {"--keys-file /dev/zero", "the keys file /dev/zero: it is a device or socket, not a file"},
        {"--keys-file k.dir", "the keys file k.dir: it is a folder"},
        {"--keys-file /dev/stdin < /dev/null", "the keys file /dev/stdin: it is a device"},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(c.args);
        EXPECT_EQ(run.status, 64) << c.args << ": " << run.out;
        EXPECT_TRUE(Said(run, std::string("cannot read ") + c.says)) << c.args << ": " << run.out;
    }
    // --keys-file /dev/stdin fed by a pipe, as `... | korval-sim --keys-file /dev/stdin`.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "Enter Enter", 11), 11);
    close(ends[1]);
    const SimRun piped = Finish(Start({"--keys-file", "/dev/stdin"}, [&] { dup2(ends[0], 0); }));
    close(ends[0]);
    EXPECT_EQ(piped.status, 3) << piped.out;
    EXPECT_NE(piped.out.find("korval-sim: the key script is used up"), std::string::npos)
        << piped.out;
}

TEST_F(SimDriver, KeysFileActsAsTheSameScriptGiven) {
    const std::string keys = "Enter Enter Enter Down Down Enter";
    const SimRun given = Sim("--seed 5 --keys '" + keys + "' --trace given.txt");
    std::ofstream(dir / "k.txt") << "Enter\tEnter\n  Enter\r\nDown Down\n\nEnter\n";
    const SimRun fromFile = Sim("--seed 5 --keys-file k.txt --trace file.txt");
    EXPECT_EQ(given.status, 1) << given.out;
    EXPECT_EQ(fromFile.status, 1) << fromFile.out;
    EXPECT_EQ(Read("given.txt"), Read("file.txt"));
    EXPECT_FALSE(Read("file.txt").empty());
}

TEST_F(SimDriver, EscQuitsWithSignOffAndTrace) {
    // Esc waits in the script until the game reaches an animation and polls it.
    const SimRun run = Sim("--keys 'Enter Enter Esc@10' --trace t.txt --snap snaps");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Thank you for playing KORVAL.\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no cursor placement into a pipe";
    const std::string trace = Read("t.txt");
    EXPECT_NE(trace.find(" CloseGraph\n"), std::string::npos);
    EXPECT_NE(trace.find(" Delay 1500\n"), std::string::npos);
    // Every line: virtual ms, a name, integer arguments or one quoted text.
    std::istringstream lines(trace);
    std::string line;
    long previous = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        long ms = -1;
        std::string name;
        ASSERT_TRUE(words >> ms >> name) << line;
        EXPECT_GE(ms, previous) << line;
        previous = ms;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << line;
    }
    EXPECT_TRUE(fs::exists(dir / "snaps/0001.png"));
}
TEST_F(SimDriver, WavHoldsTheBeeperAtItsVirtualTime) {
    const SimRun run =
        Sim("--seed 3 --keys 'Enter Enter Enter Down Down Enter' --trace t.txt --wav w.wav");
    ASSERT_EQ(run.status, 1) << run.out;
    // The verdict's first tone and the silence after it, from the trace.
    std::istringstream trace(Read("t.txt"));
    std::string line;
    long soundMs = -1, silenceMs = -1;
    while (std::getline(trace, line)) {
        std::istringstream words(line);
        long ms;
        std::string name;
        words >> ms >> name;
        if (name == "Sound" && soundMs < 0) soundMs = ms;
        if (name == "NoSound" && silenceMs < 0) silenceMs = ms;
    }
    ASSERT_GE(soundMs, 0);
    ASSERT_GT(silenceMs, soundMs);
    const std::string wav = Read("w.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    auto loudness = [&](long fromMs, long toMs) {
        long peak = 0;
        for (long i = fromMs * 44100 / 1000; i < toMs * 44100 / 1000; ++i) {
            const auto at = static_cast<std::size_t>(44 + 2 * i);
            if (at + 1 >= wav.size()) break;
            const auto sample = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) |
                                                     static_cast<uint8_t>(wav[at + 1]) << 8);
            peak = std::max(peak, std::labs(sample));
        }
        return peak;
    };
    EXPECT_EQ(loudness(0, soundMs - 1), 0) << "silent before the verdict";
    EXPECT_GT(loudness(soundMs + 5, silenceMs - 5), 4000) << "the beeper sounds";
    EXPECT_LE(loudness(soundMs, silenceMs), 16384) << "at most half of full scale";
    EXPECT_LT(loudness(silenceMs + 50, silenceMs + 500), 50) << "silent after NoSound";
}

TEST_F(SimDriver, ClockTakesExactlyTwoDigitsEach) {
    const struct {
        const char* clock;
        int status;
    } cases[] = {
        {"23:59:59.99", 3},
        {"00:00:00.00", 3},
        {"1:2:3.4", 64},
        {"12:00:00.5", 64},
        {"24:00:00.00", 64},
        {"12:60:00.00", 64},
        {"12:00:60.00", 64},
        {"12:00:00.00x", 64},
        {"12-00-00.00", 64},
        {"+1:00:00.00", 64},
        {"", 64},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(std::string("--clock '") + c.clock + "'");
        EXPECT_EQ(run.status, c.status) << c.clock << ": " << run.out;
    }
}

// Options that would cost a run for nothing, or whose meaning is a guess: an empty value, an
// option given twice (the last would win silently), an option without the one it needs, a WAV
// that cannot hold --max-seconds of sound. Each refused before the run, and nothing is written.
TEST_F(SimDriver, DoubtfulOptionsAreUsageErrorsBeforeTheRun) {
    std::ofstream(dir / "long.wav") << "kept";
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--keys ''", "empty value for --keys"},
        {"--keys A --keys B", "--keys is given twice"},
        {"--snap d --snap d2", "--snap is given twice"},
        {"--seed 1 --seed 1", "--seed is given twice"},
        {"--trace a --trace a", "--trace is given twice"},
        {"--wav a --wav b", "--wav is given twice"},
        {"--max-seconds 5 --max-seconds 6", "--max-seconds is given twice"},
        {"--clock 12:00:00.00 --clock 13:00:00.00", "--clock is given twice"},
        {"--keys-file k --keys-file k", "--keys-file is given twice"},
        {"--snap d --snap-overwrite --snap-overwrite", "--snap-overwrite is given twice"},
        {"--snap-overwrite", "--snap-overwrite needs --snap"},
        {"--snap-overwrite --trace t.txt", "--snap-overwrite needs --snap"},
        {"--max-seconds 100000 --wav long.wav",
         "--wav holds at most 48695 seconds of sound (13.5 hours): --max-seconds 100000 is more"},
        {"--keys 'Enter@50400' --max-seconds 60000 --wav long.wav", "--wav holds at most 48695"},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(c.args);
        EXPECT_EQ(run.status, 64) << c.args << ": " << run.out;
        EXPECT_TRUE(Said(run, c.says)) << c.args << ": " << run.out;
    }
    EXPECT_EQ(Read("long.wav"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2)
        << "vysl.txt and long.wav only: nothing was written";
    // At the limit a WAV is still taken.
    EXPECT_EQ(Sim("--max-seconds 48695 --wav long.wav").status, 3);
}

// Outputs that cannot hold what is written, outputs that would overwrite each other, empty
// paths, numbers beyond plain decimals and huge tokens: each refused with its status and a line.
TEST_F(SimDriver, HostileOutputsAndValuesAreRefusedWithAShortReason) {
    fs::create_directories(dir / "full");
    fs::create_symlink("/dev/full", dir / "full/0001.png"); // a disk with no space left
    std::ofstream(dir / "kept.txt") << "kept";
    fs::create_symlink("kept.txt", dir / "kept-link");
    fs::create_directories(dir / "snaps");
    fs::create_directories(dir / "sub");
    const std::string longToken(100000, 'A');
    std::ofstream(dir / "long-key.txt") << "Enter " << longToken << " Enter";
    std::ofstream(dir / "long-time.txt") << "Enter@" << std::string(100000, '7');
    const struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--keys 'Enter Enter' --snap full", 73,
         "cannot write full/0001.png: it is not a regular file"},
        {"--trace /dev/full", 73, "cannot write /dev/full: No space left on device"},
        {"--trace o --wav o", 64, "--trace and --wav name the same file o"},
        {"--trace ./o --wav sub/../o", 64, "--trace and --wav name the same file"},
        {"--trace kept-link --wav kept.txt", 64, "--trace and --wav name the same file"},
        {"--snap s --trace s/0001.png", 64, "--trace s/0001.png is among the --snap"},
        {"--snap s/ --wav ./s/0012.png", 64, "--wav ./s/0012.png is among the --snap"},
        {"--snap snaps --trace snaps/../snaps/0001.png", 64,
         "--trace snaps/../snaps/0001.png is among the --snap"},
        {"--snap snaps --wav snaps", 64, "--wav snaps is among the --snap"},
        {"--snap ''", 64, "empty value for --snap"},
        {"--trace ''", 64, "empty value for --trace"},
        {"--wav ''", 64, "empty value for --wav"},
        {"--keys-file ''", 64, "empty value for --keys-file"},
        {"--keys 'Enter@0x10'", 64, "bad key time in 'Enter@0x10'"},
        {"--keys 'Enter@1e2'", 64, "bad key time in 'Enter@1e2'"},
        {"--keys 'Enter@+5'", 64, "bad key time in 'Enter@+5'"},
        {"--keys 'Enter@1.2.3'", 64, "bad key time in 'Enter@1.2.3'"},
        {"--keys 'Enter@.'", 64, "bad key time in 'Enter@.'"},
        {"--keys 'Enter@INF'", 64, "bad key time in 'Enter@INF'"},
        {"--seed 0x10", 64, "bad --seed value"},
        {"--seed 1e2", 64, "bad --seed value"},
        {"--seed 0.99999999999999999", 64,
         "bad --seed value 0.99999999999999999: a whole number from 0 to 4294967295 in plain "
         "digits"},
        {"--seed 7.0", 64, "bad --seed value 7.0"},
        {"--max-seconds 1e2", 64, "bad --max-seconds value"},
        {"--max-seconds inf", 64, "bad --max-seconds value"},
        {"--keys-file long-key.txt", 64,
         "unknown key 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...'"},
        {"--keys-file long-time.txt", 64,
         "bad key time in 'Enter@7777777777777777777777777777777777..."},
        // What is not a clash stays allowed.
        {"--snap snaps --trace snaps/trace.txt --wav snaps/w.wav", 3, "the key script is used up"},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << ": " << run.out.substr(0, 500);
        EXPECT_TRUE(Said(run, c.says)) << c.args << ": " << run.out.substr(0, 500);
        EXPECT_LT(run.out.size(), 1000u) << c.args << ": the message is short";
    }
    EXPECT_EQ(Read("kept.txt"), "kept") << "a refused run writes nothing";
}

TEST_F(SimDriver, UnixLineEndsInTheTableGetOneLineOfHint) {
    // Without CRs the file rules read one long line: every value 0, and run-time error 200 when
    // the shuffle starts, as before; one line on standard error now says why.
    std::string table = Read("vysl.txt");
    std::erase(table, '\r');
    std::ofstream(dir / "vysl.txt", std::ios::binary | std::ios::trunc) << table;
    const SimRun run = Sim("--keys 'Enter Enter'");
    EXPECT_EQ(run.status, 200) << run.out;
    const std::string hint = "korval: vysl.txt has no CR line ends: every value read as 0\n";
    const std::size_t at = run.out.find(hint);
    EXPECT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(hint, at + 1), std::string::npos) << "once";
    EXPECT_NE(run.out.find("Runtime error 200 at "), std::string::npos) << run.out;
    // The shipped table and one of CRs alone give no hint.
    fs::copy_file(fs::path(KORVAL_SOURCE_DIR) / "data/vysl.txt", dir / "vysl.txt",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(Sim("--keys 'Enter Enter Esc@30'").out.find("no CR line ends"), std::string::npos);
    std::replace(table.begin(), table.end(), '\n', '\r');
    std::ofstream(dir / "vysl.txt", std::ios::binary | std::ios::trunc) << table;
    EXPECT_EQ(Sim("--keys 'Enter Enter Esc@30'").out.find("no CR line ends"), std::string::npos);
}

// Tables the game cannot use: the run-time error report stays as it is, and one line on standard
// error says what was wrong with the file.
TEST_F(SimDriver, TableErrorsSayWhyInOneLine) {
    const std::string shipped = Read("vysl.txt");
    std::string binary;
    for (int byte = 1; byte < 256; ++byte) binary += static_cast<char>(byte);
    // Every divisor ("35") with a NUL in it, or 0.
    std::string nul = shipped, zero = shipped;
    for (std::size_t at = 0; (at = shipped.find("35", at)) != std::string::npos; at += 2) {
        nul[at] = '\0';
        zero.replace(at, 2, "00");
    }
    const struct {
        const char* name;
        std::string table; // empty with link: a link loop instead
        bool loop;
        int status;
        const char* says;
    } cases[] = {
        {"a link loop", "", true, 100,
         "korval: vysl.txt cannot be read: Too many levels of symbolic links\n"},
        {"an empty table", "", false, 200, "korval: vysl.txt is empty: every value read as 0\n"},
        {"two lines", "11\r\n35\r\n", false, 200,
         "korval: vysl.txt holds 2 lines, not 100: the rest read as 0\n"},
        {"a binary file", binary, false, 200,
         "korval: vysl.txt line 2 is not a number ('\\x0e\\x0f\\x10\\x11\\x12'): read as 0\n"},
        {"NULs", nul, false, 200,
         "korval: vysl.txt line 2 is not a number ('\\x005'): read as 0\n"},
        {"zero divisors", zero, false, 200, "korval: vysl.txt line 2 is 0: a speed's divisor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "vysl.txt");
        if (c.loop) {
            fs::create_symlink("vysl.txt", dir / "vysl.txt");
        } else {
            std::ofstream(dir / "vysl.txt", std::ios::binary) << c.table;
        }
        const SimRun run = Sim("--keys 'Enter Enter'");
        EXPECT_EQ(run.status, c.status) << run.out;
        char report[32];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", c.status);
        EXPECT_NE(run.out.find(report), std::string::npos) << run.out;
        const std::size_t at = run.out.find(c.says);
        EXPECT_NE(at, std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("korval: ", at + 1), std::string::npos) << "one line: " << run.out;
    }
    // The shipped table says nothing.
    fs::remove(dir / "vysl.txt");
    std::ofstream(dir / "vysl.txt", std::ios::binary) << shipped;
    EXPECT_EQ(Sim("--keys 'Enter Enter Esc@30'").out.find("korval: "), std::string::npos);
}

TEST_F(SimDriver, ClosedStandardStreamsAndAGoneReaderStillEndWithQuit) {
    // Esc in the shuffle: the sign-off goes to standard output, whatever that is. A closed
    // descriptor must not pass to the trace file, and a pipe nobody reads must not end the run
    // before the goodbye.
    const struct {
        const char* name;
        std::vector<int> closed; // descriptors closed at start
        bool goneReader;         // standard output a pipe whose reader has gone
    } cases[] = {
        {"standard output closed", {1}, false},
        {"all three closed", {0, 1, 2}, false},
        {"standard output a pipe nobody reads", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "t.txt");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (chdir(dir.c_str()) != 0) _exit(120);
            if (c.goneReader && dup2(ends[1], 1) != 1) _exit(121);
            close(ends[0]);
            close(ends[1]);
            for (const int fd : c.closed) close(fd);
            execl(KORVAL_SIM, KORVAL_SIM, "--keys", "Enter Enter Esc@10", "--trace", "t.txt",
                  static_cast<char*>(nullptr));
            _exit(122);
        }
        close(ends[0]);
        close(ends[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string trace = Read("t.txt");
        EXPECT_NE(trace.find(" CloseGraph\n"), std::string::npos) << "the goodbye was reached";
        EXPECT_NE(trace.find(" Delay 1500\n"), std::string::npos) << "and shown";
        EXPECT_EQ(trace.find("Thank you for playing KORVAL.\n"), std::string::npos)
            << "the sign-off went into the trace";
    }
}

// Outputs that would eat an input, may not be written, or would block: each refused before the
// run with its status and reason, and every file that was there is left as it was.
TEST_F(SimDriver, OutputsAreCheckedBeforeTheRunAndNeverEatAnInput) {
    const std::string table = Read("vysl.txt");
    std::ofstream(dir / "k") << "Enter Enter Esc@30";
    fs::create_symlink("vysl.txt", dir / "table-link");
    fs::create_symlink(StockConsoleFontPath, dir / "font-link");
    fs::create_symlink("missing/x.wav", dir / "dangling");
    fs::create_symlink("loop", dir / "loop");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directories(dir / "shots");
    std::ofstream(dir / "shots/0001.png") << "Enter";
    const std::string gothic = std::string(KORVAL_FONT_DIR) + "/gothiceng.jhf";
    const std::string simplex = std::string(KORVAL_FONT_DIR) + "/futural.jhf";
    const struct {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"--keys 'Enter Enter Esc@30' --trace vysl.txt", 64,
         "--trace vysl.txt is the speed table vysl.txt"},
        {"--keys 'Enter Enter Esc@30' --wav ./vysl.txt", 64, "--wav ./vysl.txt is the speed table"},
        {"--trace table-link", 64, "--trace table-link is the speed table"},
        {"--keys-file k --trace k", 64, "--trace k is the --keys-file k"},
        {"--keys-file k --wav ../game/k", 64, "--wav ../game/k is the --keys-file k"},
        {"--wav font-link", 64, "--wav font-link is the console font"},
        {"--trace " + gothic, 64, "--trace " + gothic + " is the font file"},
        {"--wav " + simplex, 64, "--wav " + simplex + " is the font file"},
        {"--keys-file shots/0001.png --snap shots --snap-overwrite", 64,
         "the --keys-file shots/0001.png is among the --snap pictures"},
        {"--keys 'Enter Enter' --snap snaps --wav dangling", 73,
         "cannot write dangling: the link leads nowhere"},
        {"--keys 'Enter Enter' --snap snaps --wav loop", 73,
         "cannot write loop: Too many levels of symbolic links"},
        {"--keys 'Enter Enter' --snap snaps --trace loop", 73, "cannot write loop: Too many"},
        {"--keys 'Enter Enter' --snap snaps --wav fifo", 73,
         "cannot write fifo: a FIFO with no reader"},
        {"--keys 'Enter Enter' --snap snaps --trace fifo", 73,
         "cannot write fifo: a FIFO with no reader"},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << ": " << run.out;
        EXPECT_NE(run.out.find("korval-sim: " + c.says), std::string::npos)
            << c.args << ": " << run.out;
        EXPECT_FALSE(fs::exists(dir / "snaps/0001.png")) << c.args << ": no run was played";
    }
    EXPECT_EQ(Read("vysl.txt"), table);
    EXPECT_EQ(Read("k"), "Enter Enter Esc@30");
    EXPECT_EQ(Read("shots/0001.png"), "Enter");
    EXPECT_EQ(Named("fifo.").size() + Named("k.").size() + Named("vysl.txt.").size(), 0u)
        << "no part file left";
}

// A file that may not be written is refused before the run, as the user's own permissions say;
// one that may be is replaced with the mode it had.
TEST_F(SimDriver, OutputsKeepPermissionsAndModes) {
    // Root may write anything: the run is made as nobody then, in a folder nobody may write in.
    const bool asNobody = geteuid() == 0;
    if (asNobody) fs::permissions(dir, fs::perms::all);
    for (const char* name : {"ro.wav", "ro.txt", "shared.wav", "shared.txt"})
        std::ofstream(dir / name) << "kept";
    chmod((dir / "ro.wav").c_str(), 0444);
    chmod((dir / "ro.txt").c_str(), 0444);
    chmod((dir / "shared.wav").c_str(), 0666);
    chmod((dir / "shared.txt").c_str(), 0606);
    fs::create_directories(dir / "locked");
    chmod((dir / "locked").c_str(), 0555);
    auto dropRoot = [asNobody] {
        if (!asNobody) return;
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
    };
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--keys", "Enter Enter", "--wav", "ro.wav"},
         73,
         "cannot write ro.wav: Permission denied"},
        {{"--keys", "Enter Enter", "--trace", "ro.txt"},
         73,
         "cannot write ro.txt: Permission denied"},
        {{"--wav", "shared.wav", "--trace", "shared.txt"}, 3, "the key script is used up"},
    };
    for (const auto& c : cases) {
        const SimRun run = Finish(Start(c.args, dropRoot));
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.out;
        EXPECT_TRUE(Said(run, c.says)) << c.args.back() << ": " << run.out;
    }
    EXPECT_EQ(Read("ro.wav"), "kept");
    EXPECT_EQ(Read("ro.txt"), "kept");
    EXPECT_EQ(Read("shared.wav").substr(0, 4), "RIFF");
    struct stat file {};
    ASSERT_EQ(stat((dir / "shared.wav").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0666u);
    ASSERT_EQ(stat((dir / "shared.txt").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0606u);
}

// Snapshots: an earlier run's never pass for this run's, anything but a file where one goes is
// refused at once, and a disk that fills leaves no half-written picture; nor does a trace.
TEST_F(SimDriver, SnapshotsAndTracesAreWholeAndThisRunsOnly) {
    fs::create_directories(dir / "old");
    for (const char* name : {"0001.png", "0002.png", "0009.png", "0010.png", "notes.txt", "12.png"})
        std::ofstream(dir / "old" / name) << "earlier";
    fs::create_directories(dir / "fifos");
    ASSERT_EQ(mkfifo((dir / "fifos/0003.png").c_str(), 0644), 0);
    fs::create_directories(dir / "folders/0001.png");
    std::ofstream(dir / "kept.txt") << "kept";
    // A disk that fills: files may not grow past 3000 bytes.
    auto smallDisk = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{3000, 3000};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const struct {
        std::vector<std::string> args;
        bool smallDisk;
        int status;
        const char* says;
    } cases[] = {
        {{"--keys", "Enter Enter", "--snap", "old"},
         false,
         64,
         "--snap old holds snapshots of an earlier run"},
        {{"--keys", "Enter Enter", "--snap", "fifos"},
         false,
         73,
         "cannot write fifos/0003.png: it is not a regular file"},
        {{"--keys", "Enter Enter", "--snap", "fifos", "--snap-overwrite"},
         false,
         73,
         "cannot write fifos/0003.png: it is not a regular file"},
        {{"--keys", "Enter Enter", "--snap", "folders"},
         false,
         73,
         "cannot write folders/0001.png: it is not a regular file"},
        {{"--keys", "Enter Enter", "--snap", "full"},
         true,
         73,
         "cannot write full/0001.png: File too large"},
        {{"--keys", "Enter Enter Esc@30", "--trace", "kept.txt"},
         true,
         73,
         "cannot write kept.txt: File too large"},
        {{"--keys", "Enter Enter", "--snap", "old", "--snap-overwrite"},
         false,
         3,
         "the key script is used up"},
    };
    for (const auto& c : cases) {
        const SimRun run =
            Finish(Start(c.args, c.smallDisk ? std::function<void()>(smallDisk) : nullptr));
        EXPECT_EQ(run.status, c.status) << c.args[3] << ": " << run.out;
        EXPECT_TRUE(Said(run, c.says)) << c.args[3] << ": " << run.out;
    }
    EXPECT_TRUE(fs::is_empty(dir / "full")) << "no cut snapshot, no part file";
    EXPECT_EQ(Read("kept.txt"), "kept") << "a cut trace does not replace the file";
    EXPECT_EQ(Named("kept.txt.").size(), 0u) << "no part file left";
    // The overwriting run's snapshots only, and the other files as they were.
    EXPECT_FALSE(fs::exists(dir / "old/0009.png"));
    EXPECT_FALSE(fs::exists(dir / "old/0010.png"));
    for (const auto& entry : fs::directory_iterator(dir / "old")) {
        const std::string name = entry.path().filename().string();
        const bool numbered = name.size() == 8 && name != "12.png";
        EXPECT_EQ(ReadWholeFile(entry.path()) == "earlier", !numbered) << name;
    }
}

// What a user's bad input would spray at the terminal is shown escaped, and every read error
// says why.
TEST_F(SimDriver, BadTokensAreEscapedAndReadErrorsGiveTheirReason) {
    std::ofstream(dir / "nul.txt", std::ios::binary) << std::string("Enter\0Enter", 11);
    std::string binary;
    for (int byte = 1; byte < 256; ++byte) binary += static_cast<char>(byte == ' ' ? 1 : byte);
    std::ofstream(dir / "binary.txt", std::ios::binary) << binary;
    fs::create_directories(dir / "afolder");
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--keys '\x1b]0;pwned\a'", "unknown key '\\x1b]0;pwned\\x07'"},
        {"--keys-file nul.txt", "unknown key 'Enter\\x00Enter'"},
        {"--keys-file binary.txt", "unknown key '\\x01\\x02\\x03\\x04"},
        {"'--\x1b[2J'", "unknown option --\\x1b[2J"},
        {"--keys-file afolder", "cannot read the keys file afolder: it is a folder"},
        {"--keys-file none.txt", "cannot read the keys file none.txt: No such file or directory"},
    };
    for (const auto& c : cases) {
        const SimRun run = Sim(c.args);
        EXPECT_EQ(run.status, 64) << c.says << ": " << run.out;
        EXPECT_TRUE(Said(run, c.says)) << c.says << ": " << run.out;
        for (const char byte : run.out) {
            const auto code = static_cast<unsigned char>(byte);
            EXPECT_TRUE(byte == '\n' || (code >= 32 && code < 127))
                << c.says << ": byte " << int{code} << " reached the terminal";
        }
    }
}

// Help that cannot be written says so and fails.
TEST_F(SimDriver, HelpThatCannotBeWrittenFails) {
    const SimRun run = folder.Run("--help >/dev/full", {.mergeErrors = false, .wallSeconds = 60});
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.err, "korval-sim: cannot write the help: No space left on device\n");
    EXPECT_EQ(Sim("--help").status, 0);
}

// A run ended by a signal leaves no part file of its outputs beside them.
TEST_F(SimDriver, SignalsLeaveNoPartFiles) {
    for (const int signal : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) {
        SCOPED_TRACE(strsignal(signal));
        // The game blocks on a full pipe as standard output while it reports the missing table.
        fs::remove(dir / "vysl.txt");
        int ends[2];
        ASSERT_TRUE(FullPipe(ends));
        const pid_t child = Start({"--wav", "x.wav", "--trace", "t.txt"}, [&] {
            dup2(ends[1], 1);
            std::signal(SIGINT, SIG_DFL);
            alarm(0);
        });
        close(ends[1]);
        // Until both part files are there: bounded, not timed.
        for (int i = 0; i < 2000 && (Named("x.wav.").empty() || Named("t.txt.").empty()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Named("x.wav.").size(), 1u);
        EXPECT_EQ(Named("t.txt.").size(), 1u);
        kill(child, signal);
        const SimRun run = Finish(child);
        close(ends[0]);
        EXPECT_EQ(run.status, 128 + signal) << run.out;
        EXPECT_EQ(Named("x.wav").size() + Named("t.txt").size(), 0u) << "nothing left";
    }
}

// An output that is an open descriptor (standard output or error, /dev/fd/N, any /proc/.../fd/N
// of its own) is written through it, where the shell put it, and nothing before or after it in
// the same file is lost.
TEST_F(SimDriver, OutputsThroughAnOpenDescriptorAppendInPlace) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int fd;          // where the log is opened in korval-sim
        bool append;     // opened as >> (else shared with the shell, as { echo A; ...; } > log)
        const char* has; // what this run adds to the log
    } cases[] = {
        {"--trace /dev/stdout >> log", {"--trace", "/dev/stdout"}, 1, true, " CloseGraph\n"},
        {"--trace /dev/stdout in { } > log", {"--trace", "/dev/stdout"}, 1, false, " CloseGraph\n"},
        {"--wav /dev/stdout >> log", {"--wav", "/dev/stdout"}, 1, true, "RIFF"},
        {"--trace /dev/stderr 2>> log", {"--trace", "/dev/stderr"}, 2, true, " CloseGraph\n"},
        {"--trace /dev/fd/5 5>> log", {"--trace", "/dev/fd/5"}, 5, true, " CloseGraph\n"},
        {"--wav /proc/self/fd/5 5> log", {"--wav", "/proc/self/fd/5"}, 5, false, "RIFF"},
        {"--trace /proc/thread-self/fd/1 >> log",
         {"--trace", "/proc/thread-self/fd/1"},
         1,
         true,
         " CloseGraph\n"},
        {"--trace /proc/PID/task/PID/fd/1 >> log",
         {"--trace", "/proc/PID/task/PID/fd/1"},
         1,
         true,
         " CloseGraph\n"},
        {"--wav /proc/self/task/PID/fd/5 5> log",
         {"--wav", "/proc/self/task/PID/fd/5"},
         5,
         false,
         "RIFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path log = dir / "log";
        fs::remove(log);
        std::ofstream(log) << "before\n";
        const int shell = open(log.c_str(), O_WRONLY | (c.append ? O_APPEND : 0));
        ASSERT_GE(shell, 0);
        if (!c.append) lseek(shell, 0, SEEK_END);
        std::vector<std::string> args = {"--keys", "Enter Enter Esc@10"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SimRun run = Finish(Start(args, [&] {
            dup2(shell, c.fd);
            // In the child, before its arguments are made: PID is its own.
            for (std::string& arg : args)
                for (std::size_t at; (at = arg.find("PID")) != std::string::npos;)
                    arg.replace(at, 3, std::to_string(getpid()));
        }));
        EXPECT_EQ(run.status, 1) << run.out;
        ASSERT_EQ(write(shell, "after\n", 6), 6);
        close(shell);
        const std::string written = Read("log");
        EXPECT_TRUE(written.starts_with("before\n")) << written.substr(0, 200);
        EXPECT_TRUE(written.ends_with("after\n")) << "the shell's next line lands in the log";
        EXPECT_NE(written.find(c.has), std::string::npos);
        EXPECT_EQ(Named("log.").size(), 0u) << "no part file";
    }
}

// A file-size limit (ulimit -f) is a write error like a full disk, and the signals that end a
// run leave no part file of its outputs.
TEST_F(SimDriver, AFileSizeLimitIsAWriteError) {
    const SimRun run = Finish(Start(
        {"--keys", "Enter Enter Esc@10", "--wav", "x.wav", "--trace", "t.txt", "--snap", "s"}, [] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{200 * 1024, 200 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }));
    EXPECT_EQ(run.status, 73) << run.out;
    EXPECT_NE(run.out.find("korval-sim: cannot write x.wav: File too large"), std::string::npos)
        << run.out;
    EXPECT_EQ(Named("x.wav").size(), 0u) << "no WAV, no part file";
    EXPECT_EQ(Named("t.txt.").size(), 0u) << "no part file of the trace";
}

// --snap-overwrite replaces an earlier set only with a whole new one: a run that is stopped or
// whose outputs fail leaves the earlier set as it was.
TEST_F(SimDriver, SnapOverwriteKeepsTheEarlierSetUntilTheNewOneIsWhole) {
    fs::create_directories(dir / "old");
    auto earlier = [&] {
        for (const char* name : {"0001.png", "0002.png", "0099.png"})
            std::ofstream(dir / "old" / name) << "earlier";
    };
    auto earlierKept = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "old")) {
            names.push_back(entry.path().filename().string());
            EXPECT_EQ(ReadWholeFile(entry.path()), "earlier") << names.back();
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"0001.png", "0002.png", "0099.png"}));
    };
    earlier();
    // A trace that cannot be written ends the run with 73.
    SimRun run = Sim("--keys 'Enter Enter' --snap old --snap-overwrite --trace /dev/full");
    EXPECT_EQ(run.status, 73) << run.out;
    earlierKept();
    // A run stopped by a signal while it blocks on a full standard output.
    fs::remove(dir / "vysl.txt");
    int ends[2];
    ASSERT_TRUE(FullPipe(ends));
    const pid_t child = Start({"--snap", "old", "--snap-overwrite"}, [&] { dup2(ends[1], 1); });
    close(ends[1]);
    // Until the run has started its outputs: bounded, not timed.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::distance(fs::directory_iterator(dir / "old"), fs::directory_iterator{}) != 3)
            break;
    }
    kill(child, SIGTERM);
    EXPECT_EQ(Finish(child).status, 128 + SIGTERM);
    close(ends[0]);
    earlierKept();
    // A whole run replaces the set: its own snapshots, none of the earlier.
    fs::copy_file(fs::path(KORVAL_SOURCE_DIR) / "data/vysl.txt", dir / "vysl.txt");
    run = Sim("--keys 'Enter Enter' --snap old --snap-overwrite");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_FALSE(fs::exists(dir / "old/0099.png"));
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir / "old")) {
        EXPECT_NE(ReadWholeFile(entry.path()), "earlier") << entry.path();
        ++count;
    }
    EXPECT_GE(count, 2u);
}

// --snap-overwrite stopped at the first rename or delete of its publishing, by a signal it may
// handle or by SIGKILL: the folder holds the whole earlier set or the whole new one, and the next
// run clears what a killed one left. Replaced snapshots keep their owner, group and mode.
TEST_F(SimDriver, SnapOverwriteStoppedWhilePublishingLeavesOneWholeSet) {
    if (std::system("strace -qq -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here: it stops the run at a chosen system call";
    const std::string keys = "Enter Enter";
    ASSERT_EQ(Sim("--keys '" + keys + "' --snap ref").status, 3);
    std::map<std::string, std::string> fresh;
    for (const auto& entry : fs::directory_iterator(dir / "ref"))
        fresh[entry.path().filename().string()] = ReadWholeFile(entry.path());
    ASSERT_GE(fresh.size(), 2u);
    constexpr int Earlier = 3004;
    const bool root = geteuid() == 0;
    // The earlier set, owned by another user where this test may give files away.
    auto earlier = [&](bool withNotes) {
        fs::remove_all(dir / "s");
        fs::create_directory(dir / "s");
        for (int i = 1; i <= Earlier; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%04d.png", i);
            std::ofstream(dir / "s" / name) << "earlier";
            if (root) {
                (void)!chown((dir / "s" / name).c_str(), 65534, 65534);
                chmod((dir / "s" / name).c_str(), 0600);
            }
        }
        if (withNotes) std::ofstream(dir / "s/notes.txt") << "kept";
        if (root) (void)!chown((dir / "s").c_str(), 65534, 65534);
        chmod((dir / "s").c_str(), 0750);
    };
    // "earlier", "new" or "mixed"; the user's notes are never lost.
    auto setIn = [&](bool withNotes) {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(dir / "s"))
            found[entry.path().filename().string()] = ReadWholeFile(entry.path());
        if (withNotes) {
            EXPECT_EQ(found["notes.txt"], "kept");
        }
        found.erase("notes.txt");
        if (found == fresh) return std::string("new");
        const bool allEarlier = found.size() == Earlier &&
                                std::all_of(found.begin(), found.end(), [](const auto& named) {
                                    return named.second == "earlier";
                                });
        return std::string(allEarlier ? "earlier" : "mixed");
    };
    auto hiddenLeft = [&] {
        std::size_t hidden = Named(".s.korval-sim-snaps.").size();
        for (const auto& entry : fs::directory_iterator(dir / "s"))
            hidden += entry.path().filename().string().starts_with(".") ? 1 : 0;
        return hidden;
    };
    // strace counts each system call on its own: the swap is the first renameat2; moved one by
    // one, the first rename after one per snapshot (its part file renamed into the new set).
    const std::string firstMoved = "when=" + std::to_string(fresh.size() + 1);
    const struct {
        const char* name;
        bool withNotes;    // the folder holds a file of the user's: moved in one by one
        std::string calls; // the system calls counted
        std::string when;  // the one stopped at
        int signal;
        const char* result; // what the folder holds after the stop
    } cases[] = {
        {"the swap, SIGTERM", false, "renameat2", "when=1", SIGTERM, "new"},
        {"the swap, SIGINT", false, "renameat2", "when=1", SIGINT, "new"},
        {"the swap, SIGKILL", false, "renameat2", "when=1", SIGKILL, "earlier"},
        {"the first delete, SIGTERM", false, "unlink,unlinkat", "when=1", SIGTERM, "new"},
        {"the first delete, SIGKILL", false, "unlink,unlinkat", "when=1", SIGKILL, "new"},
        {"one by one, SIGTERM", true, "rename", firstMoved, SIGTERM, "new"},
        {"one by one, SIGINT", true, "rename", firstMoved, SIGINT, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        earlier(c.withNotes);
        const std::vector<std::string> strace = {
            "strace",
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-e",
            "trace=" + c.calls,
            "-e",
            "inject=" + c.calls + ":signal=" + std::to_string(c.signal) + ":" + c.when};
        const SimRun stopped =
            Finish(Start({"--keys", keys, "--snap", "s", "--snap-overwrite"}, {}, strace));
        EXPECT_EQ(stopped.status, 128 + c.signal) << stopped.out;
        EXPECT_EQ(setIn(c.withNotes), c.result);
        if (c.signal != SIGKILL) {
            EXPECT_EQ(hiddenLeft(), 0u) << "a handled signal leaves nothing";
        }
        // The next run clears what a killed one left, and replaces the set whole.
        ASSERT_EQ(Sim("--keys '" + keys + "' --snap s --snap-overwrite").status, 3);
        EXPECT_EQ(setIn(c.withNotes), "new");
        EXPECT_EQ(hiddenLeft(), 0u) << "no hidden folder is left";
        struct stat folderInfo {};
        struct stat snapshot {};
        ASSERT_EQ(stat((dir / "s").c_str(), &folderInfo), 0);
        ASSERT_EQ(stat((dir / "s/0001.png").c_str(), &snapshot), 0);
        EXPECT_EQ(folderInfo.st_mode & 07777, 0750u) << "the folder keeps its mode";
        if (root) {
            EXPECT_EQ(folderInfo.st_uid, 65534u) << "and its owner";
            EXPECT_EQ(snapshot.st_uid, 65534u) << "a replaced snapshot keeps its owner";
            EXPECT_EQ(snapshot.st_gid, 65534u) << "and group";
            EXPECT_EQ(snapshot.st_mode & 07777, 0600u) << "and mode";
        }
    }
}

// A file korval-sim replaces as root keeps its owner and group, as it keeps its mode.
TEST_F(SimDriver, AReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
    std::ofstream(dir / "user.wav") << "kept";
    ASSERT_EQ(chown((dir / "user.wav").c_str(), 65534, 65534), 0);
    chmod((dir / "user.wav").c_str(), 0640);
    const SimRun run = Sim("--wav user.wav");
    EXPECT_EQ(run.status, 3) << run.out;
    struct stat file {};
    ASSERT_EQ(stat((dir / "user.wav").c_str(), &file), 0);
    EXPECT_EQ(Read("user.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(file.st_uid, 65534u);
    EXPECT_EQ(file.st_gid, 65534u);
    EXPECT_EQ(file.st_mode & 07777, 0640u);
}
} // namespace
