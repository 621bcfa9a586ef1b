// The foundation and core libraries: the module object over a resource table, language choice,
// counted loads and allocations, the localizer, UTF-16 text and the recursive mutex.
#include "contract/host/hvn.h"

#include <gtest/gtest.h>

#include <thread>

#include "contract/host/tlkcore.h"
#include "contract/module_image.h"
#include "host/host_api.h"

namespace {

// The tests compare addresses as well as sizes: a lookup must return a pointer to these very
// arrays, not a copy.
const uint8_t kNeutral[] = {1, 2, 3};
const uint8_t kEnglish[] = {4, 5};
const uint8_t kFrench[] = {6};
const uint8_t kTable[] = {7, 7, 7, 7};
const uint8_t kDialog[] = {9, 9};

// A type is either a name or, when the name is null, the number beside it, as in the last row. Id
// 101 appears twice under one type and differs only by language, 1033 (0x0409) and 1036 (0x040c),
// which is what the language checks rely on.
const ModuleResource kResources[] = {
    {u"Kzrl", 0, 100, nullptr, 0, kNeutral, sizeof kNeutral},
    {u"Kzrl", 0, 101, nullptr, 1033, kEnglish, sizeof kEnglish},
    {u"Kzrl", 0, 101, nullptr, 1036, kFrench, sizeof kFrench},
    {u"LOOKUP", 0, 100, nullptr, 0, kTable, sizeof kTable},
    {nullptr, 5, 100, nullptr, 1033, kDialog, sizeof kDialog},
};
// The count must match the number of rows above.
const ModuleImage kImage = {kModuleImageMagic, 5, kResources};

TEST(Module, FindsResourcesByTypeAndIdInAnyLanguage) {
    // The snapshot is taken outside the inner scope, so that both object pointers are gone before
    // the final comparison.
    const HostCounts before = HostLiveCounts();
    {
        HVN::ObjectPtr<HVN::Module> module;
        ASSERT_EQ(HVN::Module::Create(ToInstance(&kImage), &module), 0);
        ASSERT_TRUE(module);
        EXPECT_EQ(module->GetNativeModule(), ToInstance(&kImage));
        EXPECT_EQ(module->ResourceCount(), 5);
        // The size starts at a value no resource has, so a call that failed to write it would be
        // noticed.
        uint32_t size = 99;
        const void* bytes = module->LoadResource(100, u"Kzrl", &size);
        EXPECT_EQ(bytes, kNeutral);
        EXPECT_EQ(size, 3u);
        EXPECT_EQ(HostLiveCounts().other, before.other + 1) << "a load is counted until released";
        module->ReleaseResource(bytes);
        EXPECT_EQ(HostLiveCounts().other, before.other);
        // Same id and type under another type is another resource; integer types are types.
        EXPECT_EQ(module->LocateResource(100, u"LOOKUP"), kTable);
        EXPECT_EQ(module->LocateResource(100, HVN::IntResourceType(5)), kDialog);
        EXPECT_EQ(module->LocateResource(100, HVN::IntResourceType(2)), nullptr);
        // A prefix of an existing type name must not match.
        EXPECT_EQ(module->LocateResource(100, u"Kzr"), nullptr);
        EXPECT_EQ(module->ResourceSize(100, u"LOOKUP"), 4u);
        EXPECT_EQ(module->LoadResource(7, u"Kzrl", &size), nullptr);
        // A failed load also sets the size to zero, so the 3 from the earlier load does not
        // linger.
        EXPECT_EQ(size, 0u);
        // The user-interface language first, then US English.
        EXPECT_EQ(module->LocateResource(101, u"Kzrl"), kEnglish);
        HostSetLanguageID(0x040c);
        EXPECT_EQ(HVN::GetLanguageID(), 0x040c);
        EXPECT_EQ(module->LocateResource(101, u"Kzrl"), kFrench);
        // 0x0411 is 1041, which no row carries, so the lookup falls back to the 1033 row.
        HostSetLanguageID(0x0411);
        EXPECT_EQ(module->LocateResource(101, u"Kzrl"), kEnglish);
        // The language is host-wide state that outlives the test, so it is put back to US English
        // for the tests that follow.
        HostSetLanguageID(0x0409);

        const void* table = nullptr;
        const int64_t persistent = HostPersistentResources();
        EXPECT_EQ(module->LoadPersistentResource(100, u"LOOKUP", &table), 0);
        EXPECT_EQ(table, kTable);
        EXPECT_EQ(HostPersistentResources(), persistent + 1);
        // A failed load must clear the pointer, which still holds the table from the call above.
        EXPECT_NE(module->LoadPersistentResource(55, u"LOOKUP", &table), 0);
        EXPECT_EQ(table, nullptr);

        HVN::ObjectPtr<HVN::Module> second = module;  // one more reference, same cell
        // Copying shares the counter cell instead of making a new one, so both pointers see the
        // same count of 2 and the last one to go frees the cell.
        EXPECT_EQ(second.count, module.count);
        EXPECT_EQ(second.count->load(), 2);
    }
    EXPECT_EQ(HostLiveCounts().blocks, before.blocks) << "the count cell went back";
}

TEST(Module, RefusesWhatIsNotALibrary) {
    HVN::ObjectPtr<HVN::Module> module;
    const ModuleImage wrong = {0x12345678, 0, nullptr};
    EXPECT_NE(HVN::Module::Create(ToInstance(&wrong), &module), 0);
    EXPECT_NE(HVN::Module::Create(nullptr, &module), 0);
    EXPECT_FALSE(module);
    const HostCounts before = HostLiveCounts();
    // The image is valid this time and the next allocation fails, so Create must report an error,
    // leave the pointer empty and keep no block.
    HostFailAllocationAfter(0);
    EXPECT_NE(HVN::Module::Create(ToInstance(&kImage), &module), 0);
    EXPECT_FALSE(module);
    EXPECT_EQ(HostLiveCounts().blocks, before.blocks);
}

TEST(Allocator, BlocksAreCounted) {
    const HostCounts before = HostLiveCounts();
    void* block = HVN::Allocator::Allocate(4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HostLiveCounts().blocks, before.blocks + 1);
    HVN::Allocator::Dispose(block, 4);
    HVN::Allocator::Dispose(nullptr, 4);
    EXPECT_EQ(HostLiveCounts().blocks, before.blocks);
}

TEST(Localizer, DefaultTextAfterTheFirstEqualsAndTranslations) {
    tlkcore::config::Localizer* localizer = tlkcore::config::Localizer::Get();
    ASSERT_NE(localizer, nullptr);
    tlkcore::UTF16String text;
    // Only the first equals sign separates key from default, so the later one in "a=b" stays in
    // the text.
    localizer->Lookup(&text, "$$$/Quillon/Transitions/BandWipe/Bands=Bands: a=b");
    EXPECT_EQ(text, u"Bands: a=b");
    // An empty default is still a default: it replaces the text left by the previous lookup.
    localizer->Lookup(&text, "$$$/Quillon/Transitions/BandWipe/Name=");
    EXPECT_EQ(text, u"");
    localizer->Lookup(&text, "no default");
    EXPECT_EQ(text, u"no default");
    // With French set, a translation found under the key wins over the default; a key without one
    // still yields its default.
    HostSetLanguageID(0x040c);
    localizer->Lookup(&text, "$$$/Quillon/Transitions/CrossDissolve/Name=Cross Dissolve");
    EXPECT_EQ(text, u"Fondu enchaîné");
    localizer->Lookup(&text, "$$$/Quillon/Transitions/Wipe/Name=Wipe");  // no translation
    EXPECT_EQ(text, u"Wipe");
    HostSetLanguageID(0x0409);
    localizer->Lookup(&text, "$$$/Quillon/Transitions/CrossDissolve/Name=Cross Dissolve");
    EXPECT_EQ(text, u"Cross Dissolve");
    EXPECT_EQ(HVN::GetLanguageID(), 0x0409);
}

TEST(CoreText, AsciiToUtf16AndARecursiveMutex) {
    EXPECT_EQ(tlkcore::AsciiToUTF16("Band 7"), u"Band 7");
    EXPECT_EQ(tlkcore::AsciiToUTF16(""), u"");
    EXPECT_EQ(tlkcore::AsciiToUTF16(nullptr), u"");
    tlkcore::RecursiveMutex mutex;
    int shared = 0;
    mutex.Lock();
    // A mutex that is not recursive would hang here.
    mutex.Lock();  // the owner may lock again
    std::thread other([&] {
        mutex.Lock();
        shared = 2;
        mutex.Unlock();
    });
    shared = 1;
    mutex.Unlock();
    // One unlock after two locks leaves this thread the owner, so the other thread cannot yet have
    // written 2. Only the second unlock lets it in, and the join makes the last read well ordered.
    EXPECT_EQ(shared, 1);
    mutex.Unlock();
    other.join();
    EXPECT_EQ(shared, 2);
}

}  // namespace
