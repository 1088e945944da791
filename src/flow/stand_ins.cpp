// Temporary stand-ins until the screens and the round arrive.
#include "flow/quit_game.h"
#include "flow/round.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screens/opening_screens.h"

int ShowOpeningScreens(bool /*skipIntro*/) {
    ClearDevice();
    SetFillStyle(1, 7);
    Bar(0, 0, 640, 480);
    while (ReadKey() != 13) {
    }
    return 15;
}

RoundOutcome PlayRound(int /*speedValue*/, bool /*resetScore*/) {
    SetFillStyle(1, 8);
    Bar(11, 80, 629, 409);
    if (ReadKey() == 27) QuitGame();
    return SameSpeed;
}
