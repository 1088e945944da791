// The text tests' font: every glyph a chosen size and without strokes, so the screen and the
// trace show only what the text code draws itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/graphics.h"
#include "platform/text_output.h"
#include "platform_test_support.h"

constexpr int TestFontSize = 8;

// The glyph width in font units that the platform measures as px pixels at TestFontSize in this
// font. Found by trying near the proportion of a wide probe, so the cases do not depend on how
// the platform scales its units.
inline int WidthUnits(const StrokeFont& font, int px) {
    StrokeFont probe = font;
    auto measure = [&probe](int units) {
        probe.glyphs[std::size_t{'A'}].left = 0;
        probe.glyphs[std::size_t{'A'}].right = units;
        InstallFont(2, probe);
        SetTextStyle(2, 0, TestFontSize);
        return TextWidth("A");
    };
    constexpr int ProbeUnits = 100000;
    const int guess =
        static_cast<int>(static_cast<long long>(px) * ProbeUnits / measure(ProbeUnits));
    for (int units = std::max(0, guess - 20); units <= guess + 20; ++units)
        if (measure(units) == px) return units;
    ADD_FAILURE() << "no glyph width gives " << px << " pixels";
    return 0;
}

// Every glyph from the space on is widthPx wide, the font heightPx high at TestFontSize.
inline StrokeFont EvenFont(int widthPx, int heightPx) {
    StrokeFont font;
    font.heightPerSize = static_cast<double>(heightPx) / TestFontSize;
    // A tall span of font units, so that any width in pixels has a glyph width that gives it.
    font.capTop = -200;
    font.baseline = 0;
    const int units = WidthUnits(font, widthPx);
    for (int c = 32; c < 256; ++c) font.glyphs[c].right = units;
    return font;
}

inline void SetWidth(StrokeFont& font, unsigned char ch, int widthPx) {
    font.glyphs[ch].left = 0;
    font.glyphs[ch].right = WidthUnits(font, widthPx);
}

inline void UseFont(const StrokeFont& font) {
    InstallFont(2, font);
    SetTextStyle(2, 0, TestFontSize);
}

// A headless screen with letters 12 by 16 pixels, left-justified and vertically centred, in
// yellow; the calls after SetUp are traced.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scope = StartGraphics(backend);
        UseFont(EvenFont(12, 16));
        SetTextJustify(0, 1);
        SetColor(14);
        trace.emplace();
    }
    void TearDown() override {
        trace.reset();
        CloseGraph();
    }

    // The calls traced since the last call, without their time stamps.
    std::vector<std::string> TakeTrace() { return trace->Take(); }

    HeadlessBackend backend;
    std::unique_ptr<BackendScope> scope;
    std::optional<TraceRecorder> trace;
};
