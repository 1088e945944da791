#include "game/speed_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/numbers.h"
#include "platform/program_exit.h"
#include "platform/program_state.h"

SpeedEntry SpeedTable[51];
TextFile speedFile;

namespace {
const ProgramStateReset tableReset([] {
    std::fill(std::begin(SpeedTable), std::end(SpeedTable), SpeedEntry{});
    if (speedFile.handle != nullptr) CloseTextFile(speedFile);
    speedFile = {};
});

int16_t ReadSpeedLine() {
    std::string text;
    if (const int error = ReadLineText(speedFile, 5, text); error != 0) RunError(error);
    return SpeedLineValue(text);
}
} // namespace

int16_t SpeedLineValue(const std::string& lineText) {
    int32_t value = 0;
    if (!StrToInt(lineText, value)) return 0;
    // The low 16 bits, read as signed.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

void LoadSpeedTable() {
    if (const int error = OpenTextFile(speedFile, "vysl.txt"); error != 0) RunError(error);
    bool allZero = true;
    for (int i = 1; i <= 50; ++i) {
        SpeedTable[i].first = ReadSpeedLine();
        SpeedTable[i].second = ReadSpeedLine();
        allZero = allZero && SpeedTable[i].first == 0 && SpeedTable[i].second == 0;
    }
    // A table saved with Unix line ends is one long line by the file rules, so every value is 0
    // and the shuffle stops with run-time error 200. The rules stay; this line says why.
    if (allZero && speedFile.sawLf && !speedFile.sawCr)
        std::fputs("korval: vysl.txt has no CR line ends: every value read as 0\n", stderr);
}
