// Letters with an acute (1), a caron (2) or a ring (3).
#include "text/accent_marks.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/graphics.h"
#include "platform/numbers.h"
#include "platform/text_output.h"
#include "text/text_writer.h"

namespace {

enum class Family {
    None,
    AcuteCapital,  // A E O U Y
    AcuteCapitalI, // I
    AcuteSmall,    // a e o u y
    AcuteSmallI,   // i
    CaronCapital,  // C E N S T Z
    CaronCapitalDR,
    CaronSmallERZ,
    CaronSmallCS,
    CaronSmallN,
    CaronSmallD,
    CaronSmallT,
    RingCapitalU,
    RingSmallU,
};

bool In(const char* letters, unsigned char ch) {
    return ch != 0 && std::strchr(letters, ch) != nullptr;
}

Family AcuteFamily(unsigned char ch) {
    if (In("AEOUY", ch)) return Family::AcuteCapital;
    if (ch == 'I') return Family::AcuteCapitalI;
    if (In("aeouy", ch)) return Family::AcuteSmall;
    if (ch == 'i') return Family::AcuteSmallI;
    return Family::None;
}

Family CaronFamily(unsigned char ch) {
    if (In("CENSTZ", ch)) return Family::CaronCapital;
    if (In("DR", ch)) return Family::CaronCapitalDR;
    if (In("erz", ch)) return Family::CaronSmallERZ;
    if (In("cs", ch)) return Family::CaronSmallCS;
    if (ch == 'n') return Family::CaronSmallN;
    if (ch == 'd') return Family::CaronSmallD;
    if (ch == 't') return Family::CaronSmallT;
    return Family::None;
}

Family FamilyOf(int accentCode, unsigned char ch) {
    switch (accentCode) {
    case 1:
        return AcuteFamily(ch);
    case 2:
        return CaronFamily(ch);
    case 3:
        return ch == 'U' ? Family::RingCapitalU : ch == 'u' ? Family::RingSmallU : Family::None;
    default:
        return Family::None;
    }
}

void DrawLetter(int x, int y, unsigned char ch) {
    OutTextXY(x, y, std::string(1, static_cast<char>(ch)));
}

// A caron over a capital: two strokes rising from one foot at column footX, right one first.
void CapitalCaron(double footX, double foot, double s) {
    Line(Trunc(footX), Trunc(foot), Trunc(footX + s), Trunc(foot - s));
    Line(Trunc(footX), Trunc(foot), Trunc(footX - s), Trunc(foot - s));
}

// Where a mark goes: the letter's cell, the run of most strokes, the foot of a mark over a
// capital, and the top end of a stroke rising from the foot (y - 2) over a small letter.
struct MarkCell {
    int x, y, w, h;
    double s, capitalFoot;
    int smallTop;
};

// The acutes and the rings; false for another family.
bool DrawAcuteOrRing(Family family, const MarkCell& cell, unsigned char ch) {
    const auto [x, y, w, h, s, capitalFoot, smallTop] = cell;
    switch (family) {
    case Family::AcuteCapital:
        DrawLetter(x, y, ch);
        Line(Trunc(x + w / 3.0), Trunc(capitalFoot), Trunc((x + w / 3.0) + s),
             Trunc(capitalFoot - s));
        return true;
    case Family::AcuteCapitalI:
        DrawLetter(x, y, ch);
        Line(Trunc(x + w / 5.0), Trunc(capitalFoot), Trunc(x + (2 * w) / 5.0),
             Trunc(capitalFoot - s));
        return true;
    case Family::AcuteSmall:
        DrawLetter(x, y, ch);
        Line(Trunc(x + w / 3.0), y - 2, Trunc(x + w / 2.0), smallTop);
        return true;
    case Family::AcuteSmallI:
        DrawLetter(x, y, ch);
        // The font's dot would sit under the acute: paint it over in the surface colour.
        PutPixel(Trunc(x + w / 5.0), Trunc(y - h / 4.0), textBackground);
        Line(Trunc(x + 0.2 * w), y - 2, Trunc(x + 0.4 * w), Trunc((y - 1.3) - w / 5.0));
        return true;
    case Family::RingCapitalU: {
        DrawLetter(x, y, ch);
        const double r = s / std::sqrt(2.0);
        Circle(Trunc(x + w / 3.0), Trunc(((y - h / 4.0) - 1) - r), Round(r));
        return true;
    }
    case Family::RingSmallU: {
        DrawLetter(x, y, ch);
        const double r = s / std::sqrt(2.0);
        Circle(Trunc(x + w / 3.0), Trunc((y - r) - 1), Round(r));
        return true;
    }
    default:
        return false;
    }
}

// The carons: how far the mark sticks out to the right.
int DrawCaron(Family family, const MarkCell& cell, unsigned char ch) {
    const auto [x, y, w, h, s, capitalFoot, smallTop] = cell;
    switch (family) {
    case Family::CaronCapital:
        DrawLetter(x, y, ch);
        CapitalCaron(x + w / 3.0, capitalFoot, s);
        return 0;
    case Family::CaronCapitalDR:
        DrawLetter(x, y, ch);
        CapitalCaron(x + w / 4.0, capitalFoot, s);
        return 0;
    case Family::CaronSmallERZ:
        Line(Trunc(x + w / 3.0), y - 2, Trunc(x + w / 2.0), smallTop);
        Line(Trunc(x + w / 3.0), y - 2, Trunc((x + w / 3.0) - s), smallTop);
        DrawLetter(x, y, ch);
        return 0;
    case Family::CaronSmallCS:
        Line(Trunc(x + (5 * w) / 12.0), y - 2, Trunc(x + 14.5 * w / 24), smallTop);
        Line(Trunc(x + (5 * w) / 12.0), y - 2, Trunc(x + w / 4.0), smallTop);
        DrawLetter(x, y, ch);
        return 0;
    case Family::CaronSmallN:
        Line(Trunc(x + w / 4.0), y - 2, Trunc(x + 10.5 * w / 24), smallTop);
        Line(Trunc(x + w / 4.0), y - 2, Trunc(x + w / 12.0), smallTop);
        DrawLetter(x, y, ch);
        return 0;
    case Family::CaronSmallD: {
        // An upright stroke at the letter's right, with a tail when the letter is tall enough.
        const int stemX = Round(x + (11 * w) / 12.0);
        const int stemFoot = Round(y - h / 8.0);
        Line(stemX, Round(y - (7 * h) / 32.0), stemX, stemFoot);
        if (h > 12) Line(stemX, stemFoot, Round(x + (5 * w) / 6.0), Round(y - h / 16.0));
        DrawLetter(x, y, ch);
        return 0;
    }
    case Family::CaronSmallT: {
        DrawLetter(x, y, ch);
        const int stemX = Round(x + (17 * w) / 24.0);
        Line(stemX, Round(y - (3 * h) / 32.0), stemX, y);
        if (h > 12) Line(stemX, y, Round(x + (14 * w) / 24.0), Round(y + h / 16.0));
        // The mark sticks out to the right; the next letter keeps one pixel away from it.
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

int DrawAccentedLetter(int x, int y, int accentCode, unsigned char ch, int w, int h) {
    const Family family = FamilyOf(accentCode, ch);
    if (family == Family::None) return 0;
    const double s = w / 6.0;
    const MarkCell cell{x, y, w, h, s, (y - h / 4.0) - 2, Trunc((y - 1.3) - s)};
    if (DrawAcuteOrRing(family, cell, ch)) return 0;
    return DrawCaron(family, cell, ch);
}
