// An output file of korval-sim's: checked before the run, written beside its place and put there
// only when whole, so a run that fails or is stopped leaves whatever was there before.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

enum class OutputTarget {
    AnyWritable, // a file, a FIFO with a reader, a terminal or a character device (/dev/stdout)
    FileOnly,    // a file or nothing yet (a snapshot)
};

// Gives the file open at fd the place of old: its mode, and its owner and group where this user
// may set them.
void TakeOwnerAndMode(int fd, const struct stat& old);

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile(); // an unfinished output leaves no part file
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks that path can be written and starts the part file; false with the reason
    // ("cannot write PATH: REASON"), having written nothing.
    bool open(const std::string& path, OutputTarget target, std::string& error);
    // Where the content goes until finish.
    std::FILE* stream() const { return stream_; }
    // Puts the whole content at its place: a file is replaced by the part file (a new file with
    // the replaced one's mode, and its owner and group where they may be set: a hard link to
    // the old file keeps the old content); an open descriptor (/dev/stdout, /dev/fd/N) gets it
    // written where it stands, appending as the shell set it up; anything else gets it written
    // through. False with the reason.
    bool finish(std::string& error);
    // Why a write has failed so far ("cannot write PATH: REASON").
    std::string failure() const;

  private:
    static ssize_t Write(void* cookie, const char* bytes, std::size_t count);
    static ssize_t Read(void* cookie, char* bytes, std::size_t count);
    static int Seek(void* cookie, off64_t* offset, int whence);
    // One per kind of place the path names; each false with the reason, having written nothing.
    bool openDescriptor(int fd, std::string& error);
    bool openThrough(const struct stat& file, std::string& error);
    bool openReplacing(const struct stat* old, std::string& error);
    bool startStream(std::string& error);
    bool copyThrough();
    // Sets error to "cannot write PATH: why", drops what was started; false.
    bool refuse(std::string& error, const std::string& why);
    void abandon();

    std::string path_;     // as given, for messages
    std::string target_;   // the file replaced, links followed
    std::string partPath_; // beside target_; empty when the part file has no name
    int partFd_ = -1;
    int throughFd_ = -1;   // opened at the check, when the content is written through
    bool inPlace_ = false; // throughFd_ is an open descriptor: written at its place, not from 0
    std::FILE* stream_ = nullptr;
    int writeError_ = 0; // the first failed write's errno
};
