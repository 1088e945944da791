#include "game/quit_game.h"

#include "game/speed_table.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"

void QuitGame() {
    CloseGraph();
    if (const int error = CloseTextFile(speedFile); error != 0) RunError(error);
    GotoXY(27, 12);
    WriteLine("Thank you for playing KORVAL.");
    // The close button or a signal during the sign-off only cuts it short: the game is already
    // quitting, and quitting again would find the table file closed.
    try {
        Delay(LastWordsShown_ms);
    } catch (const WindowClosed&) {
    }
    Halt(1);
}
