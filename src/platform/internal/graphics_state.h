// Inside the platform: what the text output shares with the drawing primitives.
#pragma once

void RequireGraphics();
void PlotPixel(int x, int y, int colour);
void PlotLine(int x1, int y1, int x2, int y2, int colour);
void ResetTextSettings();
