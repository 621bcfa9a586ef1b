// transitions describe NAME [--hex]: a transition's descriptor, raw or decoded.
#include <cstdio>
#include <string>
#include <vector>

#include "fields/fields.h"
#include "tools/cli.h"
#include "tools/module_host.h"

namespace {

// Little-endian and without a bounds check: callers first make sure that the property is long
// enough.
uint32_t U32(const Descriptor& d, size_t at) {
    return uint32_t(d.bytes[at]) | uint32_t(d.bytes[at + 1]) << 8 |
           uint32_t(d.bytes[at + 2]) << 16 | uint32_t(d.bytes[at + 3]) << 24;
}
uint32_t U16(const Descriptor& d, size_t at) {
    return uint32_t(d.bytes[at]) | uint32_t(d.bytes[at + 1]) << 8;
}

std::string HexBytes(const Descriptor& d, size_t at, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += cli::ToHex(&d.bytes[at + i], 1);
    }
    return s;
}

// Text in a field of fixed width ends at the first zero byte or at the width, so a completely
// filled field needs no terminator.
std::string Fixed(const Descriptor& d, size_t at, size_t width) {
    std::string s;
    for (size_t i = 0; i < width && d.bytes[at + i]; ++i) s.push_back(char(d.bytes[at + i]));
    return s;
}

// Shows the raw bits beside the words, for example "0x05 (top+bottom)".
std::string Direction(uint8_t bits) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", bits);
    return std::string(hex) + " (" + DirectionNames(bits) + ")";
}

// What one property holds, in words.
std::string Meaning(const Descriptor& d, const DescriptorProperty& p) {
    // Keys are stored backwards, so "dnik" is compared here as "kind". Each branch that reads
    // fixed offsets first tests the length; a property too short for its layout falls through to
    // the plain byte dump at the end. Reading offset to offset + length is in range, because
    // ParseDescriptor keeps a property only if it fits the bytes.
    const std::string code = CodeOf(p.key);
    const size_t at = p.offset, n = p.length;
    if (code == "kind" && n >= 4) {
        const std::string kind = Fixed(d, at, 4);
        return "kind \"" + kind + "\"" +
               (kind == "SPFX"   ? " (form A)"
                : kind == "XFPS" ? " (form B)"
                                 : "");
    }
    if (code == "name") return "name \"" + CountedString(d, p) + "\"";
    if (code == "eMNA") return "match name \"" + CountedString(d, p) + "\"";
    if (code == "catg") return "category \"" + CountedString(d, p) + "\"";
    if (code == "TEXT") return "description \"" + CountedString(d, p) + "\"";
    if (code == "wx86") return "entry point \"" + Fixed(d, at, n) + "\"";
    if ((code == "ePVR" || code == "eSVR" || code == "eVER") && n >= 4)
        return "version bytes " + HexBytes(d, at, 4);
    // The 16 bytes split into 4, one for the directions, one for the default direction and the 10
    // that follow.
    if (code == "pOPT" && n >= 16)
        return "options: " + HexBytes(d, at, 4) + "; directions " + Direction(d.bytes[at + 4]) +
               "; default direction " + Direction(d.bytes[at + 5]) + "; host bytes " +
               HexBytes(d, at + 6, 10);
    // 68 is the end of the last part read, a 48-byte name at offset 20. The flags are a
    // little-endian pair printed high byte first: bytes 34 12 show as 0x1234.
    if (code == "aFLT" && n >= 68)
        return "parameter list: " + std::to_string(U32(d, at)) + " " +
               std::to_string(U32(d, at + 4)) + " " + std::to_string(U32(d, at + 8)) +
               ", flags 0x" + cli::ToHex(&d.bytes[at + 13], 1) + cli::ToHex(&d.bytes[at + 12], 1) +
               ", " + std::to_string(U16(d, at + 14)) + ", " + std::to_string(U32(d, at + 16)) +
               " parameters, match name \"" + Fixed(d, at + 20, 48) + "\"";
    // 148 covers the 4-byte value size at offset 144, the last thing read.
    if (code == "aPAR" && n >= 148)
        return "parameter " + std::to_string(U32(d, at + 96)) + " \"" + Fixed(d, at, 96) +
               "\", type " + std::to_string(U32(d, at + 100)) + ", value size " +
               std::to_string(U32(d, at + 144)) +
               ", byte 140 = " + std::to_string(U32(d, at + 140));
    // Long data is cut to its first 32 bytes, and " ..." appears from 33 on.
    return "data " + HexBytes(d, at, n < 32 ? n : 32) + (n > 32 ? " ..." : "");
}

// Every direction bit offered, by the names --direction takes.
std::string OfferedDirections(uint8_t mask) {
    std::string names;
    // Naming one bit at a time avoids the group names of DirectionNames: 0x0f lists "top, right,
    // bottom, left" instead of "the four edges".
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1 << bit)) {
            if (!names.empty()) names.append(", ");
            names.append(DirectionNames(uint8_t(1 << bit)));
        }
    return names.empty() ? "none (the transition ignores --direction)" : names;
}

// The named settings, as --set takes them.
void PrintFields(const TransitionInfo& t) {
    const Descriptor& d = t.descriptor;
    std::printf("  offers        %s; default %s\n", OfferedDirections(d.DirectionMask()).c_str(),
                DirectionNames(d.DefaultDirection()).c_str());
    if (fields::IsStaticMap(t.descriptorId))
        std::printf(
            "  progress      none: a static per-pixel map of A and B, the same at every "
            "part\n");
    // Settings come from the fields table looked up by descriptor id, not from the descriptor's
    // own parameters. Without a table the listing stops after "none".
    const fields::Table* table = fields::FindTable(t.descriptorId);
    if (!table) {
        std::printf("  fields        none\n");
        return;
    }
    std::printf("fields (%u-byte block; --set NAME=VALUE):\n", unsigned(table->blockSize));
    // Defaults are read back out of a complete default block, so each one goes through the same
    // offsets and bit positions as the field it belongs to.
    const std::vector<uint8_t> defaults = fields::DefaultBlock(*table);
    for (const fields::Field& f : table->fields) {
        const std::string range = fields::RangeText(f);
        std::string value = fields::ValueText(f, defaults);
        if (f.type == fields::Type::FilePath && value.empty()) value = "(none)";
        // Both ends are inclusive: offset 4 with size 4 is "bytes 4..7".
        std::string where =
            "bytes " + std::to_string(f.offset) + ".." + std::to_string(f.offset + f.size - 1);
        // A bitCount of zero means that the field fills its bytes. Otherwise shift 3 and count 2
        // in the byte at 8 read "bits 3..4 of bytes 8..8".
        if (f.bitCount)
            where = "bits " + std::to_string(f.bitShift) + ".." +
                    std::to_string(f.bitShift + f.bitCount - 1) + " of " + where;
        std::printf("  %-16s %-9s %s; default %s  (\"%s\", %s)\n", f.name, fields::TypeName(f.type),
                    range.c_str(), value.c_str(), f.label, where.c_str());
    }
}

constexpr const char* kUsage =
    "transitions describe NAME [--hex]   (NAME: display name, key, match name or descriptor id)";

std::string DescribeHelp() {
    return std::string(kUsage) +
           "\n  What the module says of a transition: names, category, the directions it offers,"
           "\n  its pixel formats, whether it changes with progress, its named settings (name, "
           "type,\n  range, default as the dialog shows it) and every descriptor property "
           "decoded.\n"
           "  --hex                  the descriptor's bytes in hex instead\n";
}

// Takes one name and an optional --hex in either order. A lone "-" counts as a name, since only
// longer arguments starting with a dash are treated as options.
int RunDescribe(const cli::Args& args) {
    bool hex = false;
    std::string name;
    cli::ArgReader reader(args, "describe");
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        if (arg == "--hex")
            hex = true;
        else if (arg.size() > 1 && arg[0] == '-')
            reader.Unknown(arg);
        else if (!name.empty())
            throw cli::Error("describe: more than one transition named");
        else
            name = arg;
    }
    if (name.empty()) throw cli::Error("describe: no transition named");
    // Declared before t and d so that it is destroyed after them; both are references and may
    // point into it.
    LoadedModule module;
    const TransitionInfo& t = module.Find(name);
    const Descriptor& d = t.descriptor;
    // Tested before either kind of output, so --hex also fails here instead of printing an empty
    // line.
    if (t.descriptorResult != 0)
        throw cli::Error("describe: the module gave no descriptor for position " +
                         std::to_string(t.position) + " (" + std::to_string(t.descriptorResult) +
                         ")");
    // Prints the bytes as they are, decoded or not, which makes it usable on a damaged descriptor
    // too.
    if (hex) {
        std::printf("%s\n", cli::ToHex(d.bytes.data(), d.bytes.size()).c_str());
        return cli::kExitOk;
    }
    std::printf("%s\n", d.name.c_str());
    std::printf("  position      %u (registered with index %u, kind %u)\n", t.position,
                t.entryIndex, t.kind);
    std::printf("  descriptor    %u, %zu bytes\n", unsigned(t.descriptorId), d.bytes.size());
    std::printf("  key           %s\n", d.key.c_str());
    std::printf("  match name    %s\n", d.matchName.c_str());
    std::printf("  category      %s\n", d.category.c_str());
    std::printf("  description   %s\n", d.description.c_str());
    std::printf("  directions    %s, default %s\n", Direction(d.DirectionMask()).c_str(),
                Direction(d.DefaultDirection()).c_str());
    std::string formats;
    // Each format brings its own leading space, which is why the line below has none after
    // "formats".
    for (uint32_t f : QueryPixelFormats(t)) formats.append(" ").append(cli::FourCCText(f));
    std::printf("  pixel formats%s\n", formats.empty() ? " (no list)" : formats.c_str());
    // The joined string is a temporary, but it lives until printf returns, so passing its c_str()
    // is valid.
    std::printf("  settings      %s\n",
                d.parameters.empty()
                    ? "no parameters"
                    : (std::to_string(d.parameters.size()) +
                       (d.parameters.size() == 1 ? " parameter, " : " parameters, ") +
                       std::to_string(d.ParameterBytes()) + " bytes")
                          .c_str());
    PrintFields(t);
    // The declared count comes from the header. It can exceed the rows below, because parsing
    // stops at the first property that does not fit; the "damaged" line then tells where.
    std::printf("properties (format version %d, %d declared):\n", d.version, d.declaredCount);
    for (size_t i = 0; i < d.properties.size(); ++i) {
        const DescriptorProperty& p = d.properties[i];
        // The key is shown as stored, for example "eman", while Meaning explains it under its
        // reversed spelling.
        std::printf("  %2zu  %s %s  id %d  %3zu bytes  %s\n", i, p.vendor.c_str(), p.key.c_str(),
                    p.id, p.length, Meaning(d, p).c_str());
    }
    if (!d.problem.empty()) std::printf("  damaged: %s\n", d.problem.c_str());
    return cli::kExitOk;
}

// Carries RunDescribe and its help to the command line by being constructed at namespace scope; no
// code here calls them by name.
const cli::RegisterCommand kRegister{{"describe", RunDescribe, kUsage, DescribeHelp}};

}  // namespace
