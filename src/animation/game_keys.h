// Esc, N and P while shells move.
#pragma once

// Called only when a key is pending. Esc quits; N throws RoundAbandoned; P pauses.
void PollGameKeys();
// Hands a pending key to PollGameKeys; the poll point of every animation frame.
void PollIfKeyPending();
