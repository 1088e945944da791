// The status line below the board: the key help while shells move and the messages over it.
#pragma once

// Clears the status line's text to blue; the fill stays solid blue.
void ClearStatusLine();
// Writes a message at the status line's start, in the current colour.
void WriteStatusLine(const char* text);
// The key help on the status line, in the current colour.
void WriteKeyHelp();
