// Esc, N and P while shells move.
#pragma once

// What a code read while the shells move does: Esc quits, N (either case) abandons the round,
// P (either case, and so the Down arrow's scan code) pauses; the rest do nothing.
enum class RoundKeyAction { None, Quit, NewSpeed, Pause };
RoundKeyAction ActionOfKey(int code);

// Called only when a key is pending: reads one code and does its action.
void PollGameKeys();
// Hands a pending key to PollGameKeys; the poll point of every animation frame.
void PollIfKeyPending();
