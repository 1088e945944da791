/*
 * Keeps one list of areas and scans it in order to turn a point into key codes. An empty list is
 * the plain rule, so declaring none equals clearing. A backend change empties it too.
 */
#include "platform/pointer_areas.h"

#include <utility>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_state.h"

namespace {
std::vector<PointerArea> areas;
const ProgramStateReset areasReset([] { areas.clear(); }, ResetOn::NewBackend);
} // namespace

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
    // Comes before the empty-list rule, so points off the picture never become Enter.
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
        // Each press carries its own 0: scan 72 twice gives 0, 72, 0, 72.
        codes.push_back(0);
        codes.push_back(static_cast<uint8_t>(scanCode));
    }
}
