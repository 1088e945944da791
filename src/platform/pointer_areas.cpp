#include "platform/pointer_areas.h"

#include <utility>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/internal/resets.h"
#include "platform/keyboard.h"

namespace {
std::vector<PointerArea> areas;
ScreenDeclaration screen;

int FoldCase(uint8_t code) {
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

bool SamePress(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}
} // namespace

void ResetPointerAreas() {
    areas.clear();
    screen = {};
}

void SetPointerAreas(std::vector<PointerArea> declared) {
    areas = std::move(declared);
}

void ClearPointerAreas() {
    areas.clear();
}

const std::vector<PointerArea>& CurrentPointerAreas() {
    return areas;
}

std::vector<uint8_t> KeysForPointAt(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return {};
    if (areas.empty()) return {KeyEnter};
    for (const PointerArea& area : areas)
        if (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom)
            return area.codes;
    return {};
}

void AppendCharacter(std::vector<uint8_t>& codes, int character) {
    codes.push_back(static_cast<uint8_t>(character));
}

void AppendScanKey(std::vector<uint8_t>& codes, int scanCode, int times) {
    for (int i = 0; i < times; ++i) {
        codes.push_back(0);
        codes.push_back(static_cast<uint8_t>(scanCode));
    }
}

void DeclareScreen(ScreenDeclaration declaration) {
    screen = std::move(declaration);
    CurrentBackend().screenDeclared(screen.facts);
}

const ScreenDeclaration& DeclaredScreen() {
    return screen;
}

std::vector<uint8_t> KeysForPress(const std::vector<uint8_t>& press) {
    if (screen.which == KeysThatAct::Any) return press;
    for (const ActingKey& key : screen.keys)
        if (SamePress(key.press, press)) return key.codes.empty() ? press : key.codes;
    return {};
}

ActingKey CharacterActs(int character) {
    ActingKey key;
    AppendCharacter(key.press, character);
    return key;
}

ActingKey ScanKeyActs(int scanCode) {
    ActingKey key;
    AppendScanKey(key.press, scanCode);
    return key;
}
