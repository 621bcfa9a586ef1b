// The host's core library: localizer, UTF-16 text, recursive mutex.
#pragma once
#include <cstdint>
#include <string>

namespace tlkcore {

using UTF16String = std::u16string;

UTF16String AsciiToUTF16(const char* text);

class RecursiveMutex {
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    void Lock();
    void Unlock();

private:
    void* impl_;
};

namespace config {
// Turns a key "$$$/path/Item=Default text" into the text for the current language; the default
// text after '=' when there is no translation.
class Localizer {
public:
    static Localizer* Get();
    virtual ~Localizer();
    virtual void Lookup(UTF16String* out, const char* key) = 0;  // 2
};
}  // namespace config

}  // namespace tlkcore
