#include "apps/sim/sim_messages.h"

#include <cstdio>

std::string Printable(const std::string& message) {
    std::string shown;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

void Complain(const std::string& message) {
    std::fprintf(stderr, "korval-sim: %s\n", Printable(message).c_str());
}
