/*
 * Keeps one current declaration of what the game waits on and answers from it which codes a press
 * stands for. DeclareScreen replaces it whole, and KeysForPress reads it until the next
 * declaration or reset. KeysThatChange builds a key list by trying every device press against a
 * predicate.
 */
#include "platform/wait_screen.h"

#include <utility>

#include "platform/backend.h"
#include "platform/key_codes.h"
#include "platform/program_state.h"

namespace {
ScreenDeclaration screen;

ActingKey MeansItself(std::vector<uint8_t> press) {
    return {std::move(press), {}};
}
const ProgramStateReset screenReset([] { screen = {}; }, ResetOn::NewBackend);
} // namespace

void DeclareScreen(ScreenDeclaration declaration) {
    screen = std::move(declaration);
    // Stored first, so a backend that asks for DeclaredScreen during this call gets the new one.
    CurrentBackend().screenDeclared(screen.facts);
}

const ScreenDeclaration& DeclaredScreen() {
    return screen;
}

std::vector<uint8_t> KeysForPress(const std::vector<uint8_t>& press) {
    if (screen.which == KeysThatAct::Any) return press;
    // The first match wins; empty codes, as MeansItself leaves them, give back the press.
    for (const ActingKey& key : screen.keys)
        if (key.press == press) return key.codes.empty() ? press : key.codes;
    return {};
}

ActingKey CharacterActs(int character) {
    return MeansItself({static_cast<uint8_t>(character)});
}

ActingKey ScanKeyActs(int scanCode) {
    return MeansItself({0, static_cast<uint8_t>(scanCode)});
}

const std::vector<std::vector<uint8_t>>& DeviceKeyPresses() {
    static const std::vector<std::vector<uint8_t>> presses = [] {
        std::vector<std::vector<uint8_t>> all;
        for (const GameKey& key : GameKeys)
            all.push_back(key.scan != 0 ? std::vector<uint8_t>{0, key.scan}
                                        : std::vector<uint8_t>{key.character});
        // Space is a key of the table already.
        for (int character = '!'; character <= '~'; ++character)
            all.push_back({static_cast<uint8_t>(character)});
        return all;
    }();
    return presses;
}

int CodeReadFor(const std::vector<uint8_t>& press) {
    // Both {0, 72} and {72} read as 72; an empty press makes at(0) throw.
    return press.size() == 2 && press[0] == 0 ? press[1] : press.at(0);
}

std::vector<ActingKey>
KeysThatChange(const std::function<bool(const std::vector<uint8_t>&)>& acts) {
    std::vector<ActingKey> keys;
    for (const std::vector<uint8_t>& press : DeviceKeyPresses())
        if (acts(press)) keys.push_back(MeansItself(press));
    return keys;
}
