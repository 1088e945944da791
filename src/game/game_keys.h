// Esc, N and P while shells move, and the status line below the board that tells of them.
#pragma once

// Called only when a key is pending. Esc quits; N throws RoundAbandoned; P pauses.
void PollGameKeys();
// Hands a pending key to PollGameKeys; the poll point of every animation frame.
void PollIfKeyPending();

// Clears the status line to blue; the fill stays solid blue.
void ClearStatusLine();
// The key help on the status line, in the current colour.
void WriteKeyHelp();
