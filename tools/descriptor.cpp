/*
 * Parses a transition's descriptor bytes into a Descriptor and offers the text helpers that go
 * with it. ParseDescriptor takes over the bytes, walks the property list and records each property
 * by offset and length, while Decode copies the known ones into named members. Damage is not
 * thrown but described in problem, and whatever was read before it stays available. Keys remain in
 * their stored, reversed spelling; CodeOf turns them round.
 */
#include "tools/descriptor.h"

#include <cstring>

namespace {

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

std::string FixedString(const std::vector<uint8_t>& b, size_t at, size_t width) {
    std::string s;
    for (size_t i = 0; i < width && b[at + i]; ++i) s.push_back(char(b[at + i]));
    return s;
}

// The part between the fixed prefix and "/Name=" is the key: after the prefix, "Wipe/Name=Wipe
// Left" gives "Wipe". Any other shape gives "".
std::string KeyOf(const std::string& nameString) {
    const std::string prefix = "$$$/Quillon/Transitions/";
    const size_t slash = nameString.find("/Name=");
    if (nameString.compare(0, prefix.size(), prefix) != 0 || slash == std::string::npos) return "";
    return nameString.substr(prefix.size(), slash - prefix.size());
}

// Unknown keys and properties too short for their layout change nothing here, though they stay in
// d.properties. A repeated name replaces the earlier one, whereas parameters add up in file order.
void Decode(Descriptor& d, const DescriptorProperty& p) {
    const auto& b = d.bytes;
    if (p.key == "dnik" && p.length >= 4) {
        d.kind = FixedString(b, p.offset, 4);
    } else if (p.key == "eman") {
        d.nameString = CountedString(d, p);
        d.name = DefaultText(d.nameString);
        d.key = KeyOf(d.nameString);
    } else if (p.key == "ANMe") {
        d.matchName = CountedString(d, p);
    } else if (p.key == "gtac") {
        d.category = DefaultText(CountedString(d, p));
    } else if (p.key == "TXET") {
        d.description = DefaultText(CountedString(d, p));
    } else if (p.key == "TPOp" && p.length >= 16) {
        d.hasOptions = true;
        std::memcpy(d.options, &b[p.offset], 16);
    } else if (p.key == "RAPa" && p.length >= 148) {
        DescriptorParameter param;
        param.text = FixedString(b, p.offset, 96);
        param.number = ReadU32(b, p.offset + 96);
        param.type = ReadU32(b, p.offset + 100);
        param.byte140 = ReadU32(b, p.offset + 140);
        param.valueSize = ReadU32(b, p.offset + 144);
        d.parameters.push_back(param);
    }
}

}  // namespace

uint32_t Descriptor::ParameterBytes() const {
    uint32_t total = 0;
    // One parameter counts for at most 1024 bytes: sizes 4 and 5000 add up to 1028.
    for (const auto& p : parameters) total += p.valueSize < 1024 ? p.valueSize : 1024;
    return total;
}

Descriptor ParseDescriptor(std::vector<uint8_t> bytes) {
    Descriptor d;
    d.bytes = std::move(bytes);
    const auto& b = d.bytes;
    if (b.size() < 8) {
        d.problem = "shorter than its 8-byte header";
        return d;
    }
    d.version = int32_t(ReadU32(b, 0));
    d.declaredCount = int32_t(ReadU32(b, 4));
    size_t at = 8;
    // A negative count skips the loop. A huge one ends soon, as each property uses at least 16
    // bytes.
    for (int32_t i = 0; i < d.declaredCount; ++i) {
        // at never passes b.size(), so this unsigned subtraction cannot wrap.
        if (b.size() - at < 16) {
            d.problem =
                "property " + std::to_string(i) + " is cut off at byte " + std::to_string(at);
            return d;
        }
        DescriptorProperty p;
        p.vendor = FixedString(b, at, 4);
        p.key = FixedString(b, at + 4, 4);
        p.id = int32_t(ReadU32(b, at + 8));
        p.length = ReadU32(b, at + 12);
        p.offset = at + 16;
        // Comparing with the bytes left avoids adding a length from the file to an offset, which
        // could overflow where size_t has 32 bits.
        if (p.length > b.size() - p.offset) {
            d.problem = "property " + std::to_string(i) + " claims " + std::to_string(p.length) +
                        " bytes past the end";
            return d;
        }
        // A first property at 8 with length 4 has its data at 24 and the next property at 28.
        at = p.offset + p.length;
        d.properties.push_back(p);
        Decode(d, p);
    }
    if (at != b.size())
        d.problem = std::to_string(b.size() - at) + " bytes follow the last property";
    return d;
}

std::string CodeOf(const std::string& stored) {
    return std::string(stored.rbegin(), stored.rend());
}

std::string CountedString(const Descriptor& d, const DescriptorProperty& p) {
    if (p.length < 1) return "";
    const size_t n = d.bytes[p.offset];
    std::string s;
    // The first byte is the count, and the property's length still limits it: a count of 9 in a
    // 6-byte property yields 5 characters.
    for (size_t i = 0; i < n && 1 + i < p.length; ++i) s.push_back(char(d.bytes[p.offset + 1 + i]));
    return s;
}

std::string DefaultText(const std::string& keyString) {
    // Splits at the first '=', so later ones stay in the text; without any, the whole string is
    // returned.
    const size_t eq = keyString.find('=');
    return eq == std::string::npos ? keyString : keyString.substr(eq + 1);
}

std::string DirectionNames(uint8_t bits) {
    static const char* const names[8] = {"top",       "right",        "bottom",      "left",
                                         "top-right", "bottom-right", "bottom-left", "top-left"};
    // Complete groups get a phrase; other masks are joined from the lowest bit up, 0x13 giving
    // "top+right+top-right".
    if (bits == 0) return "none";
    if (bits == 0xff) return "all eight";
    if (bits == 0x0f) return "the four edges";
    if (bits == 0xf0) return "the four corners";
    std::string s;
    for (int i = 0; i < 8; ++i) {
        if (!(bits & (1 << i))) continue;
        if (!s.empty()) s += "+";
        s += names[i];
    }
    return s;
}
