/*
 * Prints escaped messages on standard error; a % in one stays literal.
 */
#include "apps/sim/sim_messages.h"

#include <cstdio>

#include "platform/shown_text.h"

void Complain(const std::string& message) {
    std::fprintf(stderr, "korval-sim: %s\n", ShownText(message, HighBytes::Kept).c_str());
}
