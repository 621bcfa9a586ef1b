/*
 * Finds programs on PATH and runs one as a child process, with optional pipes to its standard
 * input and from its standard output. The constructor starts the child, Write and Read move data
 * through the pipes, and Finish closes them and waits for the exit status. The child's messages go
 * to a temporary file, which LastErrorLine reads and the destructor removes.
 */
#include "tools/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tools/cli.h"

extern char** environ;

// A name with a slash is taken as a path and not searched for; an empty result means not found.
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    for (const std::string& dir : cli::SplitList(path ? path : "", ':')) {
        const std::string candidate = dir + "/" + name;
        struct stat info;
        // Directories can carry the execute permission too, hence the test for a regular file.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::string RequireProgram(const std::string& name, const std::string& purpose) {
    std::string path = FindProgram(name);
    if (path.empty())
        throw cli::Error(purpose + " needs the " + name + " program, which is not on PATH");
    return path;
}

bool WriteFully(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, since retrying it could loop forever.
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool pipeIn, bool pipeOut)
    : name_(argv.at(0).substr(argv[0].rfind('/') + 1)) {
    char pattern[] = "/tmp/transitions_child_XXXXXX";
    const int errorFd = mkstemp(pattern);
    if (errorFd < 0) throw cli::Error("cannot make a temporary file for " + name_ + "'s messages");
    errorPath_ = pattern;
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    // Close-on-exec keeps the child from inheriting the parent's ends; holding the write end of
    // its own input, it would never see end of file.
    if ((pipeIn && pipe2(inPipe, O_CLOEXEC) != 0) || (pipeOut && pipe2(outPipe, O_CLOEXEC) != 0)) {
        close(errorFd);
        throw cli::Error("cannot make a pipe to " + name_);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeIn)
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (pipeOut)
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Returns the error number itself and does not search PATH, so argv[0] must be a usable path.
    const int failed = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errorFd);
    if (pipeIn) close(inPipe[0]), in_ = inPipe[1];
    if (pipeOut) close(outPipe[1]), out_ = outPipe[0];
    if (failed) {
        pid_ = -1;
        throw cli::Error("cannot start " + argv[0] + " (" + std::strerror(failed) + ")");
    }
}

ChildProcess::~ChildProcess() {
    // A child not yet waited for is terminated and reaped here.
    if (pid_ > 0 && status_ < 0) {
        if (in_ >= 0) close(in_), in_ = -1;
        if (out_ >= 0) close(out_), out_ = -1;
        kill(pid_, SIGTERM);
        Finish();
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (!errorPath_.empty()) unlink(errorPath_.c_str());
}

bool ChildProcess::Write(const uint8_t* bytes, size_t size) {
    return in_ >= 0 && WriteFully(in_, bytes, size);
}

// Succeeds only with all the bytes; an early end of file returns false with the buffer partly
// filled.
bool ChildProcess::Read(uint8_t* bytes, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(out_, bytes + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// Closing the input lets a child that reads to the end finish, so read all wanted output first.
// Later calls return the stored status.
int ChildProcess::Finish() {
    if (status_ >= 0) return status_;
    if (in_ >= 0) close(in_), in_ = -1;
    if (out_ >= 0) close(out_), out_ = -1;
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // Exit code 3 gives 3; death by signal 15 gives 143.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    return status_;
}

std::string ChildProcess::LastErrorLine() const {
    std::ifstream in(errorPath_);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    return last;
}
