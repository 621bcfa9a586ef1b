// The core library: UTF-16 text, the recursive mutex and the localizer.
#include "contract/host/tlkcore.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "contract/host/hvn.h"

namespace tlkcore {

// Widens byte by byte. The cast through uint8_t prevents sign extension where char is signed: 0xe9
// becomes 0x00e9, not 0xffe9.
UTF16String AsciiToUTF16(const char* text) {
    UTF16String out;
    if (!text) return out;
    for (; *text; ++text) out.push_back(char16_t(uint8_t(*text)));
    return out;
}

// impl_ owns the mutex untyped, so each method must cast it back to this same type.
RecursiveMutex::RecursiveMutex() : impl_(new std::recursive_mutex) {}
RecursiveMutex::~RecursiveMutex() {
    delete static_cast<std::recursive_mutex*>(impl_);
}
// The owning thread may lock again, but must unlock once for each lock before another thread can
// enter.
void RecursiveMutex::Lock() {
    static_cast<std::recursive_mutex*>(impl_)->lock();
}
void RecursiveMutex::Unlock() {
    static_cast<std::recursive_mutex*>(impl_)->unlock();
}

namespace config {

Localizer::~Localizer() = default;

namespace {

// The host's translations: (language, key before '=', UTF-8 text).
struct Translation {
    // Windows language id, compared whole: 0x040c is French (France), so other French variants do
    // not match.
    uint16_t language;
    const char* key;
    const char* text;
};
constexpr Translation kTranslations[] = {
    {0x040c, "$$$/Quillon/Transitions/Category/Wipe", "Balayage"},
    {0x040c, "$$$/Quillon/Transitions/Category/Dissolve", "Fondu"},
    {0x040c, "$$$/Quillon/Transitions/BandWipe/Name", "Balayage en bandes"},
    {0x040c, "$$$/Quillon/Transitions/BandWipe/Bands", "Bandes"},
    {0x040c, "$$$/Quillon/Transitions/CrossDissolve/Name", "Fondu enchaîné"},
};

void AppendUtf8(UTF16String* out, const char* text, size_t length) {
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; i < length;) {
        uint32_t c = s[i];
        int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        // Strips the length marker from the lead byte: for 0xc3 0xae, extra is 1, the mask 0x1f
        // leaves 3, and the next byte makes 0xee.
        if (extra) c &= 0x3fu >> extra;
        ++i;
        // Stops at a byte that is no continuation, which the outer loop then reads as a new lead.
        for (; extra > 0 && i < length && (s[i] & 0xc0) == 0x80; --extra, ++i)
            c = c << 6 | (s[i] & 0x3fu);
        if (c >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: 0x1f600 becomes 0xd83d 0xde00.
            c -= 0x10000;
            out->push_back(char16_t(0xd800 + (c >> 10)));
            out->push_back(char16_t(0xdc00 + (c & 0x3ff)));
        } else {
            out->push_back(char16_t(c));
        }
    }
}

class TableLocalizer final : public Localizer {
public:
    // A key without '=' has no default text; the key itself is shown so the gap is visible.
    // Memory running out leaves the text empty: the caller's string, never an exception.
    void Lookup(UTF16String* out, const char* key) override try {
        if (!out) return;
        out->clear();
        if (!key) return;
        const char* equals = std::strchr(key, '=');
        const size_t keyLength = equals ? size_t(equals - key) : std::strlen(key);
        const uint16_t language = HVN::GetLanguageID();
        for (const Translation& t : kTranslations) {
            // Equal lengths are required as well, because strncmp alone would accept a table key
            // that merely begins with the requested one.
            if (t.language == language && std::strlen(t.key) == keyLength &&
                std::strncmp(t.key, key, keyLength) == 0) {
                AppendUtf8(out, t.text, std::strlen(t.text));
                return;
            }
        }
        const char* text = equals ? equals + 1 : key;
        AppendUtf8(out, text, std::strlen(text));
    } catch (const std::bad_alloc&) {
        // A null out returned before anything could allocate, so out is valid here; clearing drops
        // partly appended text.
        out->clear();
    }
};

}  // namespace

Localizer* Localizer::Get() {
    // Built on the first call and shared by all callers, who must not delete it.
    static TableLocalizer localizer;
    return &localizer;
}

}  // namespace config
}  // namespace tlkcore
