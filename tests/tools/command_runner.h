// Runs the built `transitions` command (TRANSITIONS_BUILD_DIR/transitions) and captures its exit
// status and output; writes and reads the small image files the command tests use.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {

struct RunResult {
    int status = -1;  // exit status; 128 + signal when the command was killed by one
    std::string out;
    std::string err;
};

// TRANSITIONS_BUILD_DIR, or the folder above the test program (build/tests/..).
inline std::string BuildDir() {
    if (const char* dir = std::getenv("TRANSITIONS_BUILD_DIR")) return dir;
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string self(path, size_t(n));
    return self.substr(0, self.rfind('/')) + "/..";
}

inline std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/transitions_tool_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q.append(c == '\'' ? "'\\''" : std::string(1, c));
    return q.append("'");
}

// Runs `transitions ARGS...`; standard input is empty.
inline RunResult RunCommand(const std::vector<std::string>& args) {
    static int counter = 0;
    const std::string base = TempDir() + "/run" + std::to_string(counter++);
    std::string command = Quote(BuildDir() + "/transitions");
    for (const auto& a : args) command.append(" ").append(Quote(a));
    command.append(" </dev/null >").append(base).append(".out 2>").append(base).append(".err");
    const int raw = std::system(command.c_str());
    RunResult r;
    if (raw != -1 && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    else if (raw != -1 && WIFSIGNALED(raw))
        r.status = 128 + WTERMSIG(raw);
    r.out = ReadFile(base + ".out");
    r.err = ReadFile(base + ".err");
    return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// 8-bit RGBA pixels, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

inline std::string PamBytes(const Picture& p) {
    std::string s = "P7\nWIDTH " + std::to_string(p.width) + "\nHEIGHT " +
                    std::to_string(p.height) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    s.append(reinterpret_cast<const char*>(p.rgba.data()), p.rgba.size());
    return s;
}

// Reads the PAM files the command writes (RGB_ALPHA, maxval 255); width 0 when it cannot.
inline Picture ReadPam(const std::string& path) {
    const std::string bytes = ReadFile(path);
    Picture p;
    const size_t end = bytes.find("ENDHDR\n");
    if (bytes.compare(0, 3, "P7\n") != 0 || end == std::string::npos) return p;
    std::istringstream header(bytes.substr(3, end - 3));
    for (std::string key; header >> key;) {
        std::string value;
        header >> value;
        if (key == "WIDTH") p.width = std::stoi(value);
        if (key == "HEIGHT") p.height = std::stoi(value);
    }
    const size_t at = end + 7, size = size_t(p.width) * size_t(p.height) * 4;
    if (bytes.size() - at != size) return Picture{};
    p.rgba.assign(bytes.begin() + std::ptrdiff_t(at), bytes.end());
    return p;
}

// A picture whose pixels say where they came from: R, G the low bits of x and y, B the high bits
// of both and the source (`tag` 0 for A, 1 for B in bit 7), A opaque.
inline Picture PositionPicture(int width, int height, int tag) {
    Picture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &p.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            px[0] = uint8_t(x);
            px[1] = uint8_t(y);
            px[2] = uint8_t(((x >> 8) & 7) | ((y >> 8) & 7) << 3 | tag << 7);
            px[3] = 255;
        }
    return p;
}

// "pixel (12, 7) came from B at (12, 8)" for a pixel of a position picture.
inline std::string Origin(const uint8_t* px) {
    const int x = px[0] | (px[2] & 7) << 8, y = px[1] | ((px[2] >> 3) & 7) << 8;
    return std::string(px[2] & 0x80 ? "B" : "A") + " at (" + std::to_string(x) + ", " +
           std::to_string(y) + ")" + (px[3] != 255 ? " with alpha " + std::to_string(px[3]) : "");
}

// The first pixel where the pictures differ, said as where it came from.
inline std::string FirstDifference(const Picture& got, const Picture& want) {
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) +
               ", expected " + std::to_string(want.width) + "x" + std::to_string(want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (std::memcmp(got.At(x, y), want.At(x, y), 4) != 0)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") came from " +
                       Origin(got.At(x, y)) + ", expected " +
                       Origin(want.At(x, y));
    return "";
}

// The first transition `transitions list` shows among the candidates, or "" when none is.
inline std::string FirstRegistered(const std::vector<std::string>& candidates) {
    const RunResult list = RunCommand({"list"});
    for (const std::string& name : candidates)
        for (const std::string& line : Lines(list.out))
            if (line.size() > name.size() &&
                line.compare(line.size() - name.size(), name.size(), name) == 0 &&
                line[line.size() - name.size() - 1] == '\t')
                return name;
    return "";
}

}  // namespace tooltest
