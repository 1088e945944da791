#include "animation/game_keys.h"

#include "animation/status_line.h"
#include "game/quit_game.h"
#include "game/round_outcome.h"
#include "game/score.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer_areas.h"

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

void PollGameKeys() {
    // One character per call: an arrow's scan code is judged at the next poll, so the Down
    // arrow (80) pauses like P. Deliberate, as on the original keyboard handler.
    const int key = ReadKey();
    if (key == KeyEsc) QuitGame();
    switch (UpperCase(key)) {
    case 'N':
        throw RoundAbandoned{};
    case 'P':
        PauseGame();
        break;
    default:
        break;
    }
}

void PollIfKeyPending() {
    if (KeyPressed()) PollGameKeys();
}
