// A record filled the way a real host fills it, and the transitions' entry functions found
// through the module's own export.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "contract/record.h"
#include "host/host_api.h"

// Frames A and B patterned with tags 'A' and 'B' (see patterns.h), a zero destination, all in
// `format` with the bounds (left, top, left + width, top + height); part 50 of 100; start, end and
// centre at the frame centre (left + width / 2, top + height / 2); direction 0; the host's function
// tables and drawing callbacks. The destructor disposes the frames and the settings handle
// (whether SetSettings or a setup call made it). With `paint` false A and B stay as the host made
// them, for a caller that fills them its own (quicker) way.
struct TestRecord {
    TestRecord(int32_t width, int32_t height, uint32_t format = FourCC("bgra"), int32_t left = 0,
               int32_t top = 0, bool paint = true);
    ~TestRecord();
    TestRecord(const TestRecord&) = delete;
    TestRecord& operator=(const TestRecord&) = delete;

    TransitionRecord rec{};
    TavlHand a = nullptr, b = nullptr, dest = nullptr;

    RecordHandle handle() { return &recPointer_; }
    int32_t Run(TransitionEntry entry, int32_t selector = kExecute);
    // Replaces the settings block with a new handle of these bytes (made through memoryFuncs).
    void SetSettings(const std::vector<uint8_t>& bytes);

private:
    TransitionRecord* recPointer_ = &rec;
};

// The entry function of a registered transition by descriptor key ("IrisSquare") or descriptor
// id (16040), or null when no such transition is registered. The module's registration runs
// through QKMetaPlugin the first time (again whenever the registry was cleared).
TransitionEntry EntryForKey(const char* key);
TransitionEntry EntryForDescriptor(uint16_t id);

// Every registered transition in registry order, as a host sees it through QKMetaPlugin: the
// entry (request 4) and the key its descriptor (request 5) names.
struct RegisteredTransition {
    std::string key;
    TransitionEntry entry;
};
// GoogleTest prints a transition parameter by its key.
inline void PrintTo(const RegisteredTransition& t, std::ostream* os) {
    *os << t.key;
}
std::vector<RegisteredTransition> RegisteredTransitions();

// The drawing callbacks: the host's table once the warps are linked in, else a zeroed table.
DrawProcs* TestDrawProcs();
