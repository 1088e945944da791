/*
 * Copies text byte by byte, replacing the bytes a message must not contain with four-character
 * escapes.
 */
#include "platform/shown_text.h"

#include <cstdio>

std::string ShownText(std::string_view text, HighBytes high, std::size_t longest) {
    std::string shown;
    // The limit counts input bytes, so ten control bytes can still become forty characters.
    for (const char c : text.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = byte >= 128 ? high == HighBytes::Kept : byte >= 32 && byte != 127;
        if (kept) {
            shown += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        shown += escaped;
    }
    return text.size() > longest ? shown + "..." : shown;
}
