#include "animation/game_keys.h"

#include "animation/status_line.h"
#include "game/quit_game.h"
#include "game/round_outcome.h"
#include "game/score.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/wait_screen.h"

namespace {

int UpperCase(int code) {
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// Leaves the fill solid blue and the colour yellow: callers set their fill again after a poll.
void PauseGame() {
    ClearStatusLine();
    SetColor(Yellow);
    WriteStatusLine("Game paused - press any key ...");
    const ScreenDeclaration before = DeclaredScreen();
    DeclareScreen({{WaitScreen::Paused, 0, winCount, lossCount}, KeysThatAct::Any, {}});
    WaitForKey();
    DeclareScreen(before);
    // The key that ends the pause does nothing else; an arrow's scan code stays pending.
    ReadKey();
    ClearStatusLine();
    WriteKeyHelp();
}

} // namespace

RoundKeyAction ActionOfKey(int code) {
    if (code == KeyEsc) return RoundKeyAction::Quit;
    switch (UpperCase(code)) {
    case 'N':
        return RoundKeyAction::NewSpeed;
    case 'P':
        return RoundKeyAction::Pause;
    default:
        return RoundKeyAction::None;
    }
}

void PollGameKeys() {
    // One character per call: an arrow's scan code is judged at the next poll, so the Down
    // arrow (80) pauses like P. Deliberate, as on the original keyboard handler.
    switch (ActionOfKey(ReadKey())) {
    case RoundKeyAction::Quit:
        QuitGame();
    case RoundKeyAction::NewSpeed:
        throw RoundAbandoned{};
    case RoundKeyAction::Pause:
        PauseGame();
        break;
    case RoundKeyAction::None:
        break;
    }
}

void PollIfKeyPending() {
    if (KeyPressed()) PollGameKeys();
}
