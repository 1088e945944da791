// Stroked text on the graphics screen: fonts 2 (small), 3 (sans-serif), 4 (gothic).
#pragma once

#include <string>
#include <vector>

enum FontId : int { SmallFont = 2, SansSerifFont = 3, GothicFont = 4 };
enum Justify : int { LeftText = 0, CenterText = 1, RightText = 2, TopText = 2 };

void SetTextStyle(int font, int direction, int charSize);
void SetTextJustify(int horiz, int vert);
void OutTextXY(int x, int y, const std::string& text);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

// A stroke font in font units: y grows downward, capitals stand from capTop to baseline.
struct StrokeGlyph {
    int left = 0;
    int right = 0;
    // Polylines; each is drawn as connected one-pixel lines.
    std::vector<std::vector<std::pair<int, int>>> strokes;
};

struct StrokeFont {
    StrokeGlyph glyphs[256];
    int capTop = -12;
    int baseline = 9;
    // TextHeight at size s is round(s * heightPerSize).
    double heightPerSize = 1.0;
};

// Replaces a font until the next InitGraph, so tests can draw with metrics they fix.
// The stock fonts load on first use.
void InstallFont(int font, const StrokeFont& strokeFont);
// The Hershey file a stock font loads from (package hershey-fonts-data).
std::string StockFontPath(int font);
// Parses the Hershey .jhf format; glyphs follow one another from the space (32) on.
StrokeFont ParseHersheyFont(const std::string& jhfText, double heightPerSize);
