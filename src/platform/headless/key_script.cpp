/*
 * Turns a key script into key codes with optional times. ParseKeyScript cuts the time off each
 * token and KeyCodes translates the rest; the first bad token ends the parse, with the keys before
 * it already appended.
 */
#include "platform/headless/key_script.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/keyboard.h"

namespace {
bool KeyCodes(const std::string& name, std::vector<uint8_t>& codes) {
    static const std::map<std::string, std::vector<uint8_t>> named = {
        {"Enter", {KeyEnter}},         {"Esc", {KeyEsc}},       {"Space", {KeySpace}},
        {"Backspace", {KeyBackspace}}, {"Tab", {KeyTab}},       {"Up", {0, ScanUp}},
        {"Down", {0, ScanDown}},       {"Left", {0, ScanLeft}}, {"Right", {0, ScanRight}},
        {"Home", {0, ScanHome}},       {"End", {0, ScanEnd}},   {"PgUp", {0, ScanPgUp}},
        {"PgDn", {0, ScanPgDn}}};
    if (const auto it = named.find(name); it != named.end()) {
        codes = it->second;
        return true;
    }
    // Printable ASCII without the space, and case counts: "N" gives 78, "n" gives 110.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
        codes = {static_cast<uint8_t>(name[0])};
        return true;
    }
    return false;
}
} // namespace

bool ParseKeyScript(const std::string& script, std::vector<ScriptedKey>& keys, std::string& error) {
    std::istringstream in(script);
    std::string token;
    while (in >> token) {
        ScriptedKey key;
        std::string name = token;
        // "N@21.5": the key at virtual second 21.5. A lone "@" is the key itself.
        if (const auto at = token.rfind('@'); at != std::string::npos && at > 0) {
            // Splitting at the last "@" lets "@@2" mean the "@" key at second 2.
            name = token.substr(0, at);
            char* end = nullptr;
            const std::string when = token.substr(at + 1);
            const double seconds = std::strtod(when.c_str(), &end);
            // The whole text after "@" must be a number; the empty case is tested apart because
            // *end is '\0' there too.
            if (when.empty() || *end != '\0' || seconds < 0) {
                error = "bad key time in '" + token + "'";
                return false;
            }
            key.atMicros = std::llround(seconds * 1e6);
        }
        if (!KeyCodes(name, key.codes)) {
            error = "unknown key '" + token + "'";
            return false;
        }
        keys.push_back(std::move(key));
    }
    return true;
}
