// Reading the binary descriptors the module hands out ("Kzrl" resources without their 2-byte
// prefix): the property list, and the fields a host shows (name, key, category, directions, ...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DescriptorProperty {
    std::string vendor;  // as stored ("VLQ7", "obvK")
    std::string key;     // as stored ("dnik", "eman", ...)
    int32_t id = 0;
    size_t offset = 0;  // of the data within the descriptor
    size_t length = 0;  // of the data
};

struct DescriptorParameter {
    std::string text;  // "$$$/Quillon/Transitions/<key>/<parameter key>=<text>"
    uint32_t number = 0;
    uint32_t type = 0;
    uint32_t byte140 = 0;
    uint32_t valueSize = 0;
};

struct Descriptor {
    std::vector<uint8_t> bytes;
    int32_t version = 0;
    int32_t declaredCount = 0;
    std::vector<DescriptorProperty> properties;
    std::string problem;  // empty when the bytes parse; else what is wrong (the rest is skipped)

    // Decoded fields (empty or 0 when the property is missing).
    std::string kind;        // "SPFX" or "XFPS"
    std::string nameString;  // the whole localization string of the name
    std::string name;        // display name, the text after '='
    std::string key;         // the path segment before "/Name="
    std::string matchName;
    std::string category;
    std::string description;
    bool hasOptions = false;
    uint8_t options[16] = {};
    std::vector<DescriptorParameter> parameters;

    uint8_t DirectionMask() const { return hasOptions ? options[4] : 0; }
    uint8_t DefaultDirection() const { return hasOptions ? options[5] : 0; }
    // Bytes of settings the descriptor's parameters describe (the sum of their value sizes).
    uint32_t ParameterBytes() const;
};

// Never fails: a damaged descriptor gives what could be read and sets `problem`.
Descriptor ParseDescriptor(std::vector<uint8_t> bytes);

// The reversed form of a stored four-character code ("dnik" -> "kind").
std::string CodeOf(const std::string& stored);
// A counted string (length byte, characters) within the property's data.
std::string CountedString(const Descriptor& d, const DescriptorProperty& p);
// The text after the first '=' of a localization string ("$$$/.../Name=Band Slide").
std::string DefaultText(const std::string& keyString);
// "top", "right", ... for a single direction bit; "top+bottom" for several; "none" for 0.
std::string DirectionNames(uint8_t bits);
