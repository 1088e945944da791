// Text from outside (a table line, a key script token, a path) as a message may show it on a
// terminal: no byte of it can move the cursor, ring or change the terminal's state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes from 128 up: escaped like control bytes, or kept (a UTF-8 path stays readable).
enum class HighBytes { Escaped, Kept };

// The text with every control byte (below 32, and 127) as \xNN, bytes from 128 as `high` says;
// past `longest` bytes it is cut there and ends in "...", so a huge input cannot flood the
// terminal.
std::string ShownText(std::string_view text, HighBytes high = HighBytes::Escaped,
                      std::size_t longest = std::string_view::npos);
