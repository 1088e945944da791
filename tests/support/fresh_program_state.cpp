// Every test starts with the program-wide state a program starts with (ResetProgramState): no
// score, table, seed or text screen left by the test before. Linked into every test program of
// the game's libraries (korval_gtest).
#include <gtest/gtest.h>

#include "platform/program_state.h"

namespace {
class FreshProgramState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetProgramState(); }
};

const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
    return true;
}();
} // namespace
