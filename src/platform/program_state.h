// Program-wide state: what a run keeps from its start to its end (the seed, the score, the speed
// table and its file, the text's background, the text screen...). A test program plays the game
// many times in one process; ResetProgramState puts all of it back as a new program finds it.
#pragma once

// When a reset runs: for a new program (ResetProgramState), or whenever a backend is set or
// taken away (BackendScope), so no pending key, pace or declared screen outlives its backend.
enum class ResetOn { NewProgram, NewBackend };

// Registers the reset of a file's program-wide variables, from a static object beside them:
//   const ProgramStateReset scoreReset(ResetScore);
// Only linked files register, and only they can hold state. The one registry of resets: the
// platform's own backend resets are here too, so the backend never calls back into its users.
class ProgramStateReset {
  public:
    explicit ProgramStateReset(void (*reset)(), ResetOn on = ResetOn::NewProgram);
};

// Runs every reset registered for a new program. The tests' programs call it before each test.
void ResetProgramState();
// Runs every reset registered for a backend change.
void ResetBackendState();
