// The beeper over virtual time as a 16-bit mono WAV file.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

bool WriteBeeperWav(const std::string& path, const std::vector<ToneEvent>& tones,
                    int64_t endMicros);
