#include "backends/headless/key_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/key_codes.h"
#include "platform/numbers.h"
#include "platform/shown_text.h"

KeyCodes::KeyCodes(std::initializer_list<uint8_t> codes) {
    if (codes.size() > 2) throw std::invalid_argument("a key gives at most two codes");
    for (const uint8_t code : codes) codes_[count_++] = code;
}

namespace {
// A key by its name in the table (platform/keys.def), or a printable character as itself.
bool CodesOfKey(std::string_view name, KeyCodes& codes) {
    if (const GameKey* key = FindGameKey(name); key && key->script == KeyScriptName::Script) {
        codes = key->character != 0 ? KeyCodes{key->character} : KeyCodes{0, key->scan};
        return true;
    }
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        codes = {static_cast<uint8_t>(name[0])};
        return true;
    }
    return false;
}

// Plain decimal seconds. Times past the limit are refused before they are turned into
// microseconds, where they would not fit.
bool ParseKeyTime(const std::string& text, int64_t limitMicros, int64_t& micros) {
    double seconds = 0;
    if (!ParsePlainDecimal(text, seconds) || !std::isfinite(seconds) ||
        seconds * 1e6 > static_cast<double>(limitMicros))
        return false;
    micros = std::llround(seconds * 1e6);
    return micros <= limitMicros;
}

// A token as an error message shows it: a long one cut short, so a huge script cannot flood the
// terminal, and every byte that is not printable ASCII as \xNN, so none reaches the terminal.
std::string Shown(std::string_view token) {
    return ShownText(token, HighBytes::Escaped, 40);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

bool ParseKeyScript(std::string_view script, int64_t limitMicros,
                    const std::function<void(const ScriptedKey&)>& addKey, std::string& error) {
    std::size_t next = 0;
    for (;;) {
        while (next < script.size() && IsSpace(script[next])) ++next;
        if (next == script.size()) return true;
        const std::size_t start = next;
        while (next < script.size() && !IsSpace(script[next])) ++next;
        const std::string_view token = script.substr(start, next - start);

        ScriptedKey key;
        std::string_view name = token;
        // "N@21.5": the key at virtual second 21.5. A lone "@" is the key itself.
        if (const auto at = token.rfind('@'); at != std::string_view::npos && at > 0) {
            name = token.substr(0, at);
            if (!ParseKeyTime(std::string(token.substr(at + 1)), limitMicros, key.atMicros)) {
                char limit[32];
                std::snprintf(limit, sizeof limit, "%g", static_cast<double>(limitMicros) / 1e6);
                error = "bad key time in '" + Shown(token) + "' (seconds from 0 to " + limit + ")";
                return false;
            }
        }
        if (!CodesOfKey(name, key.codes)) {
            error = "unknown key '" + Shown(token) + "'";
            return false;
        }
        addKey(key);
    }
}
