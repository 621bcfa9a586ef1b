// Localized dialogs: the language offsets, the fallback to the base template, -1 when neither
// template exists, and the localizer's texts.
#include "framework/core/resources.h"

#include <gtest/gtest.h>

#include "contract/host/hvn.h"
#include "host/host_api.h"
#include "platform/headless.h"

namespace {

using HVN::MakeLangID;

// The destructor sets US English, not the language found at the start, so scopes of this kind do
// not nest: leaving an inner one would also end the outer one's language.
struct LanguageScope {
    explicit LanguageScope(uint16_t id) { HostSetLanguageID(id); }
    ~LanguageScope() { HostSetLanguageID(MakeLangID(HVN::kLangEnglish, HVN::kSubLangEnglishUS)); }
};

TEST(LocalizedDialogs, LanguageOffsets) {
    using namespace HVN;
    // Both the language and its sub-language must match. Japanese with sub-language 0 gets offset
    // 0, just as an unlisted language does.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {MakeLangID(kLangFrench, kSubLangFrench), 1},
        {MakeLangID(kLangGerman, kSubLangGerman), 2},
        {MakeLangID(kLangJapanese, kSubLangDefault), 3},
        {MakeLangID(kLangSpanish, kSubLangSpanish), 4},
        {MakeLangID(kLangItalian, kSubLangItalian), 5},
        {MakeLangID(kLangKorean, kSubLangKorean), 6},
        {MakeLangID(kLangEnglish, kSubLangEnglishUS), 0},
        {MakeLangID(kLangFrench, 0x03), 0},  // Canadian French: another sub-language
        {MakeLangID(kLangJapanese, 0x00), 0},
        {0, 0},
    };
    for (auto [language, offset] : cases)
        EXPECT_EQ(DialogLanguageOffset(language), offset) << std::hex << language;
}

TEST(LocalizedDialogs, VariantsAndFallback) {
    using namespace HVN;
    // The variant's id is the base plus the language offset: Japanese has 3, so 4100 becomes 4103.
    // German has 2, but it falls back to 4100.
    const std::pair<uint16_t, int32_t> cases[] = {
        {MakeLangID(kLangJapanese, kSubLangDefault), 4103},
        {MakeLangID(kLangKorean, kSubLangKorean), 4106},
        {MakeLangID(kLangFrench, kSubLangFrench), 4100},  // 4101 does not exist
        {MakeLangID(kLangGerman, kSubLangGerman), 4100},
        {MakeLangID(kLangEnglish, kSubLangEnglishUS), 4100},
    };
    for (auto [language, id] : cases) {
        LanguageScope scope(language);
        EXPECT_EQ(LocalizedDialogId(4100), id) << std::hex << language;
    }
    // The scopes have ended, so this runs in English with offset 0, where there is no fallback
    // left to try.
    EXPECT_EQ(LocalizedDialogId(1234), -1);
}

// The dialog actually run is the variant's: its font tells which template it came from.
int g_seenCharset = -1;
// Ends the dialog as soon as it starts and returns the start parameter as the result, so the 77
// passed in must come back out.
INT_PTR CALLBACK CharsetProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_seenCharset = HeadlessFontCharset(dialog);
        EndDialog(dialog, lParam);
    }
    return 0;
}

TEST(LocalizedDialogs, RunsTheTemplateForTheLanguage) {
    using namespace HVN;
    const std::pair<uint16_t, int> cases[] = {
        {MakeLangID(kLangJapanese, kSubLangDefault), 128},
        {MakeLangID(kLangKorean, kSubLangKorean), 129},
        {MakeLangID(kLangFrench, kSubLangFrench), 1},
    };
    const HostCounts before = HostLiveCounts();
    for (auto [language, charset] : cases) {
        LanguageScope scope(language);
        // Reset on each pass, so that a dialog that never started cannot pass with the charset of
        // the one before.
        g_seenCharset = -1;
        EXPECT_EQ(RunLocalizedDialog(2000, nullptr, CharsetProc, 77), 77);
        EXPECT_EQ(g_seenCharset, charset) << std::hex << language;
    }
    g_seenCharset = -1;
    EXPECT_EQ(RunLocalizedDialog(1234, nullptr, CharsetProc, 77), -1);
    // Still -1, so the dialog procedure was not called at all.
    EXPECT_EQ(g_seenCharset, -1);
    const HostCounts after = HostLiveCounts();
    EXPECT_EQ(after.Total(), before.Total()) << "resources left loaded";
}

// The part up to the equals sign is the key; the text shown is what follows it.
TEST(LocalizedDialogs, TextsComeFromTheLocalizer) {
    EXPECT_EQ(LocalizeText("$$$/Quillon/Transitions/ZoomTrails/Title=Zoom Trails Settings"),
              u"Zoom Trails Settings");
    EXPECT_EQ(LocalizeText("$$$/Quillon/Transitions/Swirl/Rate=Rate(%):"), u"Rate(%):");
}

}  // namespace
