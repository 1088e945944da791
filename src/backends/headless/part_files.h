// The part files korval-sim writes beside its outputs: removed when a signal ends the run, so a
// stopped run leaves only what was there before.
#pragma once

#include <signal.h>

#include <string>

// Removes the listed part files and the part folder on the signals that end a program (SIGTERM,
// SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, ...), then ends as the signal
// would; and makes a file-size limit (ulimit -f) a failed write, as a full disk is, rather than
// the end of the run.
void RemovePartFilesOnSignals();
// A part file from now until it is forgotten (renamed into place or removed). False when the
// list is full or the path too long: that one is then left by a signal.
bool ListPartFile(const std::string& path);
void ForgetPartFile(const std::string& path);
// One folder of part files (new snapshots waiting to replace earlier ones): a signal removes
// the files in it, then the folder. False when the path is too long.
bool ListPartFolder(const std::string& path);
void ForgetPartFolder();

// Holds the ending signals back for its lifetime: a part file made and listed under it is never
// left by a signal that lands between the two.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t before_;
};
