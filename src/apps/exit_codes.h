// The statuses korval and korval-sim give for their own failures, beside the game's: the
// sysexits numbers, so a script can tell them from a run-time error report.
#pragma once

// Bad usage: an unknown option, a bad or missing value.
constexpr int UsageError = 64;
// A korval-sim output that cannot be written ("cannot create").
constexpr int OutputError = 73;
// The help or the version cannot be written ("input/output error").
constexpr int HelpNotWritten = 74;
