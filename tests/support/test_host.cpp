/*
 * Builds the record a transition runs on and looks transitions up in the module. Each lookup first
 * makes sure that registration has run. A descriptor id is then searched in the registry list
 * itself, while a key goes through the exported requests and the name parsed from each
 * descriptor's bytes. TestRecord owns its three frames and whatever settings handle the record
 * holds at the end, and returns them through the host's function tables.
 */
#include "tests/support/test_host.h"

#include <cstring>
#include <string>

#include "contract/meta_plugin.h"
#include "module/module_state.h"
#include "tests/support/patterns.h"

// A weak reference, not a definition: it binds to the host's HostDrawProcs when the warps are
// linked into the host library and stays null before that.
DrawProcs* HostDrawProcs() __attribute__((weak));

namespace {

// Request 3 asks for the count and request 1 registers; a count above zero skips the second, so
// repeated lookups do not register again.
void EnsureRegistered() {
    uint32_t count = 0;
    QKMetaPlugin(3, &count);
    if (count != 0) return;
    uint16_t value = 0;
    QKMetaPlugin(1, &value);
}

// Gives 0 when the four bytes would pass the end, so a descriptor cut short reads as having no
// properties. memcpy allows any alignment.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The key of a descriptor, from its name property "$$$/Quillon/Transitions/<key>/Name=...".
std::string DescriptorKey(const std::vector<uint8_t>& d) {
    const uint32_t count = ReadU32(d, 4);
    // Properties start at byte 8, each with a 16-byte header: its tag at +4, its data length at
    // +12. A length of 12 puts the next one 28 bytes on.
    size_t at = 8;
    for (uint32_t i = 0; i < count && at + 16 <= d.size(); ++i) {
        const uint32_t length = ReadU32(d, at + 12);
        // The tag is "name" stored backwards. The length > 0 test keeps `length - 1` below from
        // wrapping and the count byte inside the data.
        if (std::memcmp(d.data() + at + 4, "eman", 4) == 0 && at + 16 + length <= d.size() &&
            length > 0) {
            // The text has its length in its first byte; the smaller of that and the property's
            // own remainder is taken.
            const std::string text(reinterpret_cast<const char*>(d.data() + at + 17),
                                   std::min<size_t>(d[at + 16], length - 1));
            const std::string prefix = "$$$/Quillon/Transitions/";
            const size_t end = text.find("/Name=");
            // The prefix has 24 characters, so with "/Name=" found at 34 the key is the 10 between
            // them, as in "IrisSquare".
            if (text.rfind(prefix, 0) == 0 && end != std::string::npos)
                return text.substr(prefix.size(), end - prefix.size());
            return {};
        }
        at += 16 + length;
    }
    return {};
}

}  // namespace

DrawProcs* TestDrawProcs() {
    static DrawProcs zeroed{};
    // Tests the function's address, which is null while the weak reference is unbound; the table
    // is static so that records can keep pointing at it.
    return HostDrawProcs ? HostDrawProcs() : &zeroed;
}

TestRecord::TestRecord(int32_t width, int32_t height, uint32_t format, int32_t left, int32_t top,
                       bool paint) {
    const Rect bounds{left, top, left + width, top + height};
    a = HostNewFrame(bounds, format);
    b = HostNewFrame(bounds, format);
    dest = HostNewFrame(bounds, format);
    if (paint) PaintPattern(a, 'A'), PaintPattern(b, 'B');
    rec.sourceA = a;
    rec.sourceB = b;
    rec.destination = dest;
    rec.part = 50;
    rec.total = 100;
    rec.startX = rec.endX = rec.centerX = left + width / 2;
    rec.startY = rec.endY = rec.centerY = top + height / 2;
    rec.drawProcs = TestDrawProcs();
    rec.hostFuncs = HostFunctionTables();
    rec.pixelFormat = format;
}

TestRecord::~TestRecord() {
    if (rec.settings) HostFunctionTables()->memoryFuncs->disposeHandle(rec.settings);
    // Goes by the record's own handles and not those in `rec`, so a transition that changes `rec`
    // does not alter what is disposed.
    for (TavlHand* frame : {&a, &b, &dest}) {
        if (*frame) HostFunctionTables()->offscreenFuncs->disposeOffscreen(*frame);
        *frame = nullptr;
    }
}

int32_t TestRecord::Run(TransitionEntry entry, int32_t selector) {
    return entry ? entry(0, selector, handle()) : -1;
}

void TestRecord::SetSettings(const std::vector<uint8_t>& bytes) {
    MemoryFuncs* memory = HostFunctionTables()->memoryFuncs;
    if (rec.settings) memory->disposeHandle(rec.settings);
    rec.settings = memory->newHandle(int32_t(bytes.size()));
    // The handle is null when newHandle fails, and the copy is then skipped.
    if (rec.settings && !bytes.empty()) std::memcpy(*rec.settings, bytes.data(), bytes.size());
}

TransitionEntry EntryForDescriptor(uint16_t id) {
    EnsureRegistered();
    for (const RegistryEntry& e : RegistryList())
        if (e.descriptorId == id) return e.entry;
    return nullptr;
}

std::vector<RegisteredTransition> RegisteredTransitions() {
    EnsureRegistered();
    uint32_t count = 0;
    QKMetaPlugin(3, &count);
    std::vector<RegisteredTransition> all;
    for (uint32_t i = 0; i < count; ++i) {
        EntryQuery entry{i, 0, 0, nullptr};
        DescriptorQuery q{i, nullptr, 0};
        // The null buffer makes this request 5 ask for the size alone; the second one fills the
        // bytes. An entry that fails either is left out, so a position in the result need not be
        // its registry index.
        if (QKMetaPlugin(4, &entry) != 0 || QKMetaPlugin(5, &q) != 0 || q.size <= 0) continue;
        std::vector<uint8_t> bytes(size_t(q.size));
        q.buffer = bytes.data();
        if (QKMetaPlugin(5, &q) != 0) continue;
        all.push_back({DescriptorKey(bytes), entry.entry});
    }
    return all;
}

// Asks the module for the whole list on each call and returns the first match.
TransitionEntry EntryForKey(const char* key) {
    for (const RegisteredTransition& t : RegisteredTransitions())
        if (t.key == key) return t.entry;
    return nullptr;
}
