// korval-sim's lines on standard error: "korval-sim: REASON", never a control byte.
#pragma once

#include <string>

// "korval-sim: MESSAGE" on standard error, its control bytes as \xNN: an option or a path may
// hold any byte, and none of them is to reach the terminal (a UTF-8 path stays readable).
void Complain(const std::string& message);
