/*
 * Decodes a binary dialog template, classic or extended, into a DialogTemplateInfo.
 * ParseDialogTemplate reads the header and then calls ReadItem once per control, all through one
 * Reader whose position moves along the bytes, so fields must be read in layout order. A failed
 * read returns false up the whole chain. The result is built in a local and moved to *out on
 * success alone.
 */
#include "platform/dialog_template.h"

#include <cstring>

namespace {

// Reads little-endian fields from a byte range, failing (not reading) past its end.
struct Reader {
    const uint8_t* base;
    size_t size;
    size_t pos = 0;
    std::string error;

    bool Fail(const char* what) {
        // The first message is kept, since it names the original cause.
        if (error.empty()) error = what;
        return false;
    }
    bool Need(size_t n) { return pos + n <= size || Fail("template truncated"); }
    bool U8(uint8_t* v) {
        if (!Need(1)) return false;
        *v = base[pos++];
        return true;
    }
    bool U16(uint16_t* v) {
        if (!Need(2)) return false;
        *v = uint16_t(base[pos] | base[pos + 1] << 8);
        pos += 2;
        return true;
    }
    bool I16(int16_t* v) {
        uint16_t u;
        if (!U16(&u)) return false;
        *v = int16_t(u);
        return true;
    }
    bool U32(uint32_t* v) {
        if (!Need(4)) return false;
        *v = uint32_t(base[pos]) | uint32_t(base[pos + 1]) << 8 | uint32_t(base[pos + 2]) << 16 |
             uint32_t(base[pos + 3]) << 24;
        pos += 4;
        return true;
    }
    // The terminating zero is consumed but not stored; reaching the end of the range without one
    // is a failure.
    bool String(std::u16string* s) {
        s->clear();
        for (;;) {
            uint16_t c;
            if (!U16(&c)) return false;
            if (c == 0) return true;
            s->push_back(char16_t(c));
        }
    }
    // A 0x0000 (none), 0xFFFF + ordinal, or a string.
    bool StringOrOrdinal(std::u16string* s, uint16_t* ordinal) {
        s->clear();
        *ordinal = 0;
        if (!Need(2)) return false;
        // This looks ahead without moving, because a word other than 0xFFFF already belongs to the
        // string and String must read it again. The bytes FF FF 80 00 give ordinal 128.
        const uint16_t first = uint16_t(base[pos] | base[pos + 1] << 8);
        if (first == 0xFFFF) {
            pos += 2;
            return U16(ordinal);
        }
        return String(s);
    }
    // Alignment is counted from the start of the template, not from the memory address: position
    // 42 moves to 44.
    bool Align4() {
        while (pos % 4) {
            if (pos >= size) return Fail("template truncated");
            ++pos;
        }
        return true;
    }
};

// The two forms differ in order and width: extended items start with a help id, put exStyle before
// style and have a 32-bit id, while classic items put style first and have a 16-bit id.
bool ReadItem(Reader& r, bool extended, DialogItemInfo* item) {
    if (!r.Align4()) return false;
    uint16_t id16 = 0;
    if (extended) {
        uint32_t helpId;
        if (!r.U32(&helpId) || !r.U32(&item->exStyle) || !r.U32(&item->style)) return false;
    } else {
        if (!r.U32(&item->style) || !r.U32(&item->exStyle)) return false;
    }
    if (!r.I16(&item->x) || !r.I16(&item->y) || !r.I16(&item->cx) || !r.I16(&item->cy))
        return false;
    if (extended) {
        if (!r.U32(&item->id)) return false;
    } else {
        if (!r.U16(&id16)) return false;
        item->id = id16;
    }
    if (!r.StringOrOrdinal(&item->className, &item->classAtom)) return false;
    if (!r.StringOrOrdinal(&item->title, &item->titleOrdinal)) return false;
    uint16_t extraCount;
    // The bytes are copied straight from the base pointer below, so the full count is checked here
    // first.
    if (!r.U16(&extraCount) || !r.Need(extraCount)) return false;
    // The classic form counts the WORD itself in a non-zero count.
    size_t extraBytes = extraCount;
    // A classic count of 6 therefore leaves 4 bytes of data.
    if (!extended && extraBytes >= 2) extraBytes -= 2;
    item->extra.assign(r.base + r.pos, r.base + r.pos + extraBytes);
    // No padding is skipped here; the next item aligns itself, so the last one needs none after
    // it.
    r.pos += extraBytes;
    return true;
}

}  // namespace

bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplateInfo* out,
                         std::string* error) {
    constexpr size_t kUnbounded = 1
                                  << 16;  // a template's own lengths bound it when no size is given
    Reader r{static_cast<const uint8_t*>(bytes), size ? size : kUnbounded, 0, {}};
    DialogTemplateInfo info;
    auto done = [&](bool ok) {
        if (ok)
            *out = std::move(info);
        else if (error)
            *error = r.error.empty() ? "malformed template" : r.error;
        return ok;
    };
    if (!bytes) {
        r.Fail("no template");
        return done(false);
    }
    uint16_t version, signature, count;
    if (!r.U16(&version) || !r.U16(&signature)) return done(false);
    info.extended = version == 1 && signature == 0xFFFF;
    if (info.extended) {
        uint32_t helpId;
        if (!r.U32(&helpId) || !r.U32(&info.exStyle) || !r.U32(&info.style)) return done(false);
    } else {
        // A classic template has no version words: the four bytes just read were its style, so
        // they are read again.
        r.pos = 0;
        if (!r.U32(&info.style) || !r.U32(&info.exStyle)) return done(false);
    }
    if (!r.U16(&count) || !r.I16(&info.x) || !r.I16(&info.y) || !r.I16(&info.cx) ||
        !r.I16(&info.cy))
        return done(false);
    // Menu and window class are read just to get past them; their values are dropped.
    std::u16string menu, windowClass;
    uint16_t ordinal;
    if (!r.StringOrOrdinal(&menu, &ordinal) || !r.StringOrOrdinal(&windowClass, &ordinal) ||
        !r.String(&info.title))
        return done(false);
    constexpr uint32_t kSetFont = 0x40, kShellFont = 0x48;
    if ((info.style & kSetFont) || (info.style & kShellFont) == kShellFont) {
        info.hasFont = true;
        if (!r.U16(&info.pointSize)) return done(false);
        // The extended form has weight, italic and charset between the point size and the
        // typeface; the classic form goes straight to the typeface.
        if (info.extended && (!r.U16(&info.weight) || !r.U8(&info.italic) || !r.U8(&info.charset)))
            return done(false);
        if (!r.String(&info.typeface)) return done(false);
    }
    info.items.resize(count);
    for (auto& item : info.items)
        if (!ReadItem(r, info.extended, &item)) return done(false);
    return done(true);
}
