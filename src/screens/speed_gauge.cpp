#include "screens/speed_gauge.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/text_output.h"
#include "screens/drain_keyboard.h"

namespace {

// The row of the tick of level 1..10: 380 up to 20.
int TickY(int level) {
    return 420 - 40 * level;
}

void DrawGauge() {
    SetTextStyle(SmallFont, 0, 6);
    SetTextJustify(LeftText, CenterText);
    SetFillStyle(SolidFill, DarkGray);
    Bar(0, 0, 640, 480);
    Rectangle(70, 20, 250, 380);
    for (int k = 1; k <= 10; ++k) {
        Line(250, TickY(k), 255, TickY(k));
        OutTextXY(260, TickY(k), IntToStr(k));
    }
    SetFillStyle(SolidFill, Black);
    Bar(71, 21, 249, 379);
    SetTextStyle(SansSerifFont, 0, 7);
    for (int dx = 1; dx <= 3; ++dx)
        for (int dy = 1; dy <= 2; ++dy) OutTextXY(320 + dx, 175 + dy, "Speed");
    SetFillStyle(SolidFill, White);
    const PointType upper[3] = {{60, 20}, {55, 40}, {65, 40}};
    const PointType lower[3] = {{60, 380}, {55, 360}, {65, 360}};
    FillPoly(3, upper);
    FillPoly(3, lower);
}

// Grows the band upward or shrinks it from its top, one row per line; the frame's top row stays.
void RedrawBand(int shownLevel, int speedLevel) {
    if (speedLevel > shownLevel) {
        SetColor(LightCyan);
        for (int y = 419 - 40 * shownLevel; y >= 420 - 40 * speedLevel; --y)
            if (y > 20) Line(71, y, 249, y);
    } else if (speedLevel < shownLevel) {
        SetColor(Black);
        for (int y = 419 - 40 * shownLevel; y <= 419 - 40 * speedLevel; ++y)
            if (y > 20) Line(71, y, 249, y);
    }
}

} // namespace

int LevelAfterKey(int level, int code) {
    if (code >= '1' && code <= '9') return code - '0';
    if (code == '0') return 10;
    // Deliberate: a scan code and a character of the same value are not told apart, so the
    // capitals H P I K O Q M G act as the arrows and page keys.
    switch (code) {
    case ScanUp:
        return level < 10 ? level + 1 : level;
    case ScanDown:
        return level > 1 ? level - 1 : level;
    case ScanPgUp:
    case ScanLeft:
    case ScanEnd:
        return 10;
    case ScanPgDn:
    case ScanRight:
    case ScanHome:
        return 1;
    default:
        return level;
    }
}

int ChooseSpeed() {
    SetColor(White);
    bool firstPass = true;
    DrainKeyboard();
    DrawGauge();
    int speedLevel = 3;
    int shownLevel = 1;

    // Deliberate: a blocking read, so Esc, N and P have no meaning here.
    int code;
    do {
        // Deliberate: the first pass takes "3" without reading, so the opening band is drawn by
        // the same code as a key press.
        if (firstPass) {
            code = '3';
            firstPass = false;
        } else {
            code = ReadKeyCode();
        }
        speedLevel = LevelAfterKey(speedLevel, code);
        RedrawBand(shownLevel, speedLevel);
        shownLevel = speedLevel;
    } while (code != KeyEnter);

    SetFillStyle(SolidFill, DarkGray);
    Bar(0, 0, 640, 480);
    int speedValue = 5 * speedLevel;
    ClearDevice();
    return speedValue;
}
