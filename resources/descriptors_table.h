// The readable table of the 72 transition descriptors (descriptors.tsv), parsed into rows. The
// resource compiler builds the "Kzrl" resources from it; the tests read it to check what the
// module hands out.
#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

struct DescriptorParameter {
    std::string key;   // path segment of the parameter string
    std::string text;  // default English text after "="
    uint32_t type = 0;
    uint32_t valueSize = 0;
    uint32_t byte140 = 0;
};

struct DescriptorRow {
    uint16_t id = 0;
    std::string key;
    std::string name;
    std::string matchName;
    std::string category;               // the text; its key is the text without spaces
    char form = 'A';                    // 'A' or 'B'
    std::array<uint8_t, 12> options{};  // option bytes 4-15
    uint16_t listFlags = 0;             // parameter list header flags
    bool parametersEarly = false;       // list stored before the description (Band Slide)
    std::vector<DescriptorParameter> parameters;
    std::string description;
};

namespace descriptor_table_detail {

inline std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(sep, start);
        parts.push_back(s.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

inline uint32_t Number(const std::string& s, int base, uint32_t max, const std::string& where) {
    size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(s, &used, base);
    } catch (const std::exception&) {
        used = 0;
    }
    if (s.empty() || used != s.size() || v > max)
        throw std::runtime_error(where + ": bad number \"" + s + "\"");
    return uint32_t(v);
}

}  // namespace descriptor_table_detail

// The category key: "3D Motion" -> "3DMotion", "Special Effect" -> "SpecialEffect".
inline std::string CategoryKey(const std::string& text) {
    std::string key;
    for (char c : text)
        if (c != ' ') key += c;
    return key;
}

// Parses the table; '#' lines are comments. Throws std::runtime_error naming the line at fault.
inline std::vector<DescriptorRow> ParseDescriptorTable(std::istream& in) {
    using namespace descriptor_table_detail;
    std::vector<DescriptorRow> rows;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "descriptors.tsv:" + std::to_string(lineNo);
        const std::vector<std::string> cell = Split(line, '\t');
        if (cell.size() != 11)
            throw std::runtime_error(where + ": expected 11 TAB-separated columns, found " +
                                     std::to_string(cell.size()));
        DescriptorRow row;
        row.id = uint16_t(Number(cell[0], 10, 0xffff, where));
        row.key = cell[1];
        row.name = cell[2];
        row.matchName = cell[3];
        row.category = cell[4];
        if (cell[5] != "A" && cell[5] != "B") throw std::runtime_error(where + ": form is A or B");
        row.form = cell[5][0];
        const std::vector<std::string> bytes = Split(cell[6], ' ');
        if (bytes.size() != row.options.size())
            throw std::runtime_error(where + ": expected 12 option bytes");
        for (size_t i = 0; i < bytes.size(); ++i)
            row.options[i] = uint8_t(Number(bytes[i], 16, 0xff, where));
        const bool hasList = cell[9] != "-";
        if ((cell[7] == "-") == hasList || (cell[8] == "-") == hasList)
            throw std::runtime_error(where +
                                     ": flags and place are given exactly when there are "
                                     "parameters");
        if (hasList) {
            row.listFlags = uint16_t(Number(cell[7], 16, 0xffff, where));
            if (cell[8] != "last" && cell[8] != "early")
                throw std::runtime_error(where + ": place is last or early");
            row.parametersEarly = cell[8] == "early";
            for (const std::string& p : Split(cell[9], ';')) {
                const size_t eq = p.find('=');
                const std::vector<std::string> f =
                    Split(eq == std::string::npos ? std::string() : p.substr(eq + 1), ',');
                if (eq == std::string::npos || f.size() != 4)
                    throw std::runtime_error(where + ": parameter is key=text,type,size,byte140");
                DescriptorParameter param;
                param.key = p.substr(0, eq);
                param.text = f[0];
                param.type = Number(f[1], 10, 0xffffffff, where);
                param.valueSize = Number(f[2], 10, 0xffffffff, where);
                param.byte140 = Number(f[3], 10, 0xffffffff, where);
                row.parameters.push_back(param);
            }
        }
        row.description = cell[10];
        rows.push_back(std::move(row));
    }
    return rows;
}
