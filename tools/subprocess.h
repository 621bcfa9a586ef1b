// Helper programs the command drives through pipes (ffmpeg and ffprobe for video): finding them
// on PATH, starting them without a shell, and reading and writing their pipes whole.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The program's path when `name` is found on PATH (or is a path that can be run), else "".
std::string FindProgram(const std::string& name);
// Throws cli::Error "PURPOSE needs the NAME program, which is not on PATH" when it is missing.
std::string RequireProgram(const std::string& name, const std::string& purpose);

class ChildProcess {
public:
    // Starts argv[0] (a path) with the arguments; a pipe to its standard input and/or from its
    // standard output when asked, its standard error into a temporary file kept for the message.
    ChildProcess(const std::vector<std::string>& argv, bool pipeIn, bool pipeOut);
    ~ChildProcess();  // closes the pipes and waits, killing the child if it is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the child no longer reads (a broken pipe).
    bool Write(const uint8_t* bytes, size_t size);
    // Reads exactly `size` bytes; false at the end of the output (or part of a frame at it).
    bool Read(uint8_t* bytes, size_t size);
    // Closes standard input and waits; the exit status (128 + signal when killed).
    int Finish();
    // The last non-empty line the child wrote to its standard error.
    std::string LastErrorLine() const;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string errorPath_;
    int status_ = -1;
};

// Writes the whole buffer to a file descriptor; false on a broken pipe or another error (errno).
bool WriteFully(int fd, const uint8_t* bytes, size_t size);
