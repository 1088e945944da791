// What a round ends with, and the way the N key leaves a round from deep inside an animation.
#pragma once

enum RoundOutcome { SameSpeed, ChangedSpeed };

// Thrown by PollGameKeys on N; RunGame catches it as the outcome ChangedSpeed.
struct RoundAbandoned {};
