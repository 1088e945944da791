/*
 * Draws and measures text as scaled polylines. SetTextStyle() and SetTextJustify() only store
 * settings; TextWidth(), TextHeight() and OutTextXY() read them at each call and fetch the font
 * through Font(), which parses a stock font file on first use. Sizes follow from one cell height,
 * the character size times the font's height per size. Measuring and drawing share the same scale
 * and rounding, so justified text lands where its measured width says. The public setting,
 * measuring and drawing calls first require graphics.
 */
#include "platform/text_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/file_bytes.h"
#include "platform/graphics.h"
#include "platform/internal/graphics_state.h"
#include "platform/program_exit.h"
#include "platform/trace.h"

namespace {
struct FontFile {
    const char* name;
    double heightPerSize;
};

// Heights: the small font is 13 pixels at size 6 (so the instructions fit their panel);
// sans-serif and gothic about 48 at size 7.
FontFile StockFontFile(int font) {
    switch (font) {
    case SansSerifFont:
        return {"futuram", 48.0 / 7.0};
    case GothicFont:
        return {"gothiceng", 48.0 / 7.0};
    default:
        return {"futural", 13.0 / 6.0};
    }
}

// The stock fonts, loaded once; fonts installed by tests replace them until InitGraph.
std::unique_ptr<StrokeFont> stockFonts[5];
// Indexed directly by font number, 2 to 4, hence five slots.
std::unique_ptr<StrokeFont> installedFonts[5];
int currentFont = SmallFont;
int currentSize = 8;
int horizontalJustify = LeftText;
int verticalJustify = TopText;

// An unknown font number falls back to the small font here, while currentFont keeps the number as
// given and the trace shows it so. An installed font wins over the stock one, whose file is then
// not read.
const StrokeFont& Font(int font) {
    const int slot = (font >= SmallFont && font <= GothicFont) ? font : SmallFont;
    if (installedFonts[slot]) return *installedFonts[slot];
    if (!stockFonts[slot]) {
        const FontFile file = StockFontFile(slot);
        const std::string path = StockFontPath(slot);
        std::string text;
        if (!ReadFileBytes(path, text) || text.empty()) {
            std::fprintf(stderr,
                         "korval: cannot read the font file %s (package hershey-fonts-data)\n",
                         path.c_str());
            Halt(1);
        }
        stockFonts[slot] = std::make_unique<StrokeFont>(ParseHersheyFont(text, file.heightPerSize));
    }
    return *stockFonts[slot];
}

} // namespace

std::string StockFontPath(int font) {
    return std::string(KORVAL_FONT_DIR) + "/" + StockFontFile(font).name + ".jhf";
}

namespace {
// The small font at size 8 has a cell of 8 * 13 / 6 = 17.33 pixels, which TextHeight() rounds to
// 17; the scale uses the unrounded value.
double CellHeight() {
    return currentSize * Font(currentFont).heightPerSize;
}

// Font units to pixels: the capitals fill three quarters of the cell.
double Scale() {
    // With capitals from -12 to 9, 21 units, and a 13 pixel cell, the scale is 13 * 0.75 / 21,
    // about 0.46 pixels per unit. A font whose baseline equals its capTop would divide by zero.
    const StrokeFont& font = Font(currentFont);
    return CellHeight() * 0.75 / (font.baseline - font.capTop);
}

// Each glyph is rounded by itself. TextWidth() sums these widths and OutTextXY() advances by them,
// so both must go on using this function or centred and right-aligned text drifts.
int CharWidth(const StrokeGlyph& glyph, double scale) {
    return static_cast<int>(std::lround((glyph.right - glyph.left) * scale));
}

// Keeps a traced string on one line and unambiguous: a line feed becomes \x0A, and a backslash in
// the text is doubled.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
} // namespace

// Stock fonts stay loaded, but references to installed fonts end here.
void ResetTextSettings() {
    for (auto& font : installedFonts) font.reset();
    currentFont = SmallFont;
    currentSize = 8;
    horizontalJustify = LeftText;
    verticalJustify = TopText;
}

namespace {
// The next line of the text from `at` on, without its line end; false past the end.
bool NextLine(std::string_view text, std::size_t& at, std::string& line) {
    // A text ending in a line feed leaves at equal to its size, so no extra empty line follows;
    // without a final line feed, at ends one past the size.
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line.assign(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}
} // namespace

StrokeFont ParseHersheyFont(const std::string& jhfText, double heightPerSize) {
    StrokeFont font;
    font.heightPerSize = heightPerSize;
    std::size_t at = 0;
    std::string line;
    int code = 32;
    while (code < 256 && NextLine(jhfText, at, line)) {
        // Too short for the count and the pair of side bounds; such a line is skipped without
        // using up a character code.
        if (line.size() < 10) continue;
        const int count = std::atoi(line.substr(5, 3).c_str());
        // A long glyph may continue on the next lines.
        std::string more;
        // The count includes the pair of side bounds: a count of 3 needs 8 + 6 = 14 characters,
        // the header, the bounds and two more pairs.
        while (static_cast<int>(line.size()) < 8 + 2 * count && NextLine(jhfText, at, more))
            line += more;
        StrokeGlyph& glyph = font.glyphs[code++];
        // Coordinates are letters counted from 'R' as zero: 'M' is -5 and 'W' is 5, which together
        // make a glyph 10 units wide.
        glyph.left = line[8] - 'R';
        glyph.right = line[9] - 'R';
        glyph.strokes.emplace_back();
        // Pair 0 held the bounds, so points start at 1. The length test stops a glyph whose data
        // ends before its count does.
        for (int i = 1; i < count && 9 + 2 * i < static_cast<int>(line.size()); ++i) {
            const char cx = line[8 + 2 * static_cast<std::size_t>(i)];
            const char cy = line[9 + 2 * static_cast<std::size_t>(i)];
            // This pair lifts the pen: the next point starts a new polyline, not joined to the
            // last.
            if (cx == ' ' && cy == 'R') {
                glyph.strokes.emplace_back();
                continue;
            }
            glyph.strokes.back().emplace_back(cx - 'R', cy - 'R');
        }
    }
    return font;
}

void InstallFont(int font, const StrokeFont& strokeFont) {
    if (font >= SmallFont && font <= GothicFont)
        installedFonts[font] = std::make_unique<StrokeFont>(strokeFont);
}

void SetTextStyle(int font, int /*direction*/, int charSize) {
    RequireGraphics();
    currentFont = font;
    currentSize = charSize;
}

void SetTextJustify(int horiz, int vert) {
    RequireGraphics();
    horizontalJustify = horiz;
    verticalJustify = vert;
}

int TextWidth(const std::string& text) {
    RequireGraphics();
    const StrokeFont& font = Font(currentFont);
    const double scale = Scale();
    int width = 0;
    for (const unsigned char c : text) width += CharWidth(font.glyphs[c], scale);
    return width;
}

int TextHeight(const std::string& /*text*/) {
    RequireGraphics();
    return static_cast<int>(std::lround(CellHeight()));
}

void OutTextXY(int x, int y, const std::string& text) {
    RequireGraphics();
    const int colour = GetColor();
    if (Tracing())
        TraceLine("OutTextXY " + std::to_string(x) + " " + std::to_string(y) + " " +
                  std::to_string(currentFont) + " " + std::to_string(currentSize) + " " +
                  std::to_string(horizontalJustify) + " " + std::to_string(verticalJustify) + " " +
                  std::to_string(colour) + " " + Quoted(text));
    const StrokeFont& font = Font(currentFont);
    const double scale = Scale();
    const int width = TextWidth(text);
    const int height = TextHeight(text);
    int penX = x;
    if (horizontalJustify == CenterText) penX -= width / 2;
    if (horizontalJustify == RightText) penX -= width;
    // The cell runs from the baseline up by its height; centring puts its middle on y.
    int baseline = y;
    // For a height of 13 and y = 100 the baseline is 106 when centred and 113 for TopText; any
    // other setting leaves it on y itself.
    if (verticalJustify == CenterText) baseline = y + height / 2;
    if (verticalJustify == TopText) baseline = y + height;
    for (const unsigned char c : text) {
        const StrokeGlyph& glyph = font.glyphs[c];
        for (const auto& stroke : glyph.strokes) {
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                const int px =
                    penX + static_cast<int>(std::lround((stroke[i].first - glyph.left) * scale));
                const int py =
                    baseline +
                    static_cast<int>(std::lround((stroke[i].second - font.baseline) * scale));
                if (i == 0) {
                    // A polyline of one point has no segment to draw, so it is plotted as a dot.
                    if (stroke.size() == 1) PlotPixel(px, py, colour);
                } else {
                    // The previous point goes through the same rounding as when it was the end
                    // point, so consecutive segments share a pixel and leave no gap.
                    const int qx =
                        penX +
                        static_cast<int>(std::lround((stroke[i - 1].first - glyph.left) * scale));
                    const int qy = baseline + static_cast<int>(std::lround(
                                                  (stroke[i - 1].second - font.baseline) * scale));
                    PlotLine(qx, qy, px, py, colour);
                }
            }
        }
        penX += CharWidth(glyph, scale);
    }
}
