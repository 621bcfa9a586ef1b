// Writes one editor transition descriptor per plug-in (OUTDIR/tx_<key>.xml): the XML an editor of
// the Kdenlive kind builds its transition panel from, with progress animated from 0 at the start
// to 1 at the end and every other parameter with its range and default.
//   frei0r_descriptors OUTDIR
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "frei0r/plugin_type.h"
#include "frei0r/settings_fields.h"

namespace {

using frei0r_adapter::Parameter;
using frei0r_adapter::PluginType;
using frei0r_adapter::Role;

// Integer fields with at most this many values are offered as a list of their values.
constexpr int64_t kLongestList = 64;

// Works one character at a time into a new string, so the ampersands it adds are not escaped
// again: a<b becomes a&lt;b. Double quotes are covered because the results also go inside
// double-quoted attributes; an apostrophe can stay as it is there.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Six significant digits, without trailing zeros: 0.5 gives 0.5 and 1/3 gives 0.333333. The
// program does not call setlocale, so the decimal separator stays a point.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The normalised values of a list of n entries and the names shown for them.
struct ListEntries {
    std::string values, names;
    // Both strings must grow together, because position k in one belongs to position k in the
    // other. Two calls with 0 "Left" and 1 "Right" give "0;1" and "Left,Right". Names are kept raw
    // here and escaped in WriteList.
    void Add(double value, const std::string& name) {
        values.append(values.empty() ? "" : ";").append(Number(value));
        names.append(names.empty() ? "" : ",").append(name);
    }
};

// The default goes through the same Number call as the entries, so a default equal to an entry is
// printed with the same text as that entry. The values need no escaping, being numbers joined by
// semicolons.
void WriteList(std::ostream& out, const Parameter& p, const ListEntries& list, double defaultValue,
               const std::string& label) {
    out << "    <parameter type=\"list\" name=\"" << Escaped(p.name) << "\" default=\""
        << Number(defaultValue) << "\" paramlist=\"" << list.values << "\">\n"
        << "        <paramlistdisplay>" << Escaped(list.names) << "</paramlistdisplay>\n"
        << "        <name>" << Escaped(label) << "</name>\n"
        << "        <comment>" << Escaped(p.explanation) << "</comment>\n"
        << "    </parameter>\n";
}

// A number shown from 0 to `range` that reaches the plug-in divided by `range` (0..1).
void WriteConstant(std::ostream& out, const Parameter& p, int64_t range, const std::string& label,
                   const char* type = "constant") {
    // A point's default of 0.5 with a range of 1000 is written as 500, and dividing by the factor
    // gives 0.5 back.
    out << "    <parameter type=\"" << type << "\" name=\"" << Escaped(p.name) << "\" default=\""
        << (p.role == Role::kProgress ? "0=0;%out=1" : Number(std::round(p.defaultValue * range)))
        << "\" min=\"0\" max=\"" << range << "\" factor=\"" << range << "\">\n"
        << "        <name>" << Escaped(label) << "</name>\n"
        << "        <comment>" << Escaped(p.explanation) << "</comment>\n"
        << "    </parameter>\n";
}

// Parameters without a settings field take the part of their explanation before the first colon:
// "Start point x: 0 the left edge .." is labelled "Start point x". With no colon the parameter's
// name is used.
std::string Label(const Parameter& p) {
    if (p.field) return p.field->label;
    const size_t colon = p.explanation.find(':');
    return colon == std::string::npos ? p.name : p.explanation.substr(0, colon);
}

// The order of the tests matters: progress and direction have no settings field either, so they
// must be handled before a missing field can be taken to mean a point.
void WriteParameter(std::ostream& out, const PluginType& type, const Parameter& p) {
    const std::string label = Label(p);
    if (p.role == Role::kProgress) return WriteConstant(out, p, 1000, label, "animated");
    if (p.role == Role::kDirection) {
        ListEntries list;
        const size_t n = type.directions.size();
        // Entries are spread evenly over 0..1, matching how PluginInstance::Set turns a value back
        // into an index. With four directions the third is written as 0.666667; times 3 that
        // rounds to 2, its index. A single entry gets 0, which avoids a division by zero.
        for (size_t i = 0; i < n; ++i)
            list.Add(n > 1 ? double(i) / double(n - 1) : 0.0, type.directions[i].name);
        return WriteList(out, p, list, p.defaultValue, label);
    }
    if (!p.field) return WriteConstant(out, p, 1000, label);  // the points
    const fields::Field& f = *p.field;
    switch (f.type) {
        case fields::Type::Boolean:
            out << "    <parameter type=\"bool\" name=\"" << Escaped(p.name) << "\" default=\""
                << (f.defaultValue ? 1 : 0) << "\">\n"
                << "        <name>" << Escaped(label) << "</name>\n    </parameter>\n";
            return;
        case fields::Type::Colour: {
            char colour[16];
            // The mask limits the number to six hex digits, and the final ff is the alpha byte:
            // 0x00ff8000 becomes 0xff8000ff. That is ten characters, well within the buffer.
            std::snprintf(colour, sizeof colour, "0x%06xff", unsigned(f.defaultValue) & 0xffffffu);
            out << "    <parameter type=\"color\" name=\"" << Escaped(p.name) << "\" default=\""
                << colour << "\">\n"
                << "        <name>" << Escaped(label) << "</name>\n    </parameter>\n";
            return;
        }
        case fields::Type::FilePath:
            out << "    <parameter type=\"url\" name=\"" << Escaped(p.name) << "\" default=\""
                << Escaped(f.defaultText) << "\" filter=\"Pictures (*.png *.jpg *.jpeg *.bmp)\">\n"
                << "        <name>" << Escaped(label) << "</name>\n"
                << "        <comment>" << Escaped(p.explanation) << "</comment>\n"
                << "    </parameter>\n";
            return;
        case fields::Type::Choice: {
            ListEntries list;
            const size_t n = f.choices.size();
            // Choices are placed by their position in the table, not by their stored value: three
            // of them get 0, 0.5 and 1.
            for (size_t i = 0; i < n; ++i)
                list.Add(n > 1 ? double(i) / double(n - 1) : 0.0, f.choices[i].name);
            return WriteList(out, p, list, p.defaultValue, label);
        }
        case fields::Type::Integer: {
            // Widened before subtracting, since the span between two 32-bit limits may not fit in
            // 32 bits.
            const int64_t range = int64_t(f.max) - f.min;
            // The range is one less than the number of values, hence the strict comparison: 1..64
            // has range 63 and becomes a list of 64 entries, while 0..64 has range 64 and is
            // written as a number.
            if (range > 0 && range < kLongestList) {
                ListEntries list;
                // The counter is 64-bit so that the loop still ends when the maximum is the
                // largest int32_t.
                for (int64_t v = f.min; v <= f.max; ++v)
                    list.Add(frei0r_adapter::NormalisedValue(f, int32_t(v)), std::to_string(v));
                return WriteList(out, p, list, p.defaultValue, label);
            }
            // Shown from 0: the field's value is the shown one plus its minimum.
            return WriteConstant(out, p, range > 0 ? range : 1,
                                 f.min ? label + " (+" + std::to_string(f.min) + ")" : label);
        }
    }
}

std::string Descriptor(const PluginType& type) {
    const std::string tag = std::string("frei0r.").append(frei0r_adapter::PluginName(type.key));
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE kpartgui>\n"
        << "<transition tag=\"" << tag << "\" id=\"" << tag << "\" type=\"videotransition\">\n"
        << "    <name>" << Escaped(type.displayName) << "</name>\n"
        << "    <description>" << Escaped(type.description) << "</description>\n"
        << "    <author>" << Escaped(type.author) << "</author>\n";
    // Written in the order of the type's parameter list, so progress comes first.
    for (const Parameter& p : type.parameters) WriteParameter(out, type, p);
    out << "</transition>\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: frei0r_descriptors OUTDIR\n");
        return 2;
    }
    std::string why;
    const auto types = frei0r_adapter::AllPluginTypes(&why);
    // An empty reason here means that the module did load but registered no usable transition.
    if (types.empty()) {
        std::fprintf(stderr, "frei0r_descriptors: %s\n",
                     why.empty() ? "no transitions" : why.c_str());
        return 2;
    }
    for (const PluginType* type : types) {
        const std::string path =
            std::string(argv[1]) + "/" + frei0r_adapter::PluginName(type->key) + ".xml";
        // The text goes to a temporary name first and is renamed once complete, so a failed write
        // leaves an existing descriptor untouched.
        const std::string tmp = path + ".tmp";
        {
            std::ofstream file(tmp, std::ios::binary);
            file << Descriptor(*type);
            // This one test also covers a failed open, for instance when OUTDIR does not exist:
            // the stream is then already in a failed state and stays so through the write and the
            // flush. The enclosing block closes the file before the rename.
            if (!file.flush()) {
                std::fprintf(stderr, "frei0r_descriptors: cannot write %s\n", tmp.c_str());
                return 2;
            }
        }
        // On POSIX systems this replaces an existing file in one step. Descriptors written earlier
        // in the loop stay in place if a later one fails.
        if (std::rename(tmp.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "frei0r_descriptors: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}
