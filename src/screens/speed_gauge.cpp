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

// The bar's frame and the ticks' labels; the marks above and below it.
constexpr int FrameLeft = 70, FrameTop = 20, FrameRight = 250, FrameBottom = 380;
constexpr int TickRight = 255, LabelX = 260;
constexpr int MarkX = 60, MarkHalfWidth = 5, MarkHeight = 20;

void DrawGauge() {
    SetTextStyle(SmallFont, 0, 6);
    SetTextJustify(LeftText, CenterText);
    SetFillStyle(SolidFill, DarkGray);
    Bar(0, 0, 640, 480);
    Rectangle(FrameLeft, FrameTop, FrameRight, FrameBottom);
    for (int k = 1; k <= 10; ++k) {
        Line(FrameRight, TickY(k), TickRight, TickY(k));
        OutTextXY(LabelX, TickY(k), IntToStr(k));
    }
    SetFillStyle(SolidFill, Black);
    Bar(71, 21, 249, 379);
    SetTextStyle(SansSerifFont, 0, 7);
    for (int dx = 1; dx <= 3; ++dx)
        for (int dy = 1; dy <= 2; ++dy) OutTextXY(320 + dx, 175 + dy, "Speed");
    SetFillStyle(SolidFill, White);
    const PointType upper[3] = {{MarkX, FrameTop},
                                {MarkX - MarkHalfWidth, FrameTop + MarkHeight},
                                {MarkX + MarkHalfWidth, FrameTop + MarkHeight}};
    const PointType lower[3] = {{MarkX, FrameBottom},
                                {MarkX - MarkHalfWidth, FrameBottom - MarkHeight},
                                {MarkX + MarkHalfWidth, FrameBottom - MarkHeight}};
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

std::vector<PointerArea> GaugeAreas(int levelShown) {
    // A finger is wider than a mark: each mark's area reaches a mark's width either side of it
    // and half its height beyond, up to the frame.
    constexpr int MarkReach = 2 * MarkHalfWidth, Beyond = MarkHeight / 2;
    constexpr int MarkLeft = MarkX - MarkHalfWidth - MarkReach, MarkRight = FrameLeft - 1;
    // The labels end within 30 pixels ("10" in the small font); "Speed" starts at 320.
    constexpr int LevelRight = LabelX + 39;
    constexpr int HalfStep = 20; // each level reaches halfway to its neighbours' ticks
    std::vector<PointerArea> areas;
    PointerArea up{MarkLeft, FrameTop - Beyond, MarkRight, FrameTop + MarkHeight + Beyond, {}};
    AppendScanKey(up.codes, ScanUp);
    PointerArea down{
        MarkLeft, FrameBottom - MarkHeight - Beyond, MarkRight, FrameBottom + Beyond, {}};
    AppendScanKey(down.codes, ScanDown);
    areas.push_back(up);
    areas.push_back(down);
    for (int level = 1; level <= 10; ++level) {
        PointerArea area{
            FrameLeft, TickY(level) - HalfStep, LevelRight, TickY(level) + HalfStep - 1, {}};
        if (level > levelShown) AppendScanKey(area.codes, ScanUp, level - levelShown);
        if (level < levelShown) AppendScanKey(area.codes, ScanDown, levelShown - level);
        if (level == levelShown) AppendCharacter(area.codes, KeyEnter);
        areas.push_back(area);
    }
    return areas;
}

ScreenDeclaration GaugeScreen(int levelShown) {
    return {{WaitScreen::Gauge, levelShown},
            KeysThatAct::Listed,
            KeysThatChange([levelShown](const std::vector<uint8_t>& press) {
                const int code = CodeReadFor(press);
                return code == KeyEnter || LevelAfterKey(levelShown, code) != levelShown;
            })};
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
            SetPointerAreas(GaugeAreas(shownLevel));
            DeclareScreen(GaugeScreen(shownLevel));
            code = ReadKeyCode();
        }
        speedLevel = LevelAfterKey(speedLevel, code);
        RedrawBand(shownLevel, speedLevel);
        shownLevel = speedLevel;
    } while (code != KeyEnter);
    ClearPointerAreas();

    SetFillStyle(SolidFill, DarkGray);
    Bar(0, 0, 640, 480);
    int speedValue = 5 * speedLevel;
    ClearDevice();
    return speedValue;
}
