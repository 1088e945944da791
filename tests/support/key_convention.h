// The keyboard convention as written out by hand in tests/data/key_convention.txt: the literal
// expectations every key table test checks against.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "whole_file.h"

using KeyConvention = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The rows in the file's order.
inline const KeyConvention& TheKeyConvention() {
    static const KeyConvention rows = [] {
        KeyConvention read;
        std::istringstream lines(
            ReadWholeFile(std::string(KORVAL_SOURCE_DIR) + "/tests/data/key_convention.txt"));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string name;
            fields >> name;
            std::vector<uint8_t> codes;
            for (int code = 0; fields >> code;) codes.push_back(static_cast<uint8_t>(code));
            read.emplace_back(name, codes);
        }
        if (read.empty()) throw std::runtime_error("tests/data/key_convention.txt is missing");
        return read;
    }();
    return rows;
}

// The codes of one key of the convention by its name.
inline std::vector<uint8_t> ConventionCodes(const std::string& name) {
    for (const auto& [key, codes] : TheKeyConvention()) {
        if (key == name) return codes;
    }
    throw std::invalid_argument("no key '" + name + "' in the key convention");
}
