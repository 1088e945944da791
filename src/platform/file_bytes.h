// A file read whole, through stdio: the page's program carries no iostreams for it.
#pragma once

#include <string>

// The file's bytes; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes);
