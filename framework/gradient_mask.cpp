/*
 * Prepares the settings and image path of a gradient wipe from a transition record. The settings
 * are read into a local copy, whose path may then be replaced by the one registered with the host
 * before it is decoded into the file specification. The record's own settings block is not written
 * here. Each registration call acquires its suite for that one use and does nothing when the suite
 * is unavailable.
 */
#include "framework/gradient_mask.h"

#include <cstdio>
#include <cstring>

#include "framework/host/memory.h"
#include "framework/host/suites.h"
#include "framework/host/tavl.h"
#include "framework/host/utility.h"

// Every early return leaves suite null, which callers test through As. The name pointer is kept
// rather than copied, so the string must outlive this object.
ScopedSuite::ScopedSuite(const TransitionRecord& record, const char* suiteName, int32_t suiteVersion)
    : name(suiteName), version(suiteVersion) {
    const HostFuncs* host = record.hostFuncs;
    if (!host || !host->utilityFuncs || !host->utilityFuncs->getSuiteBroker) return;
    broker = host->utilityFuncs->getSuiteBroker();
    if (!broker || !broker->acquireSuite) return;
    const void* acquired = nullptr;
    if (broker->acquireSuite(name, version, &acquired) == 0) suite = acquired;
}

ScopedSuite::~ScopedSuite() {
    // A non-null suite implies a non-null broker, because suite is set only after the broker was
    // used.
    if (suite && broker->releaseSuite) broker->releaseSuite(name, version);
}

OwnedFrame::~OwnedFrame() {
    if (frame) tavlDispose(frame);
}

GradientWipeSettings ReadGradientSettings(const TransitionRecord& record) {
    GradientWipeSettings s;
    FillMem(&s, int32_t(sizeof s), 0);
    if (!record.settings || !*record.settings) {
        s.softness = kDefaultSoftness;
        return s;
    }
    // A block shorter than 262 bytes is read only as far as it goes.
    int32_t size = int32_t(sizeof s);
    const MemoryFuncs* memory = record.hostFuncs ? record.hostFuncs->memoryFuncs : nullptr;
    // Without a size function the full 262 bytes are assumed. A reported size of 0 copies nothing,
    // so softness is then 0, not the default 10.
    if (memory && memory->getHandleSize) size = memory->getHandleSize(record.settings);
    if (size > int32_t(sizeof s)) size = int32_t(sizeof s);
    if (size > 0) std::memcpy(&s, *record.settings, size_t(size));
    // A full-length block could fill all 260 path bytes and leave no terminator.
    s.path[sizeof s.path - 1] = 0;
    return s;
}

void ResolveGradientFile(const TransitionRecord& record, GradientWipeSettings& settings,
                         GradientFileSpec& file) {
    {
        ScopedSuite registration(record, kFileRegistrationSuiteName, 1);
        if (const auto* suite = registration.As<FileRegistrationSuite>()) {
            char registered[256];
            FillMem(registered, int32_t(sizeof registered), 0);
            // Zero means found; any other result keeps the stored path.
            if (suite->lookupFile(record.pluginId, kGradientMaskName, registered,
                                  int32_t(sizeof registered)) == 0)
                CodeXPPathName(settings.path, registered, 1);
        }
    }
    FillMem(&file, int32_t(sizeof file), 0);
    // A failed decode yields an empty path, which GradientFileReadable rejects.
    if (CodeXPPathName(settings.path, file.path, 0) != 0) file.path[0] = 0;
}

bool GradientFileReadable(const char* path) {
    if (!path || !path[0]) return false;
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void RegisterGradientFile(const TransitionRecord& record, const char* nativePath) {
    ScopedSuite registration(record, kFileRegistrationSuiteName, 1);
    if (const auto* suite = registration.As<FileRegistrationSuite>())
        suite->registerFile(record.pluginId, kGradientMaskName, nativePath, 0, 0, 0);
}

void RemoveGradientRegistration(const TransitionRecord& record) {
    ScopedSuite registration(record, kFileRegistrationSuiteName, 1);
    if (const auto* suite = registration.As<FileRegistrationSuite>())
        suite->removeFile(record.pluginId, kGradientMaskName);
}
