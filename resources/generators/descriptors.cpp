// Compiles descriptors.tsv into the 72 descriptor resources of type "Kzrl": a 2-byte prefix (1),
// the format version (0), the property count, then the properties back to back.
#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "descriptors_table.h"
#include "resgen.h"

namespace {

const std::string kTextPrefix = "$$$/Quillon/Transitions/";

// Vendor and key codes are given as they are stored (their characters reversed).
void PutCode(std::vector<uint8_t>& b, const char (&stored)[5]) {
    b.insert(b.end(), stored, stored + 4);
}

// One length byte, the characters, then 1 to 4 zero bytes up to a multiple of 4.
std::vector<uint8_t> CountedString(const std::string& s) {
    if (s.size() > 255) throw std::runtime_error("counted string longer than 255: " + s);
    std::vector<uint8_t> b((s.size() + 5) / 4 * 4, 0);
    b[0] = uint8_t(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

// The characters, then zero bytes up to the field's width.
void PutFixed(std::vector<uint8_t>& b, const std::string& s, size_t width) {
    if (s.size() > width) throw std::runtime_error("text does not fit its field: " + s);
    b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), width - s.size(), 0);
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> list) {
    return list;
}

struct Properties {
    std::vector<uint8_t> bytes;
    uint32_t count = 0;

    void Add(const char (&vendor)[5], const char (&key)[5], uint32_t id,
             const std::vector<uint8_t>& data) {
        if (data.size() % 4 != 0) throw std::runtime_error("property data not a multiple of 4");
        PutCode(bytes, vendor);
        PutCode(bytes, key);
        PutU32(bytes, id);
        PutU32(bytes, uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        ++count;
    }
};

// The parameter list header ("TLFa", 68 bytes) and one "RAPa" property (164 bytes) per parameter.
void AddParameterList(Properties& props, const DescriptorRow& row) {
    std::vector<uint8_t> header;
    PutU32(header, 1);
    PutU32(header, 2);
    PutU32(header, 0);
    PutU16(header, row.listFlags);
    PutU16(header, 1);
    PutU32(header, uint32_t(row.parameters.size()));
    PutFixed(header, row.matchName, 48);
    props.Add("VLQ7", "TLFa", 0, header);

    for (uint32_t i = 0; i < row.parameters.size(); ++i) {
        const DescriptorParameter& p = row.parameters[i];
        std::vector<uint8_t> data;
        PutFixed(data, kTextPrefix + row.key + "/" + p.key + "=" + p.text, 96);
        PutU32(data, i + 1);
        PutU32(data, p.type);
        data.insert(data.end(), 36, 0);
        PutU32(data, p.byte140);
        PutU32(data, p.valueSize);
        data.insert(data.end(), 16, 0);
        props.Add("VLQ7", "RAPa", i, data);
    }
}

std::vector<uint8_t> Descriptor(const DescriptorRow& row) {
    const bool formB = row.form == 'B';
    Properties props;
    props.Add("VLQ7", "dnik", 0, formB ? Bytes({'X', 'F', 'P', 'S'}) : Bytes({'S', 'P', 'F', 'X'}));
    props.Add("VLQ7", "eman", 0, CountedString(kTextPrefix + row.key + "/Name=" + row.name));
    props.Add("VLQ7", "ANMe", 0, CountedString(row.matchName));
    props.Add(
        "VLQ7", "gtac", 0,
        CountedString(kTextPrefix + "Category/" + CategoryKey(row.category) + "=" + row.category));
    if (formB)
        props.Add("VLQ7", "68xw", 0, Bytes({'x', 'E', 'f', 'f', 'e', 'c', 't', 0, 0, 0, 0, 0}));
    props.Add("VLQ7", "RVPe", 0, Bytes({0x02, 0x00, 0x03, 0x00}));
    props.Add("VLQ7", "RVSe", 0, Bytes({0x03, 0x00, 0x00, 0x00}));
    props.Add("VLQ7", "REVe", 0,
              formB ? Bytes({0x00, 0x00, 0x30, 0x00}) : Bytes({0x00, 0x06, 0x30, 0x00}));
    const bool hasList = !row.parameters.empty();
    if (hasList && row.parametersEarly) AddParameterList(props, row);
    props.Add("obvK", "TXET", 0,
              CountedString(kTextPrefix + row.key + "/Description=" + row.description));
    std::vector<uint8_t> options;
    PutU32(options, 1);
    options.insert(options.end(), row.options.begin(), row.options.end());
    props.Add("obvK", "TPOp", 0, options);
    if (hasList && !row.parametersEarly) AddParameterList(props, row);

    std::vector<uint8_t> bytes;
    PutU16(bytes, 1);  // the prefix, not handed to the host
    PutU32(bytes, 0);  // format version
    PutU32(bytes, props.count);
    bytes.insert(bytes.end(), props.bytes.begin(), props.bytes.end());
    return bytes;
}

void GenerateDescriptors(ResourceContext& context) {
    const std::string path = context.sourceDir + "/descriptors.tsv";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::set<uint16_t> ids;
    for (const DescriptorRow& row : ParseDescriptorTable(in)) {
        if (!ids.insert(row.id).second)
            throw std::runtime_error("descriptor " + std::to_string(row.id) + " listed twice");
        GeneratedResource r;
        r.typeName = u"Kzrl";
        r.id = row.id;
        r.language = row.form == 'B' ? 1033 : 0;  // form B under US English, form A neutral
        r.data = Descriptor(row);
        context.Add(std::move(r));
    }
}

const RegisterGenerator reg("descriptors", GenerateDescriptors);

}  // namespace
