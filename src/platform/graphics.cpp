/*
 * Drawing calls write colour indices into one frame in memory and raise a change flag; the backend
 * sees nothing until PresentFrame hands the picture over. InitGraph has to succeed first, because
 * RequireGraphics halts the program when a drawing call comes without it. Shapes end in PlotPixel
 * or HorizontalSpan, which both clip, so coordinates may lie off screen. After CloseGraph with a
 * console font, PresentFrame and ShownPicture switch from the frame to the text screen.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/internal/graphics_state.h"
#include "platform/internal/present.h"
#include "platform/program_exit.h"
#include "platform/text_screen.h"
#include "platform/trace.h"

const uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {
std::array<uint8_t, std::size_t{ScreenWidth} * ScreenHeight> frame{};
bool frameChanged = false;
bool graphicsOpen = false;
bool textScreenShown = false; // after CloseGraph, with a console font
int drawColour = White;
int fillColour = White;
int currentX = 0;
int currentY = 0;

void Trace(const char* name, std::initializer_list<long> args) {
    TraceCall(name, args);
}

// Both ends are filled: x1 = -5 and x2 = 3 colour columns 0 to 3. The colour is stored unmasked,
// so it must already be within 0 to 15, as fillColour is.
void HorizontalSpan(int y, int x1, int x2, int colour) {
    if (y < 0 || y >= ScreenHeight) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, ScreenWidth - 1);
    // Rejects spans wholly off one side, and the reversed ones FillPoly makes when no whole column
    // lies between two crossings: 3.2 and 3.8 round to 4 and 3.
    if (x1 > x2) return;
    const auto row = frame.begin() + static_cast<std::ptrdiff_t>(y) * ScreenWidth;
    std::fill(row + x1, row + x2 + 1, static_cast<uint8_t>(colour));
    frameChanged = true;
}
} // namespace

void RequireGraphics() {
    if (graphicsOpen) return;
    WriteLine("BGI Error: Graphics not initialized (use InitGraph)");
    Halt(1);
}

// Keeps the low four bits of the colour, so 17 is stored as 1 and each stored value is a valid
// Palette index.
void PlotPixel(int x, int y, int colour) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    frame[static_cast<std::size_t>(y) * ScreenWidth + x] = static_cast<uint8_t>(colour & 15);
    frameChanged = true;
}

// Bresenham's line for any direction, with integers only. From (0, 0) to (3, 1), err starts at 3 -
// 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
void PlotLine(int x1, int y1, int x2, int y2, int colour) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        PlotPixel(x1, y1, colour);
        // Tested after plotting, so the end point is drawn and a line of no length gives one
        // pixel.
        if (x1 == x2 && y1 == y2) break;
        // Taken once, before err changes: both tests below need the same value, and both can pass
        // for a diagonal step.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void PresentFrame() {
    if (textScreenShown) {
        // The text screen tracks its own changes, so frameChanged plays no part while it is shown.
        if (PlatformTextScreen().takeChange()) CurrentBackend().present(TextScreenPicture());
        return;
    }
    if (!graphicsOpen || !frameChanged) return;
    frameChanged = false;
    CurrentBackend().present(Picture{frame.data(), ScreenWidth, ScreenHeight});
}

Picture ShownPicture() {
    if (textScreenShown) return TextScreenPicture();
    return Picture{frame.data(), ScreenWidth, ScreenHeight};
}

// The values passed in are not read; the results go out through the references. On failure
// graphMode stays as it was.
void InitGraph(int& graphDriver, int& graphMode, const std::string& /*pathToDriver*/) {
    textScreenShown = false;
    graphicsOpen = CurrentBackend().openScreen();
    if (!graphicsOpen) {
        graphDriver = -2; // no graphics hardware found
        return;
    }
    graphDriver = 3;
    graphMode = 2;
    frame.fill(0);
    // A blank frame counts as a change too, or the backend would keep showing its previous
    // picture.
    frameChanged = true;
    drawColour = White;
    fillColour = White;
    currentX = currentY = 0;
    ResetTextSettings();
}

void CloseGraph() {
    Trace("CloseGraph", {});
    if (!graphicsOpen) return;
    graphicsOpen = false;
    // The PC's text mode comes back blank; without a font to draw it, the screen just closes.
    if (HaveConsoleFont()) {
        // The backend's screen stays open here, since PresentFrame goes on sending it the text
        // picture.
        textScreenShown = true;
        PlatformTextScreen().clear();
    } else {
        CurrentBackend().closeScreen();
    }
}

void ClearDevice() {
    RequireGraphics();
    Trace("ClearDevice", {});
    frame.fill(0);
    frameChanged = true;
    currentX = currentY = 0;
}

void SetColor(int colour) {
    RequireGraphics();
    drawColour = colour & 15;
}

int GetColor() {
    RequireGraphics();
    return drawColour;
}

void SetFillStyle(int /*pattern*/, int colour) {
    RequireGraphics();
    fillColour = colour & 15;
}

// Takes the corners in any order and includes both edges: Bar(12, 6, 10, 5) fills 3 columns by 2
// rows.
void Bar(int x1, int y1, int x2, int y2) {
    RequireGraphics();
    Trace("Bar", {x1, y1, x2, y2, fillColour});
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        HorizontalSpan(y, std::min(x1, x2), std::max(x1, x2), fillColour);
}

void Line(int x1, int y1, int x2, int y2) {
    RequireGraphics();
    Trace("Line", {x1, y1, x2, y2, drawColour});
    PlotLine(x1, y1, x2, y2, drawColour);
}

void MoveTo(int x, int y) {
    RequireGraphics();
    Trace("MoveTo", {x, y});
    currentX = x;
    currentY = y;
}

void LineTo(int x, int y) {
    RequireGraphics();
    Trace("LineTo", {x, y, drawColour});
    PlotLine(currentX, currentY, x, y, drawColour);
    currentX = x;
    currentY = y;
}

void Rectangle(int x1, int y1, int x2, int y2) {
    RequireGraphics();
    Trace("Rectangle", {x1, y1, x2, y2, drawColour});
    PlotLine(x1, y1, x2, y1, drawColour);
    PlotLine(x2, y1, x2, y2, drawColour);
    PlotLine(x2, y2, x1, y2, drawColour);
    PlotLine(x1, y2, x1, y1, drawColour);
}

// Radius 2 plots offsets (2, 0) and (2, 1) with their mirror images, then dx falls to 1 below dy =
// 2 and the loop ends. Radius 0 gives one pixel, a negative radius none.
void Circle(int x, int y, int radius) {
    RequireGraphics();
    Trace("Circle", {x, y, radius, drawColour});
    // Midpoint circle: eight symmetric points per step.
    int dx = radius;
    int dy = 0;
    int err = 1 - radius;
    while (dx >= dy) {
        const int px[8] = {x + dx, x + dy, x - dy, x - dx, x - dx, x - dy, x + dy, x + dx};
        const int py[8] = {y + dy, y + dx, y + dx, y + dy, y - dy, y - dx, y - dx, y - dy};
        for (int i = 0; i < 8; ++i) PlotPixel(px[i], py[i], drawColour);
        ++dy;
        // A negative err means the midpoint is inside the circle, so dx stays for the next row;
        // otherwise it steps inwards.
        if (err < 0) {
            err += 2 * dy + 1;
        } else {
            --dx;
            err += 2 * (dy - dx) + 1;
        }
    }
}

void PutPixel(int x, int y, int colour) {
    RequireGraphics();
    Trace("PutPixel", {x, y, colour});
    PlotPixel(x, y, colour);
}

void FillPoly(int numPoints, const PointType* points) {
    RequireGraphics();
    if (Tracing()) {
        std::string line = "FillPoly " + std::to_string(numPoints);
        for (int i = 0; i < numPoints; ++i)
            line += " " + std::to_string(points[i].x) + " " + std::to_string(points[i].y);
        line += " " + std::to_string(fillColour) + " " + std::to_string(drawColour);
        TraceLine(line);
    }
    if (numPoints < 2) return;
    // Even-odd scanline fill through pixel rows, then the outline over it.
    int top = points[0].y;
    int bottom = points[0].y;
    for (int i = 1; i < numPoints; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < numPoints; ++i) {
            const PointType a = points[i];
            const PointType b = points[(i + 1) % numPoints];
            // A level edge has no single crossing and would divide by zero below; the outline
            // draws it.
            if (a.y == b.y) continue;
            // An edge counts on its top row but not its bottom one, so a corner where one edge
            // ends and the next goes on down counts once and the crossings stay paired.
            if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
            // The edge from (0, 0) to (10, 4) crosses row 2 at 0 + 2 * 10 / 4 = 5.
            crossings.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Rounding inwards keeps the fill between the edges: crossings 2.3 and 6.8 fill
            // columns 3 to 6.
            const int from = static_cast<int>(std::ceil(crossings[i]));
            const int to = static_cast<int>(std::floor(crossings[i + 1]));
            HorizontalSpan(y, from, to, fillColour);
        }
    }
    // The outline also covers the bottom row, which has no crossings. The modulo joins the last
    // point to the first, so callers need not repeat it.
    for (int i = 0; i < numPoints; ++i) {
        const PointType a = points[i];
        const PointType b = points[(i + 1) % numPoints];
        PlotLine(a.x, a.y, b.x, b.y, drawColour);
    }
}

int GetPixel(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
    return frame[static_cast<std::size_t>(y) * ScreenWidth + x];
}

const uint8_t* FrameBuffer() {
    return frame.data();
}
