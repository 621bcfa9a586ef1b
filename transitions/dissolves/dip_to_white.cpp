// Dip to White: A fades to the white of the destination's format, then the white fades to B.
#include "framework/protocol.h"
#include "framework/registry.h"
#include "framework/solid_dip.h"

namespace {

constexpr uint16_t kDescriptorId = 16075;

DipSuites g_suites;

int32_t Render(RecordHandle record) {
    return RenderSolidDip(record, DipColour::kWhite, g_suites);
}

int32_t Entry(int32_t /*reserved*/, int32_t selector, RecordHandle record) {
    return DispatchSelector(selector, record, Render, nullptr, &kTwelveFormats);
}

}  // namespace

void RegisterDipToWhite(Ykt::PluginRegistry* registry, uint32_t index) {
    registry->AddEntry(index, Entry, kDescriptorId);
}
