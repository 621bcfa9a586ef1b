// The "LOOKUP" tables of the module, computed from their rules (gray weights, angle tables, star
// tables) or read from lookup/band_orders.txt, and the named "TEXT" resource "KCHANNELMAPTEXTID",
// read from text/KCHANNELMAPTEXTID.txt.
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "resgen.h"

namespace {

// Deliberately not full-precision pi: the angle tables are defined with this constant, which makes
// sin(90 degrees) come out one short of 32000 and cos(180 degrees) at -31999.
constexpr double kPi = 3.1415926;

void AddLookup(ResourceContext& context, uint16_t id, std::vector<uint8_t> data) {
    GeneratedResource r;
    r.typeName = u"LOOKUP";
    r.id = id;
    r.data = std::move(data);
    context.Add(std::move(r));
}

// entry i = floor(i * 299 / 1000), 256 + i: 587, 512 + i: 114, one byte each.
std::vector<uint8_t> GrayTable() {
    std::vector<uint8_t> b;
    for (uint32_t weight : {299u, 587u, 114u})
        for (uint32_t i = 0; i < 256; ++i) PutU8(b, i * weight / 1000);
    return b;
}

// count signed 16-bit values trunc(32000 * f(k * degreesPerEntry * pi / 180)).
std::vector<uint8_t> AngleTable(double (*f)(double), int count, int degreesPerEntry) {
    std::vector<uint8_t> b;
    for (int k = 0; k < count; ++k) {
        const double value = 32000.0 * f(double(k * degreesPerEntry) * kPi / 180.0);
        PutU16(b, uint32_t(int32_t(value)));  // truncation toward zero
    }
    return b;
}

double Sine(double a) {
    return std::sin(a);
}
double Cosine(double a) {
    return std::cos(a);
}

std::string ReadSource(const ResourceContext& context, const std::string& relative) {
    const std::string path = context.sourceDir + "/" + relative;
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
}

// Lines "ID: v0 v1 ..."; '#' starts a comment line. Each table must be a permutation.
void AddBandOrders(ResourceContext& context) {
    std::istringstream lines(ReadSource(context, "lookup/band_orders.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error("band_orders.txt: no id: " + line);
        const int id = std::stoi(line.substr(0, colon));
        std::istringstream values(line.substr(colon + 1));
        std::vector<int> entries;
        for (int v; values >> v;) entries.push_back(v);
        std::vector<bool> seen(entries.size(), false);
        for (int v : entries) {
            if (v < 0 || size_t(v) >= entries.size() || seen[size_t(v)])
                throw std::runtime_error("band order " + std::to_string(id) +
                                         " is not a permutation");
            seen[size_t(v)] = true;
        }
        std::vector<uint8_t> b;
        for (int v : entries) PutU16(b, uint32_t(v));
        AddLookup(context, uint16_t(id), std::move(b));
    }
}

void Generate(ResourceContext& context) {
    // The same gray table under each user's own id.
    for (uint16_t id : {2150, 2880, 2950, 3750}) AddLookup(context, id, GrayTable());
    // Angle tables of two whole turns, one entry per degree, byte-identical between users.
    for (uint16_t id : {2350, 3050, 3850}) AddLookup(context, id, AngleTable(Sine, 720, 1));
    for (uint16_t id : {2351, 3051, 3851}) AddLookup(context, id, AngleTable(Cosine, 720, 1));
    // Ten-point star: every 36 degrees.
    AddLookup(context, 2850, AngleTable(Sine, 10, 36));
    AddLookup(context, 2851, AngleTable(Cosine, 10, 36));
    AddBandOrders(context);

    // The channel source keys; the module does not read this resource.
    const std::string text = ReadSource(context, "text/KCHANNELMAPTEXTID.txt");
    GeneratedResource r;
    r.typeName = u"TEXT";
    r.name = u"KCHANNELMAPTEXTID";
    r.data.assign(text.begin(), text.end());
    context.Add(std::move(r));
}

RegisterGenerator reg("lookup_tables", Generate);

}  // namespace
