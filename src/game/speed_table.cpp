#include "game/speed_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/numbers.h"
#include "platform/program_exit.h"
#include "platform/program_state.h"
#include "platform/shown_text.h"

SpeedEntry SpeedTable[51];
TextFile speedFile;

namespace {
const ProgramStateReset tableReset([] {
    std::fill(std::begin(SpeedTable), std::end(SpeedTable), SpeedEntry{});
    if (speedFile.handle != nullptr) CloseTextFile(speedFile);
    speedFile = {};
});

constexpr int TableLines = 100;

// What each line held, so a table that will stop the game can say why.
struct LineSeen {
    bool present = false; // the data had not ended
    std::string text;
};

// A run-time error on the table, after one line that says what was wrong with the file.
[[noreturn]] void TableError(int error) {
    if (!speedFile.failure.empty())
        std::fprintf(stderr, "korval: vysl.txt cannot be read: %s\n", speedFile.failure.c_str());
    RunError(error);
}

int16_t ReadSpeedLine(LineSeen& seen) {
    seen.present = !AtEndOfText(speedFile);
    if (const int error = ReadLineText(speedFile, 5, seen.text); error != 0) TableError(error);
    return SpeedLineValue(seen.text);
}

// Why a table whose entry has a zero divisor (line 2 * entry) was read so: one line, or none
// when the file says nothing more.
void SayWhyDivisorIsZero(int entry, const LineSeen (&lines)[TableLines]) {
    const int line = 2 * entry; // counted from 1
    int linesHeld = 0;
    while (linesHeld < TableLines && lines[linesHeld].present) ++linesHeld;
    if (linesHeld == 0) {
        std::fputs("korval: vysl.txt is empty: every value read as 0\n", stderr);
    } else if (linesHeld < line) {
        std::fprintf(stderr, "korval: vysl.txt holds %d lines, not %d: the rest read as 0\n",
                     linesHeld, TableLines);
    } else if (int32_t value = 0; !StrToInt(lines[line - 1].text, value)) {
        std::fprintf(stderr, "korval: vysl.txt line %d is not a number ('%s'): read as 0\n", line,
                     ShownText(lines[line - 1].text).c_str());
    } else {
        std::fprintf(stderr, "korval: vysl.txt line %d is 0: a speed's divisor\n", line);
    }
}
} // namespace

int16_t SpeedLineValue(const std::string& lineText) {
    int32_t value = 0;
    if (!StrToInt(lineText, value)) return 0;
    // The low 16 bits, read as signed.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

void LoadSpeedTable() {
    if (const int error = OpenTextFile(speedFile, "vysl.txt"); error != 0) TableError(error);
    bool allZero = true;
    int firstZeroDivisor = 0;
    LineSeen lines[TableLines];
    for (int i = 1; i <= 50; ++i) {
        SpeedTable[i].first = ReadSpeedLine(lines[2 * i - 2]);
        SpeedTable[i].second = ReadSpeedLine(lines[2 * i - 1]);
        allZero = allZero && SpeedTable[i].first == 0 && SpeedTable[i].second == 0;
        if (SpeedTable[i].second == 0 && firstZeroDivisor == 0) firstZeroDivisor = i;
    }
    // A zero divisor stops the shuffle with run-time error 200 when its speed is played. The
    // rules stay; one line says why. A table saved with Unix line ends is one long line by the
    // file rules, so every value is 0.
    if (allZero && speedFile.sawLf && !speedFile.sawCr)
        std::fputs("korval: vysl.txt has no CR line ends: every value read as 0\n", stderr);
    else if (firstZeroDivisor != 0)
        SayWhyDivisorIsZero(firstZeroDivisor, lines);
}
