// Program-wide state: what a run keeps from its start to its end (the seed, the score, the speed
// table and its file, the text's background, the text screen...). A test program plays the game
// many times in one process; ResetProgramState puts all of it back as a new program finds it.
#pragma once

// Registers the reset of a file's program-wide variables, from a static object beside them:
//   const ProgramStateReset scoreReset(ResetScore);
// Only linked files register, and only they can hold state.
class ProgramStateReset {
  public:
    explicit ProgramStateReset(void (*reset)());
};

// Runs every registered reset. The tests' programs call it before each test.
void ResetProgramState();
