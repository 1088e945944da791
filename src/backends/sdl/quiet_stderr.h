// Sound and display libraries print their own diagnostics while they probe for a device; the
// game says in one line whether it has a window and sound, so their chatter is kept off
// standard error meanwhile.
#pragma once

class QuietStandardError {
  public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};
