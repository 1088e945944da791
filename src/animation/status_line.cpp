/*
 * Clears the status line or writes text from its fixed start.
 */
#include "animation/status_line.h"

#include "animation/board.h"
#include "platform/graphics.h"
#include "text/text_writer.h"

void ClearStatusLine() {
    // BarOver is given no colour, so the fill is set first.
    SetFillStyle(SolidFill, Blue);
    BarOver(StatusTextArea);
}

void WriteStatusLine(const char* text) {
    WriteStatusText(StatusTextX, StatusTextY, text);
}

void WriteKeyHelp() {
    WriteStatusLine("Esc - Quit, N - New game, P - Pause");
}
