// Every game controller press the game can hear, from the SDL event to the codes the game reads:
// the same codes as the keyboard's keys, by edges only.
#include <gtest/gtest.h>

#include <SDL_gamecontroller.h>

#include <vector>

#include "../support/key_convention.h"
#include "backends/sdl/pad_map.h"

namespace {

using Codes = std::vector<uint8_t>;

// The convention written out by hand, not the table under test.
const Codes EnterCodes = ConventionCodes("Enter"), EscCodes = ConventionCodes("Esc"),
            UpCodes = ConventionCodes("Up"), DownCodes = ConventionCodes("Down"),
            LeftCodes = ConventionCodes("Left"), RightCodes = ConventionCodes("Right");

// A row pairs one button with what pressing it must give; `name` serves only the failure message.
struct ButtonCase {
    const char* name;
    SDL_GameControllerButton button;
    // Empty for a button that is not mapped, so a press of it must give no key at all.
    Codes codes;
};

// The rows copy the code lists above, so those must stay defined earlier in this file: namespace
// variables here are initialised in order of definition.
const ButtonCase ButtonCases[] = {
    {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, UpCodes},
    {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, DownCodes},
    {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, LeftCodes},
    {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, RightCodes},
    {"A is Enter", SDL_CONTROLLER_BUTTON_A, EnterCodes},
    {"X is N, as the unshifted key types it", SDL_CONTROLLER_BUTTON_X, {'n'}},
    {"Start is P", SDL_CONTROLLER_BUTTON_START, {'p'}},
    {"Back is Esc", SDL_CONTROLLER_BUTTON_BACK, EscCodes},
    // B would be Esc on many pads' habits; unmapped, a stray press never quits.
    {"B", SDL_CONTROLLER_BUTTON_B, {}},
    {"Y", SDL_CONTROLLER_BUTTON_Y, {}},
    {"Guide", SDL_CONTROLLER_BUTTON_GUIDE, {}},
    {"left stick click", SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
    {"right stick click", SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
    {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
    {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {}},
    {"misc", SDL_CONTROLLER_BUTTON_MISC1, {}},
    {"touchpad", SDL_CONTROLLER_BUTTON_TOUCHPAD, {}},
    {"invalid", SDL_CONTROLLER_BUTTON_INVALID, {}},
};

// `state` follows `type`: pressed for SDL_CONTROLLERBUTTONDOWN, released for anything else.
SDL_Event ButtonEvent(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = 1;
    // SDL keeps the button in eight bits, so SDL_CONTROLLER_BUTTON_INVALID, which is -1, arrives
    // as 255 and must still give nothing.
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// Each row is checked twice, by the button lookup alone and through a whole event, so a failure in
// just the second points to how the event is read.
TEST(DesktopPadMap, ButtonPressGivesTheKeyboardCodesAndReleaseNothing) {
    for (const ButtonCase& c : ButtonCases) {
        PadSticks sticks;
        EXPECT_EQ(PadButtonCodes(static_cast<uint8_t>(c.button)), c.codes) << c.name;
        EXPECT_EQ(PadEventCodes(sticks, ButtonEvent(SDL_CONTROLLERBUTTONDOWN, c.button)), c.codes)
            << c.name;
        // A release that gave codes would make one press read as two keys.
        EXPECT_EQ(PadEventCodes(sticks, ButtonEvent(SDL_CONTROLLERBUTTONUP, c.button)), Codes{})
            << c.name << " released";
    }
}

// One motion of a stick: the pad, the axis and where it now stands, and the codes it gives.
struct Motion {
    // The id the event carries in `which`; stick state is kept apart by it.
    SDL_JoystickID pad;
    SDL_GameControllerAxis axis;
    // Where the axis stands, not how far it moved: negative is left or up, positive right or down.
    int16_t value;
    // What this motion alone adds; it depends on the motions before it in the same case.
    Codes codes;
};

// The motions run in order on one PadSticks, so reordering them changes what is tested.
struct StickCase {
    const char* name;
    std::vector<Motion> motions;
};

constexpr SDL_GameControllerAxis X = SDL_CONTROLLER_AXIS_LEFTX, Y = SDL_CONTROLLER_AXIS_LEFTY;

// A push starts at 16384 and lasts down to 8192; 8191 ends it. So 20000 gives Right, 12000 and
// 8192 still hold it, and 32767 after them gives nothing, while 32767 after 8191 is a new press.
// The full left or up value, -32768, has no positive counterpart in int16_t, so these rows also
// cover the end of the range.
const StickCase StickCases[] = {
    {"each direction, beyond half way",
     {{1, X, 32767, RightCodes},
      {1, X, 0, {}},
      {1, X, -32768, LeftCodes},
      {1, X, 0, {}},
      {1, Y, -32768, UpCodes},
      {1, Y, 0, {}},
      {1, Y, 32767, DownCodes}}},
    {"half way is a push, just short of it none",
     {{1, X, 16383, {}}, {1, X, 16384, RightCodes}, {1, Y, -16383, {}}, {1, Y, -16384, UpCodes}}},
    {"held, or eased back but not below a quarter, is one press",
     {{1, X, 20000, RightCodes},
      {1, X, 32767, {}},
      {1, X, 12000, {}},
      {1, X, 8192, {}},
      {1, X, 32767, {}}}},
    {"back below a quarter, then a push again, is a second press",
     {{1, Y, 32767, DownCodes}, {1, Y, 8191, {}}, {1, Y, 32767, DownCodes}}},
    {"a return on the other side counts as rest too",
     {{1, X, -32768, LeftCodes}, {1, X, 2000, {}}, {1, X, -32768, LeftCodes}}},
    {"straight across between two readings is a press the other way",
     {{1, X, 32767, RightCodes}, {1, X, -32768, LeftCodes}, {1, X, 32767, RightCodes}}},
    {"a diagonal gives both arrows, each by its own edge",
     {{1, X, 30000, RightCodes}, {1, Y, -30000, UpCodes}, {1, X, 31000, {}}, {1, Y, -31000, {}}}},
    {"each pad has its own stick",
     {{1, X, 32767, RightCodes}, {2, X, 32767, RightCodes}, {1, X, 32767, {}}}},
    {"the right stick and the triggers give nothing",
     {{1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
      {1, SDL_CONTROLLER_AXIS_RIGHTY, -32768, {}},
      {1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
      {1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {}}}},
};

SDL_Event AxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, int16_t value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

TEST(DesktopPadMap, LeftStickGivesTheArrowsByEdges) {
    for (const StickCase& c : StickCases) {
        // Carries the held directions from one motion to the next; a new one for each case starts
        // with every stick at rest.
        PadSticks sticks;
        int step = 0;
        for (const Motion& m : c.motions) {
            ++step;
            // Feeding a motion updates `sticks`, so each must be fed exactly once; the macro
            // evaluates its arguments a single time.
            EXPECT_EQ(PadEventCodes(sticks, AxisEvent(m.pad, m.axis, m.value)), m.codes)
                << c.name << ", motion " << step << " to " << m.value;
        }
    }
}

// Drives PadSticks directly, without events, with two pads held at once.
TEST(DesktopPadMap, AForgottenPadStartsFromRest) {
    // Held to the right while unplugged: plugged in again, the same push is a new press.
    PadSticks sticks;
    EXPECT_EQ(sticks.motion(3, X, 32767), RightCodes);
    EXPECT_EQ(sticks.motion(4, Y, 32767), DownCodes);
    sticks.forget(3);
    // Without the forget this would be a push still held, and give nothing.
    EXPECT_EQ(sticks.motion(3, X, 32767), RightCodes);
    EXPECT_EQ(sticks.motion(4, Y, 32767), Codes{}) << "another pad keeps its stick";
}

// SDL reports a controller's presses as raw joystick events too, so answering both kinds would
// double a key.
TEST(DesktopPadMap, OtherEventsGiveNothing) {
    PadSticks sticks;
    for (const Uint32 type : {SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED,
                              SDL_JOYBUTTONDOWN, SDL_JOYAXISMOTION, SDL_KEYDOWN}) {
        SDL_Event event = ButtonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
        // Changed only after building, so the event still says A is pressed: codes here would mean
        // the type was ignored.
        event.type = type;
        EXPECT_EQ(PadEventCodes(sticks, event), Codes{}) << "event type " << type;
    }
}

} // namespace
