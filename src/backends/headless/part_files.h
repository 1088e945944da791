// The part files korval-sim writes beside its outputs: removed when a signal ends the run, so a
// stopped run leaves only what was there before.
#pragma once

#include <string>

// Removes the listed part files on SIGTERM, SIGINT and SIGHUP, then ends as the signal would.
void RemovePartFilesOnSignals();
// A part file from now until it is forgotten (renamed into place or removed). False when the
// list is full or the path too long: that one is then left by a signal.
bool ListPartFile(const std::string& path);
void ForgetPartFile(const std::string& path);
