// Fuzz target: korval-sim's key-script parser. Beside "no crash", each input is checked against
// what the script says on its face: one key per whitespace-separated token, or a stop at the first
// bad token with the keys before it handed on; every key one the game knows; every time from 0 to
// the limit; and the keys written back as a script parse to the same keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/key_script.h"

namespace {
struct Key {
    std::vector<uint8_t> codes;
    int64_t atMicros;
    bool operator==(const Key&) const = default;
};

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool ParseAll(std::string_view script, int64_t limit, std::vector<Key>& keys, std::string& error) {
    return ParseKeyScript(
        script, limit,
        [&](const ScriptedKey& key) {
            keys.push_back({{key.codes.begin(), key.codes.end()}, key.atMicros});
        },
        error);
}

std::vector<std::string_view> Tokens(std::string_view script) {
    std::vector<std::string_view> tokens;
    const std::string_view space = " \t\n\v\f\r";
    std::size_t at = script.find_first_not_of(space);
    while (at != std::string_view::npos) {
        const std::size_t end = std::min(script.find_first_of(space, at), script.size());
        tokens.push_back(script.substr(at, end - at));
        at = script.find_first_not_of(space, end);
    }
    return tokens;
}

// The name a key is written with: the game's keys, by the codes they give.
std::string NameOf(const std::vector<uint8_t>& codes) {
    static const struct {
        uint8_t first, second;
        const char* name;
    } named[] = {{13, 0, "Enter"}, {27, 0, "Esc"},  {32, 0, "Space"}, {8, 0, "Backspace"},
                 {9, 0, "Tab"},    {0, 72, "Up"},   {0, 80, "Down"},  {0, 75, "Left"},
                 {0, 77, "Right"}, {0, 71, "Home"}, {0, 79, "End"},   {0, 73, "PgUp"},
                 {0, 81, "PgDn"}};
    for (const auto& key : named) {
        const bool extended = key.first == 0;
        if (codes.size() == (extended ? 2u : 1u) && codes[0] == key.first &&
            (!extended || codes[1] == key.second))
            return key.name;
    }
    if (codes.size() == 1 && codes[0] > 32 && codes[0] < 127) return std::string(1, char(codes[0]));
    return "";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the time limit, from 1 ms up to the longest run the driver allows.
    if (size == 0) return 0;
    const int64_t limits[] = {1'000, 2'000'000, 3'600'000'000, LongestScriptMicros};
    const int64_t limit = limits[data[0] % 4];
    const std::string_view script(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<Key> keys;
    std::string error;
    const bool ok = ParseAll(script, limit, keys, error);
    const std::vector<std::string_view> tokens = Tokens(script);
    if (ok != error.empty()) Fault("the result and the message disagree", error);
    if (ok && keys.size() != tokens.size())
        Fault("one key per token",
              std::to_string(keys.size()) + " keys, " + std::to_string(tokens.size()) + " tokens");
    if (!ok) {
        if (keys.size() >= tokens.size()) Fault("a stop names a token", error);
        // A long token is named by its first 40 characters, and a byte outside printable ASCII
        // as \xNN, so nothing in a message reaches the terminal raw.
        const std::string_view token = tokens[keys.size()];
        std::string bad;
        for (const char c : token.substr(0, 40)) {
            const auto byte = static_cast<unsigned char>(c);
            static const char* const Hex = "0123456789abcdef";
            if (byte >= 32 && byte < 127)
                bad += c;
            else
                bad += std::string("\\x") + Hex[byte >> 4] + Hex[byte & 15];
        }
        if (token.size() > 40) bad += "...";
        if (error.find("'" + bad + "'") == std::string::npos)
            Fault("the message names the token where the parse stopped", error + " / " + bad);
    }

    std::string written;
    for (const Key& key : keys) {
        const std::string name = NameOf(key.codes);
        if (name.empty()) Fault("a key the game does not know", std::to_string(key.codes.size()));
        if (key.atMicros != -1 && (key.atMicros < 0 || key.atMicros > limit))
            Fault("a key time outside 0 to the limit", std::to_string(key.atMicros));
        written += name;
        if (key.atMicros >= 0) {
            char seconds[40];
            std::snprintf(seconds, sizeof seconds, "@%lld.%06lld",
                          static_cast<long long>(key.atMicros / 1'000'000),
                          static_cast<long long>(key.atMicros % 1'000'000));
            written += seconds;
        }
        written += ' ';
    }
    std::vector<Key> again;
    if (!ParseAll(written, limit, again, error) || again != keys)
        Fault("the keys written back parse differently", written);
    return 0;
}
