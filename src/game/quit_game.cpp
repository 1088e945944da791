#include "game/quit_game.h"

#include "game/speed_table.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"

void QuitGame() {
    CloseGraph();
    if (const int error = CloseTextFile(speedFile); error != 0) RunError(error);
    GotoXY(27, 12);
    WriteLine("Thank you for playing KORVAL.");
    Delay(1500);
    Halt(1);
}
