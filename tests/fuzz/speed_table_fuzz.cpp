// Fuzz target: the speed table loader against a reading of vysl.txt of its own. Each input is the
// whole file; every one of the 100 values must match, and no input may end the program.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/speed_table.h"
#include "platform/program_exit.h"
#include "speed_file_reading.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The loader reads ./vysl.txt: a folder of our own, on tmpfs where there is one.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/korval-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) {
        std::perror("korval fuzz: working folder");
        std::abort();
    }
    std::atexit([] {
        unlink("vysl.txt");
        char here[4096];
        if (getcwd(here, sizeof here) != nullptr) rmdir(here);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen("vysl.txt", "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror("korval fuzz: vysl.txt");
        std::abort();
    }
    for (SpeedEntry& entry : SpeedTable) entry = {-12345, -12345};
    try {
        LoadSpeedTable();
    } catch (const ProgramExit& exit) {
        std::fprintf(stderr, "a regular file ended the program with code %d\n", exit.code);
        std::abort();
    }
    CloseTextFile(speedFile);

    const std::array<int16_t, 100> expected = speed_file::Values(data, size);
    for (int line = 1; line <= 100; ++line) {
        const SpeedEntry& entry = SpeedTable[(line + 1) / 2];
        const int16_t got = line % 2 == 1 ? entry.first : entry.second;
        if (got != expected[static_cast<std::size_t>(line - 1)]) {
            std::fprintf(stderr, "line %d: the loader read %d, the file holds %d\n", line, got,
                         expected[static_cast<std::size_t>(line - 1)]);
            std::abort();
        }
    }
    return 0;
}
