#include "screens/opening_screens.h"

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text_output.h"
#include "platform/wait_screen.h"
#include "screens/drain_keyboard.h"
#include "screens/speed_gauge.h"
#include "text/text_writer.h"

namespace {

constexpr int TitleWaits = 3000;

struct InstructionLine {
    int x;
    int stepX;
    const char* text;
};

// The first word's "W" is drawn large, so the first two lines start right of it.
const InstructionLine Instructions[] = {
    {55, 55, "elcome to the game KORVAL.  This game is very popular in"},
    {55, 55, "Czechoslovakia  but as I don't know,  if you are familiar"},
    {25, 50, "with this game, I'll first try to explain its principle :"},
    {25, 50, "   Your adversary (in our case the computer) will show you 3"},
    {25, 50, "shells (small boxes). On the inside of one shell you will see"},
    {25, 50, "a white mark. The shells are thereafter turned right side up."},
    {25, 50, "The computer will then shuffle the shells for  a short period"},
    {25, 50, "of time and your task is to follow the shell labeled with the"},
    {25, 50, "mark  on  the  inside.  After  the shuffling stops  you  will"},
    {25, 50, "indicate the  marked  shell with the  displayed arrow (always"},
    {25, 50, "appearing under the first shell). You can change the position"},
    {25, 50, "of the arrow with the  left and right arrows on the keyboard."},
    {25, 50, "You will then press ENTER and you can immediately see, if you"},
    {25, 50, "have followed the labeled shell correctly. In the upper right"},
    {25, 50, "corner  you  can  follow   your  score  of  successful  and"},
    {25, 50, "unsuccessful games. On the following  screen you can set the"},
    {25, 50, "speed  of  the  shell's  movement   and   consequently   the"},
    {25, 50, "difficulty  of the game using the up and down arrows  (range"},
    {25, 50, "1-10)."},
};

void ShowTitle() {
    DeclareScreen({{WaitScreen::Title}, KeysThatAct::Any, {}});
    SetTextStyle(GothicFont, 0, 7);
    SetTextJustify(CenterText, CenterText);
    SetFillStyle(SolidFill, DarkGray);
    Bar(100, 100, 540, 300);
    SetFillStyle(SolidFill, Red);
    Bar(90, 90, 530, 290);
    SetColor(Yellow);
    // Six overlapping copies make one bold title.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 0; ++dy) OutTextXY(320 + dx, 200 + dy, "KORVAL");
    for (int counter = 1;; ++counter) {
        if (KeyPressed()) break;
        Delay(1);
        if (counter == TitleWaits) break;
    }
    // A key that ends the title never reaches the instructions.
    DrainKeyboard();
}

// The next line's y, as the text writer measures it with a space.
int NextLineY(int stepX, int y) {
    int nextLineY = y;
    DrawTextChar(stepX, y, 0, ' ', nextLineY, nextLineY);
    return nextLineY;
}

void ShowInstructions() {
    SetColor(Yellow);
    SetFillStyle(SolidFill, LightGray);
    Bar(0, 0, 640, 480);
    SetFillStyle(SolidFill, DarkGray);
    Bar(25, 25, 625, 470);
    SetFillStyle(SolidFill, Red);
    Bar(15, 15, 615, 460);
    SetTextStyle(SmallFont, 0, 10);
    SetTextJustify(RightText, TopText);
    OutTextXY(53, 22, "W");
    SetTextStyle(SmallFont, 0, 6);
    SetTextJustify(LeftText, CenterText);
    textBackground = Red;
    int y = 30;
    for (const InstructionLine& line : Instructions) {
        OutTextXY(line.x, y, line.text);
        y = NextLineY(line.stepX, y);
    }
    // One empty line before the prompt.
    y = NextLineY(50, y);
    OutTextXY(400, y, "Press ENTER ...");
    DeclareScreen({{WaitScreen::Instructions}, KeysThatAct::Listed, {CharacterActs(KeyEnter)}});
    // Deliberate: a blocking read, so Esc, N and P have no meaning here; an extended key is read
    // whole and ignored.
    while (ReadKeyCode() != KeyEnter) {
    }
}

} // namespace

int ShowOpeningScreens(Intro skipIntro) {
    ClearDevice();
    SetFillStyle(SolidFill, LightGray);
    Bar(0, 0, 640, 480);
    if (skipIntro == Intro::Show) {
        ShowTitle();
        ShowInstructions();
    }
    return ChooseSpeed();
}
