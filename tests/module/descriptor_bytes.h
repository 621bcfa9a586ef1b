// Helpers shared by the module tests: byte listings written by hand, and a decoder of the
// descriptor bytes QKMetaPlugin hands out.
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// Bytes from a listing of hex pairs, quoted text and repeats: R"(01 00 "VLQ7" 00*33)".
inline std::vector<uint8_t> Listing(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\t') {
            ++i;
        } else if (c == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) throw std::invalid_argument("unclosed quote");
            out.insert(out.end(), text.begin() + long(i) + 1, text.begin() + long(end));
            i = end + 1;
        } else if (c == '*') {
            size_t used = 0;
            const int times = std::stoi(text.substr(i + 1), &used);
            if (out.empty() || times < 1) throw std::invalid_argument("bad repeat");
            out.insert(out.end(), size_t(times - 1), out.back());
            i += 1 + used;
        } else {
            out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

struct DecodedProperty {
    std::string vendor;  // as stored ("VLQ7", "obvK")
    std::string key;     // as stored ("dnik", "eman", ...)
    uint32_t id = 0;
    std::vector<uint8_t> data;
};

inline uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    if (at + 4 > b.size()) throw std::out_of_range("read past the end");
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);  // little-endian on every target we build
    return v;
}

// The descriptor as the host receives it: format version, property count, properties.
struct DecodedDescriptor {
    uint32_t version = 0;
    std::vector<DecodedProperty> properties;
};

inline DecodedDescriptor DecodeDescriptor(const std::vector<uint8_t>& b) {
    DecodedDescriptor d;
    d.version = ReadU32(b, 0);
    const uint32_t count = ReadU32(b, 4);
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 16 > b.size()) throw std::out_of_range("property header past the end");
        DecodedProperty p;
        p.vendor.assign(b.begin() + long(at), b.begin() + long(at) + 4);
        p.key.assign(b.begin() + long(at) + 4, b.begin() + long(at) + 8);
        p.id = ReadU32(b, at + 8);
        const uint32_t length = ReadU32(b, at + 12);
        if (at + 16 + length > b.size()) throw std::out_of_range("property data past the end");
        p.data.assign(b.begin() + long(at) + 16, b.begin() + long(at + 16 + length));
        d.properties.push_back(std::move(p));
        at += 16 + length;
    }
    if (at != b.size()) throw std::length_error("bytes after the last property");
    return d;
}

// A counted string: length byte, text, then 1 to 4 zero bytes up to a multiple of 4. Throws when
// the data is not exactly that.
inline std::string CountedText(const std::vector<uint8_t>& data) {
    if (data.empty()) throw std::length_error("empty counted string");
    const size_t n = data[0];
    if (data.size() != (n + 5) / 4 * 4) throw std::length_error("counted string padded wrongly");
    for (size_t i = 1 + n; i < data.size(); ++i)
        if (data[i] != 0) throw std::length_error("counted string padding not zero");
    return std::string(data.begin() + 1, data.begin() + 1 + long(n));
}

// A fixed field: the text up to the first zero; every byte after it must be zero.
inline std::string FixedText(const std::vector<uint8_t>& data, size_t at, size_t width) {
    std::string s;
    size_t i = at;
    for (; i < at + width && data.at(i) != 0; ++i) s += char(data[i]);
    for (; i < at + width; ++i)
        if (data.at(i) != 0) throw std::length_error("fixed field padding not zero");
    return s;
}
