// Reading binary in-memory dialog templates: the extended form (DLGTEMPLATEEX, signature 0xFFFF)
// that this module's resources use, and the classic form (DLGTEMPLATE).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DialogItemInfo {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t id = 0;
    uint16_t classAtom = 0;    // 0x80 button ... 0x85 combo box, or 0 with className
    std::u16string className;  // e.g. u"msctls_trackbar32"
    std::u16string title;
    uint16_t titleOrdinal = 0;  // a resource ordinal as title (0: none)
    std::vector<uint8_t> extra;
};

struct DialogTemplateInfo {
    bool extended = false;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::u16string title;
    bool hasFont = false;
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::u16string typeface;
    std::vector<DialogItemInfo> items;
};

// Parses `size` bytes of a template (size 0: trust the template's own lengths). False for
// anything malformed or truncated; `error` then says what.
bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplateInfo* out,
                         std::string* error = nullptr);
