// QKMetaPlugin: every request and result, the registry list, and the release of every descriptor
// resource it loads.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <new>
#include <vector>

#include "contract/meta_plugin.h"
#include "contract/module_image.h"
#include "generated/descriptor_ids.h"
#include "host/host_api.h"
#include "module/module_state.h"
#include "module/registration_order.h"

namespace {

// Descriptor ids by registration position.
std::vector<uint16_t> TableIds() {
    std::vector<uint16_t> ids;
    for (const RegistrationRow& row : RegistrationTable()) ids.push_back(row.descriptorId);
    return ids;
}
// Within one file, globals are initialised from top to bottom, so kOrder has to stay above kUnits,
// which reads its size. Both are filled before main runs.
const std::vector<uint16_t> kOrder = TableIds();
const uint32_t kUnits = uint32_t(kOrder.size());

// No test here calls the two fake entries; only their addresses count. FakeEntry is what gets
// registered, and OtherFakeEntry is the value preset in a query to show whether a failed request
// overwrote it.
int32_t FakeEntry(int32_t, int32_t, RecordHandle) {
    return 0;
}
int32_t OtherFakeEntry(int32_t, int32_t, RecordHandle) {
    return 0;
}

// The preset 0xdeadbeef catches a request that answers kMetaOk without writing: the value returned
// would then match no count the tests expect.
uint32_t Count() {
    uint32_t n = 0xdeadbeef;
    EXPECT_EQ(QKMetaPlugin(kMetaCount, &n), kMetaOk);
    return n;
}

// Wraps the real module object, counting the descriptor loads that succeed and their releases.
class CountingModule : public HVN::Module {
public:
    // The base gets the same native module as the wrapped object, and inner_ holds a reference, so
    // the real object outlives the time it is replaced.
    explicit CountingModule(const HVN::ObjectPtr<HVN::Module>& inner)
        : HVN::Module(inner->GetNativeModule()), inner_(inner) {}
    // A failed load is passed on but not counted, because there is nothing to release after it. In
    // the missing-resource test loads therefore stays 0.
    const void* LoadResource(uint16_t id, HVN::ResourceType type, uint32_t* size) override {
        const void* bytes = inner_->LoadResource(id, type, size);
        if (bytes) ++loads;
        return bytes;
    }
    // Counted before forwarding and without looking at the pointer, so a release that follows a
    // failed load also upsets the balance.
    void ReleaseResource(const void* bytes) override {
        ++releases;
        inner_->ReleaseResource(bytes);
    }
    int loads = 0;
    int releases = 0;

private:
    HVN::ObjectPtr<HVN::Module> inner_;
};

// Puts a CountingModule in the registry's module handle for the length of one test, so that the
// requests made through QKMetaPlugin load and release through the counters. The resource handle is
// left as it is.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry list is shared by the whole process, so each test has to start by dropping
        // whatever an earlier one registered.
        ASSERT_EQ(QKMetaPlugin(kMetaClear, nullptr), kMetaOk);
        saved_ = RegistryModule();
        ASSERT_TRUE(saved_) << "the library attach made no module object";
        HVN::ObjectPtr<HVN::Module> counting;
        // The handle is put together by hand from its count cell and its object. The count starts
        // at 1 for the local `counting`; the assignment to RegistryModule() adds a reference, and
        // the end of SetUp takes the local one away.
        counting.count = new (HVN::Allocator::Allocate(4)) std::atomic<int32_t>(1);
        counting.object = module_ = new CountingModule(saved_);
        RegistryModule() = counting;
    }
    void TearDown() override {
        // Has to come before the real handle is put back, since that destroys the object module_
        // points to.
        EXPECT_EQ(module_->loads, module_->releases) << "a loaded descriptor was not released";
        RegistryModule() = saved_;  // destroys the counting object
        QKMetaPlugin(kMetaClear, nullptr);
    }
    // Registers fake units with the given descriptor ids, as registration functions would.
    static void AddFakes(const uint16_t* ids, size_t n) {
        // The registry object can be a local because the entries go into the list that
        // RegistryList() returns. The index is read from that list's size on each pass, so a
        // second call goes on where the first stopped: after three entries the next index is 3.
        TransitionRegistry registry;
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(registry.AddEntry(uint32_t(RegistryList().size()), FakeEntry, ids[i]), 0);
    }
    // Not an owner: the object belongs to the handle in RegistryModule() and is gone once TearDown
    // has put saved_ back.
    CountingModule* module_ = nullptr;

private:
    // Keeps the real module alive during the test. Its reference goes away with the fixture
    // object, which gtest destroys after each test, so the count returns to the 2 that
    // ModuleHandles expects.
    HVN::ObjectPtr<HVN::Module> saved_;
};

TEST_F(Registry, SelectorsOutsideOneToFiveGiveMinusOneBeforeLookingAtParam) {
    uint8_t param[64];
    std::fill(std::begin(param), std::end(param), 0xab);
    // 0 and 6 are the nearest values on either side of the range. 257 has 1 as its low byte, so it
    // would be accepted if the selector were cut to 8 bits.
    for (int32_t selector : {0, 6, -1, 7, 256 + 1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(QKMetaPlugin(selector, nullptr), kMetaBadSelector) << selector;
        EXPECT_EQ(QKMetaPlugin(selector, param), kMetaBadSelector) << selector;
    }
    for (uint8_t b : param) ASSERT_EQ(b, 0xab) << "a bad selector wrote into param";
    EXPECT_EQ(Count(), 0u);
}

TEST_F(Registry, NullParamGivesMinusThreeExceptForClear) {
    // Three entries beforehand make both mistakes visible: a register request that went through
    // would raise the count, and one that cleared would bring it to 0.
    AddFakes(kOrder.data(), 3);
    for (int32_t selector : {kMetaRegister, kMetaCount, kMetaGetEntry, kMetaGetDescriptor})
        EXPECT_EQ(QKMetaPlugin(selector, nullptr), kMetaBadParam) << selector;
    EXPECT_EQ(Count(), 3u) << "a null register request registered";
    EXPECT_EQ(QKMetaPlugin(kMetaClear, nullptr), kMetaOk);
    EXPECT_EQ(Count(), 0u);
    // Clear neither needs nor touches its parameter: null and a real pointer give the same result,
    // and the 7 stays.
    uint32_t ignored = 7;
    EXPECT_EQ(QKMetaPlugin(kMetaClear, &ignored), kMetaOk);
    EXPECT_EQ(ignored, 7u);
}

TEST_F(Registry, EmptyRegistryAnswersEveryIndexWithMinusThree) {
    EXPECT_EQ(Count(), 0u);
    EntryQuery entry{0, 11, 22, OtherFakeEntry};
    EXPECT_EQ(QKMetaPlugin(kMetaGetEntry, &entry), kMetaBadParam);
    // With no entries, index 0 is already past the end. The size stays 33 and no load is counted,
    // so the index is checked before any resource is fetched.
    DescriptorQuery descriptor{0, nullptr, 33};
    EXPECT_EQ(QKMetaPlugin(kMetaGetDescriptor, &descriptor), kMetaBadParam);
    EXPECT_EQ(descriptor.size, 33);
    EXPECT_EQ(module_->loads, 0);
}

// Every unit registers in the fixed order; a second request appends with indexes going on.
TEST_F(Registry, RegisterAppendsEveryUnitInTheFixedOrder) {
    uint16_t hostValue = 0x1234;
    ASSERT_EQ(QKMetaPlugin(kMetaRegister, &hostValue), kMetaOk);
    const uint32_t linked = Count();
    ASSERT_EQ(linked, kUnits);
    ASSERT_EQ(QKMetaPlugin(kMetaRegister, &hostValue), kMetaOk);
    // Registering does not look for duplicates: with n units, two requests leave 2n entries, and
    // entry n is the first unit again.
    ASSERT_EQ(Count(), 2 * linked);

    const auto& list = RegistryList();
    for (uint32_t i = 0; i < 2 * linked; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EntryQuery q{i, 0, 0, nullptr};
        ASSERT_EQ(QKMetaPlugin(kMetaGetEntry, &q), kMetaOk);
        EXPECT_EQ(q.kind, 8u);
        EXPECT_EQ(q.entryIndex, i);
        EXPECT_NE(q.entry, nullptr);
        // The queries do not return the descriptor id, so it is read from the list itself.
        const uint16_t id = list[i].descriptorId;
        if (i < linked) {
            EXPECT_EQ(id, kOrder[i]) << "out of the fixed order";
        } else {
            EXPECT_EQ(id, list[i - linked].descriptorId);
            EXPECT_EQ(q.entry, list[i - linked].entry);
        }
        // A null buffer asks for the size only. It still has to load the resource, so this also
        // shows that each registered id has one.
        DescriptorQuery d{i, nullptr, 0};
        EXPECT_EQ(QKMetaPlugin(kMetaGetDescriptor, &d), kMetaOk) << "descriptor " << id;
        EXPECT_GT(d.size, 0);
    }
}

TEST_F(Registry, EveryUnitTwiceCountsTwice) {
    AddFakes(kOrder.data(), kOrder.size());
    EXPECT_EQ(Count(), kUnits);
    AddFakes(kOrder.data(), kOrder.size());
    EXPECT_EQ(Count(), 2 * kUnits);
    // The last valid index after two rounds is one less than the count, in the second copy of the
    // units.
    EntryQuery q{2 * kUnits - 1, 0, 0, nullptr};
    ASSERT_EQ(QKMetaPlugin(kMetaGetEntry, &q), kMetaOk);
    EXPECT_EQ(q.entryIndex, 2 * kUnits - 1);
}

TEST_F(Registry, GetEntryAtTheEndAndPastIt) {
    AddFakes(kOrder.data(), kOrder.size());
    EntryQuery last{kUnits - 1, 0, 0, nullptr};
    ASSERT_EQ(QKMetaPlugin(kMetaGetEntry, &last), kMetaOk);
    EXPECT_EQ(last.kind, 8u);
    EXPECT_EQ(last.entryIndex, kUnits - 1);
    EXPECT_EQ(last.entry, &FakeEntry);
    EXPECT_EQ(RegistryList()[kUnits - 1].descriptorId, descriptor_id::kZoomTrails);

    // kUnits is the first index past the end. UINT32_MAX would turn into -1 in a signed comparison
    // and slip under the upper bound.
    for (uint32_t index : {kUnits, 1000u, UINT32_MAX}) {
        // The 11, 22 and OtherFakeEntry are marks: a refused query must leave all three as the
        // caller set them.
        EntryQuery past{index, 11, 22, OtherFakeEntry};
        EXPECT_EQ(QKMetaPlugin(kMetaGetEntry, &past), kMetaBadParam) << index;
        EXPECT_EQ(past.kind, 11u);
        EXPECT_EQ(past.entryIndex, 22u);
        EXPECT_EQ(past.entry, &OtherFakeEntry);
    }
}

// Size query, exact buffer, one byte short, index past the end and a missing resource, for every
// descriptor; each loaded resource is released (checked in TearDown).
TEST_F(Registry, GetDescriptorOnEveryPath) {
    AddFakes(kOrder.data(), kOrder.size());
    for (uint32_t i = 0; i < kUnits; ++i) {
        SCOPED_TRACE("descriptor " + std::to_string(kOrder[i]));
        uint32_t resourceSize = 0;
        // This load goes through the counting wrapper as well, so the test must release it itself
        // or TearDown reports a leak.
        const auto* resource = static_cast<const uint8_t*>(
            RegistryModule()->LoadResource(kOrder[i], u"Kzrl", &resourceSize));
        ASSERT_NE(resource, nullptr);
        // The descriptor handed to a host starts two bytes into the resource: a resource of 100
        // bytes gives 98. The bytes are copied because the resource is released on the next line.
        const std::vector<uint8_t> want(resource + 2, resource + resourceSize);
        RegistryModule()->ReleaseResource(resource);
        const int32_t length = int32_t(resourceSize) - 2;

        // The -5 shows that the incoming size is not taken as a capacity when the buffer is null;
        // it is simply replaced by the length.
        DescriptorQuery sizeOnly{i, nullptr, -5};
        ASSERT_EQ(QKMetaPlugin(kMetaGetDescriptor, &sizeOnly), kMetaOk);
        EXPECT_EQ(sizeOnly.size, length);

        // Eight spare bytes of 0xcd lie behind the descriptor, so a write past its end changes one
        // of them.
        std::vector<uint8_t> buffer(size_t(length) + 8, 0xcd);
        // One byte too few is refused as a whole: nothing is copied in part, and the size keeps
        // the caller's value instead of reporting the length needed.
        DescriptorQuery shortBy1{i, buffer.data(), length - 1};
        EXPECT_EQ(QKMetaPlugin(kMetaGetDescriptor, &shortBy1), kMetaBadParam);
        EXPECT_EQ(shortBy1.size, length - 1);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xcd; }))
            << "a buffer one byte short was written";

        DescriptorQuery exact{i, buffer.data(), length};
        ASSERT_EQ(QKMetaPlugin(kMetaGetDescriptor, &exact), kMetaOk);
        EXPECT_EQ(exact.size, length);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), buffer.begin()));
        EXPECT_TRUE(std::all_of(buffer.begin() + length, buffer.end(), [](uint8_t b) {
            return b == 0xcd;
        })) << "written past the descriptor's length";
        // The first four bytes handed out must all be zero. A descriptor under eight bytes yields
        // 1 here, which fails the check without reading bytes that may not exist.
        ASSERT_EQ(want.size() >= 8 ? want[0] | want[1] | want[2] | want[3] : 1, 0)
            << "the format version does not come first";

        DescriptorQuery larger{i, buffer.data(), length + 8};
        ASSERT_EQ(QKMetaPlugin(kMetaGetDescriptor, &larger), kMetaOk);
        EXPECT_EQ(larger.size, length) << "size is the descriptor's length, not the capacity";
    }
    EXPECT_EQ(module_->loads, module_->releases);

    DescriptorQuery past{kUnits, nullptr, 9};
    EXPECT_EQ(QKMetaPlugin(kMetaGetDescriptor, &past), kMetaBadParam);
    EXPECT_EQ(past.size, 9);
}

TEST_F(Registry, MissingDescriptorResourceGivesMinusTwo) {
    const uint16_t missing[] = {16018};  // no transition carries this id
    // Registering does not check that the resource exists. An unknown id is accepted here and
    // shows up only when its descriptor is asked for.
    AddFakes(missing, 1);
    uint8_t buffer[16] = {};
    DescriptorQuery q{0, buffer, int32_t(sizeof buffer)};
    EXPECT_EQ(QKMetaPlugin(kMetaGetDescriptor, &q), kMetaDescriptorMissing);
    EXPECT_EQ(q.size, int32_t(sizeof buffer));
    // Nothing was loaded, so nothing may be released, not even a null pointer.
    EXPECT_EQ(module_->releases, 0);
}

TEST_F(Registry, ClearEmptiesAndRegisteringStartsAgainAtZero) {
    AddFakes(kOrder.data(), 5);
    ASSERT_EQ(QKMetaPlugin(kMetaClear, nullptr), kMetaOk);
    EXPECT_EQ(Count(), 0u);
    uint16_t hostValue = 1;
    ASSERT_EQ(QKMetaPlugin(kMetaRegister, &hostValue), kMetaOk);
    for (uint32_t i = 0; i < Count(); ++i) EXPECT_EQ(RegistryList()[i].index, i);
}

// The library attach made one module object shared by the two handles.
TEST(ModuleHandles, BothHandlesShareOneObject) {
    ASSERT_TRUE(RegistryModule());
    EXPECT_EQ(RegistryModule().object, ResourceModule().object);
    EXPECT_EQ(RegistryModule().count, ResourceModule().count);
    EXPECT_EQ(RegistryModule().count->load(), 2);
}

// Detach releases both handles and destroys the object with its count cell; attach makes a new
// one held twice; thread attach and detach do nothing.
TEST(ModuleHandles, AttachAndDetach) {
    // This third reference keeps the old object alive after the detach. Its address therefore
    // cannot be reused, which is what makes the later comparison with the new object meaningful.
    const HVN::ObjectPtr<HVN::Module> saved = RegistryModule();
    ASSERT_TRUE(saved);
    const HINSTANCE instance = saved->GetNativeModule();

    EXPECT_EQ(ModuleEntryPoint(instance, kProcessDetach), 1);
    EXPECT_FALSE(RegistryModule());
    EXPECT_FALSE(ResourceModule());
    // Only `saved` is left, so the detach dropped exactly the two references of the handles.
    EXPECT_EQ(saved.count->load(), 1);

    // Taken while no module is attached, so the attach and detach that follow must come back to
    // the same total.
    const int64_t before = HostLiveCounts().Total();
    EXPECT_EQ(ModuleEntryPoint(instance, kProcessAttach), 1);
    ASSERT_TRUE(RegistryModule());
    EXPECT_NE(RegistryModule().object, saved.object);
    EXPECT_EQ(RegistryModule().count->load(), 2);
    EXPECT_EQ(ResourceModule().object, RegistryModule().object);
    for (uint32_t reason : {kThreadAttach, kThreadDetach}) {
        EXPECT_EQ(ModuleEntryPoint(instance, reason), 1);
        EXPECT_EQ(RegistryModule().count->load(), 2);
    }
    EXPECT_EQ(ModuleEntryPoint(instance, kProcessDetach), 1);
    EXPECT_FALSE(RegistryModule());
    EXPECT_EQ(HostLiveCounts().Total(), before) << "the detach left the module object's cell";

    EXPECT_EQ(ModuleEntryPoint(instance, kProcessAttach), 1);  // attached again for other tests
    EXPECT_TRUE(RegistryModule());
}

}  // namespace
