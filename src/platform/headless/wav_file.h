// The beeper over virtual time as a 16-bit mono WAV file.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

// False with the reason when the file cannot be written, or when that much sound would pass
// the format's 4 GiB limit (about 13.5 hours).
bool WriteBeeperWav(const std::string& path, const std::vector<ToneEvent>& tones, int64_t endMicros,
                    std::string& error);
