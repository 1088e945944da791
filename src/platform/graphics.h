// The graphics screen: 640 x 480, 16 colours, classic DOS-era drawing calls.
#pragma once

#include <cstdint>
#include <string>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

enum Colour : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGray = 7,
    DarkGray = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15
};

// The standard EGA/VGA palette as 0xRRGGBB.
extern const uint32_t Palette[16];

struct PointType {
    int x;
    int y;
};

void InitGraph(int& graphDriver, int& graphMode, const std::string& pathToDriver);
void CloseGraph();
void ClearDevice();

void SetColor(int colour);
int GetColor();
// The one fill pattern the game uses: every pixel in the colour.
constexpr int SolidFill = 1;
void SetFillStyle(int pattern, int colour);

void Bar(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void LineTo(int x, int y);
void Rectangle(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
void PutPixel(int x, int y, int colour);
void FillPoly(int numPoints, const PointType* points);

// Colour index at (x, y); 0 off screen. For tests and backends, not game code.
int GetPixel(int x, int y);
// The indexed frame, row by row; changes whenever anything is drawn.
const uint8_t* FrameBuffer();
