/*
 * Tests the loading of the speed table from vysl.txt: how one line becomes a 16-bit number, how
 * lines fill the entries, and which exit code ends a load that cannot read the file. The loader
 * looks in the current directory, so the fixture moves into a scratch directory and the cases put
 * their own vysl.txt there before calling LoadSpeedTable(). Results come back through two globals,
 * SpeedTable and speedFile. The latter stays open after a load, so the loop that loads repeatedly
 * in this process closes it each time.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/speed_table.h"
#include "platform/program_exit.h"

namespace {
struct LineCase {
    const char* text;
    int16_t value;
};

TEST(SpeedTable, LineValues) {
    const LineCase cases[] = {
        {"  12", 12},      {"+7", 7},     {"-5", -5},       {"$1F", 31}, {"$ff", 255},
        {"12 ", 0},        {"1 2", 0},    {"", 0},          {"+", 0},    {"-", 0},
        {"\t12", 0},       {"$", 0},      {"$G", 0},        {"1a", 0},   {"40000", -25536},
        {"99999", -31073}, {"$FFFF", -1}, {"32767", 32767}, {"-0", 0},   {"0012", 12},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(SpeedLineValue(c.text), c.value) << '"' << c.text << '"';
}

class SpeedFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir =
            std::filesystem::temp_directory_path() / ("korval-speed-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        // Leaves the directory before deleting it, so the process does not stand in a removed one.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes the bytes
    // before the caller loads them.
    void Write(const std::string& bytes) { std::ofstream("vysl.txt", std::ios::binary) << bytes; }
    std::filesystem::path dir, previous;
};

std::string Lines(int count, const std::string& end) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += std::to_string(i) + end;
    return out;
}

TEST_F(SpeedFile, FileShapes) {
    struct Case {
        const char* name;
        std::string bytes;
        // Expected first/second of entries 1, 2, 30, 31 and 50.
        int16_t e1f, e1s, e2f, e30s, e31f, e50s;
    };
    const Case cases[] = {
        {"CR LF, 100 lines", Lines(100, "\r\n"), 1, 2, 3, 60, 61, 100},
        {"CR alone", Lines(100, "\r"), 1, 2, 3, 60, 61, 100},
        {"60 lines", Lines(60, "\r\n"), 1, 2, 3, 60, 0, 0},
        {"more than 100 lines", Lines(120, "\r\n"), 1, 2, 3, 60, 61, 100},
        // LF alone ends no line: one long line whose first five characters are "1\n2\n3".
        {"LF alone", Lines(100, "\n"), 0, 0, 0, 0, 0, 0},
        {"Ctrl-Z at line 3",
         "7\r\n8\r\n\x1a"
         "9\r\n10\r\n",
         7, 8, 0, 0, 0, 0},
        {"Ctrl-Z after digits",
         "7\r\n8\x1a"
         "5\r\n9\r\n",
         7, 8, 0, 0, 0, 0},
        {"long lines", "123456789\r\n-42xyz\r\n$1F\r\n" + Lines(97, "\r\n"), 12345, 0, 31, 57, 58,
         97},
        {"empty file", "", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Write(c.bytes);
        // No case expects -99, so a checked entry that the load leaves untouched shows up.
        for (auto& entry : SpeedTable) entry = {-99, -99};
        LoadSpeedTable();
        EXPECT_EQ(SpeedTable[1].first, c.e1f) << c.name;
        EXPECT_EQ(SpeedTable[1].second, c.e1s) << c.name;
        EXPECT_EQ(SpeedTable[2].first, c.e2f) << c.name;
        EXPECT_EQ(SpeedTable[30].second, c.e30s) << c.name;
        EXPECT_EQ(SpeedTable[31].first, c.e31f) << c.name;
        EXPECT_EQ(SpeedTable[50].second, c.e50s) << c.name;
        EXPECT_NE(speedFile.handle, nullptr) << c.name << ": the file stays open";
        CloseTextFile(speedFile);
    }
}

TEST_F(SpeedFile, MissingFileIsRuntimeError2) {
    try {
        LoadSpeedTable();
        FAIL() << "no error";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 2);
    }
}

TEST_F(SpeedFile, DirectoryIsAccessDenied) {
    std::filesystem::create_directory("vysl.txt");
    try {
        LoadSpeedTable();
        FAIL() << "no error";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 5);
    }
}

// Loads the table in a child that an alarm ends, so a load that blocks fails the test rather
// than hanging it; the child exits with the code the load ended the program with.
void LoadSpeedTableOrHang() {
    // SIGALRM's default action kills the child, and death by a signal does not match an exit with
    // code 5.
    alarm(10);
    try {
        LoadSpeedTable();
    } catch (const ProgramExit& e) {
        // _exit() does not flush stdio, so buffered output is written out first.
        std::fflush(stdout);
        _exit(e.code);
    }
    // A load that returns normally ends here with 0, which also fails the expected code 5.
    _exit(0);
}

TEST_F(SpeedFile, WhatIsNoRegularFileIsRefusedAtOnceWithError5) {
    struct Case {
        const char* name;
        // Makes ./vysl.txt; returns a descriptor to keep open during the load, or -1.
        int (*make)();
    };
    const Case cases[] = {
        {"a directory",
         [] {
             mkdir("vysl.txt", 0755);
             return -1;
         }},
        {"a FIFO without a writer",
         [] {
             mkfifo("vysl.txt", 0644);
             return -1;
         }},
        {"a FIFO whose writer stalls in the middle of a line",
         [] {
             mkfifo("vysl.txt", 0644);
             // Both ends open here: the writer is alive and never writes the rest.
             const int fd = open("vysl.txt", O_RDWR | O_NONBLOCK);
             if (write(fd, "12\r\n3", 5) != 5) ADD_FAILURE() << "write to the FIFO";
             return fd;
         }},
        {"a link to /dev/zero",
         [] {
             if (symlink("/dev/zero", "vysl.txt") != 0) ADD_FAILURE() << "symlink";
             return -1;
         }},
        {"a socket",
         [] {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The relative name fits the short sun_path array, which a full path might not.
             std::strcpy(address.sun_path, "vysl.txt");
             if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                 listen(fd, 1) != 0)
                 ADD_FAILURE() << "socket";
             return fd;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int keep = c.make();
        EXPECT_EXIT(LoadSpeedTableOrHang(), testing::ExitedWithCode(5), "");
        if (keep >= 0) close(keep);
        // The next maker needs the name free: mkfifo, symlink and bind fail on an existing path.
        // For a link this removes the link, not its target.
        std::filesystem::remove("vysl.txt");
    }
}

TEST_F(SpeedFile, ALinkToARegularFileIsReadThroughIt) {
    std::ofstream("table.txt", std::ios::binary) << Lines(100, "\r\n");
    std::filesystem::create_symlink("table.txt", "vysl.txt");
    LoadSpeedTable();
    EXPECT_EQ(SpeedTable[1].first, 1);
    EXPECT_EQ(SpeedTable[50].second, 100);
}

TEST(SpeedTable, ShippedFileMeetsTheLimits) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(KORVAL_SOURCE_DIR) / "data");
    LoadSpeedTable();
    CloseTextFile(speedFile);
    // Restored before the checks, since a failing ASSERT_NE leaves the test at once.
    std::filesystem::current_path(previous);
    for (int speedValue = 5; speedValue <= 50; speedValue += 5) {
        const SpeedEntry e = SpeedTable[speedValue];
        ASSERT_NE(e.second, 0) << speedValue;
        // An entry is a fraction that scales the speed: {3, 4} at speed 10 would give 7.5. The
        // bounds below are the span that rounding half up takes to 0..118.
        const double v = static_cast<double>(speedValue) * e.first / e.second;
        EXPECT_GE(v, -0.5) << speedValue;
        EXPECT_LT(v, 118.5) << speedValue;
    }
}
} // namespace
