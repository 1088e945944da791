// What a tap or a click on the picture means where the game waits in a round: the keys a player
// pointing there would press, from the geometry the screens are drawn with; and what each of
// those screens shows, with the keys that act on it.
#pragma once

#include <vector>

#include "platform/pointer_areas.h"
#include "platform/wait_screen.h"

// The choice: each standing shell means the arrows from the arrow's slot to it, then Enter.
std::vector<PointerArea> ShellAreas(int arrowSlot);
// The after-round menu: each row means Up or Down from the highlighted row to it, then Enter.
std::vector<PointerArea> MenuRowAreas(int highlightedTop);

// The shells come in, show the mark and shuffle: Esc, N and P act (and Down, which is P's code).
ScreenDeclaration RoundScreen();
// The choice: Left, Right and Enter act.
ScreenDeclaration ChoiceScreen(int arrowSlot);
// The chosen shell turns over, counted already: no key acts until the menu.
enum class Verdict { Lost = 0, Won = 1 };
ScreenDeclaration VerdictScreen(Verdict verdict);
// The menu: Up, Down and Enter; Esc and N stand for the Quit and the new-speed rows.
ScreenDeclaration MenuScreen(int highlightedTop);
