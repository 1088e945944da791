// The statuses korval and korval-sim give for their own failures, beside the game's (1 at Esc,
// the run-time error's number): 3 and 4 end korval-sim's run, the sysexits numbers its usage
// and outputs, so a script can tell each from a run-time error report.
#pragma once

// korval-sim: the key script is used up while the game waits for a key (ScriptUsedUp).
constexpr int ScriptUsedUpStatus = 3;
// korval-sim: the run reached --max-seconds (TimeLimitReached).
constexpr int TimeLimitStatus = 4;
// Bad usage: an unknown option, a bad or missing value.
constexpr int UsageError = 64;
// A korval-sim output that cannot be written ("cannot create").
constexpr int OutputError = 73;
// The help or the version cannot be written ("input/output error").
constexpr int HelpNotWritten = 74;
