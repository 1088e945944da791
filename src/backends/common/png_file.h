// Indexed PNG files of the 640 x 480 screen: snapshots and reference images.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes a palette PNG whose pixel values are the colour indices.
bool WriteScreenPng(const std::string& path, const uint8_t* frame, int width, int height);
// The same into an open stream, flushed but left open.
bool WriteScreenPng(std::FILE* file, const uint8_t* frame, int width, int height);
// Reads the colour indices of a palette PNG written by WriteScreenPng.
bool ReadScreenPng(const std::string& path, std::vector<uint8_t>& frame, int& width, int& height);
