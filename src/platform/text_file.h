// DOS text files: lines end in CR (an LF right after it belongs to the end), Ctrl-Z ends the data.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct TextFile {
    std::FILE* handle = nullptr;
    // What the reads have met so far: a file that reads as nothing can then say why.
    bool sawCr = false;
    bool sawLf = false;
    // Why the last open or read failed, in words a player can act on ("No such file or
    // directory", "it is a folder"); empty when none has.
    std::string failure;
};

// From now on `name` opens as a regular file holding `contents` (a replay's speed table), not
// the file of that name; nullopt opens the file again.
void ServeTextFile(const std::string& name, std::optional<std::string> contents);
// Opens for reading; returns 0 or the DOS-style error code (2 not found, 3 path, 5 denied...).
int OpenTextFile(TextFile& file, const std::string& name);
// Reads up to maxChars characters of the current line, then skips the rest of it with its end.
// Returns 0 or an error code.
int ReadLineText(TextFile& file, std::size_t maxChars, std::string& text);
int CloseTextFile(TextFile& file);
// Whether the data has ended (the file's end, or a Ctrl-Z): every line read from here is empty.
bool AtEndOfText(TextFile& file);
