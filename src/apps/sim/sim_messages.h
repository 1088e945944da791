// korval-sim's lines on standard error: "korval-sim: REASON", never a control byte.
#pragma once

#include <string>

// The message with its control bytes as \xNN: an option or a path may hold any byte, and none
// of them is to reach the terminal.
std::string Printable(const std::string& message);
// "korval-sim: MESSAGE" on standard error.
void Complain(const std::string& message);
