// The beeper over virtual time as a 16-bit mono WAV file, written while the run goes on, so a
// run of any length keeps no sound in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "backends/common/beeper_synth.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/output_file.h"

class BeeperWavFile {
  public:
    // The most virtual time one file holds: its sizes are 32-bit, so the file stays below
    // 4 GiB, about 13.5 hours of sound.
    static constexpr int64_t LongestMicros = 48'695'773'922;

    BeeperWavFile();
    // An unfinished file leaves nothing.
    BeeperWavFile(const BeeperWavFile&) = delete;
    BeeperWavFile& operator=(const BeeperWavFile&) = delete;

    // Starts the sound in a part file (see OutputFile); false with the reason.
    bool open(const std::string& path, std::string& error);
    // A beeper change, in time order, at most LongestMicros.
    void tone(const ToneEvent& tone);
    // Writes the sound up to endMicros (at most LongestMicros) and only then puts it at path, so
    // a run that fails leaves whatever was there; false with the reason.
    bool finish(int64_t endMicros, std::string& error);

  private:
    void renderBlocksBefore(int64_t sample);
    void renderBlock(int64_t count);

    BeeperSynth synth_;
    OutputFile out_;
    std::FILE* file_ = nullptr; // out_'s stream until finish
    std::string path_;
    int64_t rendered_ = 0;
};
