// Channel Map: each output channel taken from a channel of A or B, from A's or B's gray value, or
// set to black or white, and optionally inverted. The mapping does not change with progress.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "framework/core/lookup.h"
#include "framework/core/settings.h"
#include "framework/core/unit.h"
#include "framework/dialog/dialog.h"
#include "framework/pixel_map.h"
#include "transitions/maps/map_rows.h"

namespace {

// ---- settings: four 16-bit entries for alpha, red, green and blue (output bytes 3, 2, 1, 0);
// low byte the source code, high byte non-zero to invert ----
constexpr int32_t kSettingsBytes = 8;
struct ChannelMapSettings {
    uint16_t entry[4];
};
constexpr ChannelMapSettings kDefaults = {{0, 1, 2, 3}};  // the output is A

constexpr uint16_t kGrayTableId = 2150;
LookupTableSlot g_tables(kGrayTableId);

enum SourceCode : uint8_t {
    kSourceAAlpha = 0,  // 0..3: A's byte 3 - code
    kSourceAGray = 4,
    kSourceBAlpha = 5,  // 5..8: B's byte 8 - code
    kSourceBGray = 9,
    kBlack = 10,
    kWhite = 11,
    kSourceCount = 12,
};

ChannelMapSettings ReadBlock(const uint8_t* bytes) {
    ChannelMapSettings s;
    for (int k = 0; k < 4; ++k) s.entry[k] = uint16_t(SettingsI16(bytes, 2 * k));
    return s;
}

ChannelMapSettings ReadSettings(const TransitionRecord& r) {
    const uint8_t* bytes = SettingsBytes(r);
    return bytes ? ReadBlock(bytes) : kDefaults;
}

// ---- dialog (template 2100): four drop-down lists 100..103 and check boxes 104..107 ----
constexpr uint16_t kDialogId = 2100;
constexpr int kFirstList = 100, kFirstInvert = 104;
RecordHandle g_dialogRecord = nullptr;

constexpr const char* kSourceKeys[kSourceCount] = {
    "$$$/Quillon/Transitions/ChannelMap/SourceAAlpha=Source A - Alpha",
    "$$$/Quillon/Transitions/ChannelMap/SourceARed=Source A - Red",
    "$$$/Quillon/Transitions/ChannelMap/SourceAGreen=Source A - Green",
    "$$$/Quillon/Transitions/ChannelMap/SourceABlue=Source A - Blue",
    "$$$/Quillon/Transitions/ChannelMap/SourceAGray=Source A - Gray",
    "$$$/Quillon/Transitions/ChannelMap/SourceBAlpha=Source B - Alpha",
    "$$$/Quillon/Transitions/ChannelMap/SourceBRed=Source B - Red",
    "$$$/Quillon/Transitions/ChannelMap/SourceBGreen=Source B - Green",
    "$$$/Quillon/Transitions/ChannelMap/SourceBBlue=Source B - Blue",
    "$$$/Quillon/Transitions/ChannelMap/SourceBGray=Source B - Gray",
    "$$$/Quillon/Transitions/ChannelMap/Black=Black",
    "$$$/Quillon/Transitions/ChannelMap/White=White",
};

constexpr const char* kMapKey = "$$$/Quillon/Transitions/ChannelMap/Map=Map";
constexpr const char* kInvertKey = "$$$/Quillon/Transitions/ChannelMap/Invert=Invert";
constexpr DialogText kTexts[] = {
    {
        .controlId = 1000,
        .key = "$$$/Quillon/Transitions/ChannelMap/ToDesinationAlpha=To Destination Alpha",
    },
    {
        .controlId = 1001,
        .key = "$$$/Quillon/Transitions/ChannelMap/ToDesinationRed=To Destination Red",
    },
    {
        .controlId = 1002,
        .key = "$$$/Quillon/Transitions/ChannelMap/ToDesinationGreen=To Destination Green",
    },
    {
        .controlId = 1003,
        .key = "$$$/Quillon/Transitions/ChannelMap/ToDesinationBlue=To Destination Blue",
    },
    {.controlId = 1004, .key = kMapKey},
    {.controlId = 1005, .key = kMapKey},
    {.controlId = 1006, .key = kMapKey},
    {.controlId = 1007, .key = kMapKey},
    {.controlId = 104, .key = kInvertKey},
    {.controlId = 105, .key = kInvertKey},
    {.controlId = 106, .key = kInvertKey},
    {.controlId = 107, .key = kInvertKey},
};

// Empties the list, fills it with the localized sources in code order and makes its open list
// tall enough for every item (left alone when that height comes out negative).
void FillSourceList(HWND dialog, int listId) {
    SendDlgItemMessageW(dialog, listId, CB_RESETCONTENT, 0, 0);
    for (const char* key : kSourceKeys) {
        const tlkcore::UTF16String text = LocalizeText(key);
        SendDlgItemMessageW(dialog, listId, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(text.c_str()));
    }
    const LRESULT editHeight = SendDlgItemMessageW(dialog, listId, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    const LRESULT itemHeight = SendDlgItemMessageW(dialog, listId, CB_GETITEMHEIGHT, 0, 0);
    const LRESULT height = editHeight + (kSourceCount + 1) * itemHeight;
    const RECT rect = ControlRectInDialog(dialog, listId);
    if (height >= 0)
        SetWindowPos(GetDlgItem(dialog, listId), HWND_TOP, 0, 0, rect.right - rect.left,
                     int(height), SWP_NOMOVE | SWP_NOZORDER);
}

void InitControls(HWND dialog, const uint8_t* settings) {
    const ChannelMapSettings s = settings ? ReadBlock(settings) : kDefaults;
    for (int k = 0; k < 4; ++k) {
        FillSourceList(dialog, kFirstList + k);
        SendDlgItemMessageW(dialog, kFirstList + k, CB_SETCURSEL, WPARAM(s.entry[k] & 0xff), 0);
        // Any non-zero high byte inverts, so any shows as checked.
        CheckDlgButton(dialog, kFirstInvert + k,
                       (int16_t(s.entry[k]) >> 8) != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void StoreControls(HWND dialog, uint8_t* block) {
    for (int k = 0; k < 4; ++k) {
        LRESULT code = SendDlgItemMessageW(dialog, kFirstList + k, CB_GETCURSEL, 0, 0);
        // A list without a selection (a stored code no item names) falls back to the default.
        if (code == CB_ERR) code = kDefaults.entry[k];
        const UINT inverted = IsDlgButtonChecked(dialog, kFirstInvert + k) == BST_CHECKED ? 1 : 0;
        SetSettingsI16(block, 2 * k, int16_t(uint16_t(code + 256 * inverted)));
    }
}

const DialogSpec kDialog = {
    .titleKey = "$$$/Quillon/Transitions/ChannelMap/Title=Channel Map Settings",
    .texts = kTexts,
    .textCount = int(std::size(kTexts)),
    .cancelKey = "$$$/Quillon/Transitions/ChannelMap/Cancel=Cancel",
    .okKey = "$$$/Quillon/Transitions/ChannelMap/OK=OK",
    .fields = nullptr,
    .fieldCount = 0,
    .settingsSize = kSettingsBytes,
    .placement = DialogPlacement::kHost,
    .refusal = RefusalFocus::kStay,
    .initExtra = InitControls,
    .storeExtra = StoreControls,
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && id >= kFirstInvert &&
        id < kFirstInvert + 4) {
        ToggleCheck(dialog, id);
        return 1;
    }
    return FieldDialogProc(dialog, message, wParam, lParam, kDialog, g_dialogRecord);
}

int32_t Setup(RecordHandle record) {
    return RunSettingsDialog(record, kDialogId, DialogProc, g_dialogRecord);
}

// ---- render ----

// The byte source `code` gives for one pixel. A code that names no source, or a gray value
// without its table, keeps the destination's byte.
uint8_t SourceByte(uint8_t code, const uint8_t* a, const uint8_t* b, const uint8_t* gray,
                   uint8_t current) {
    if (code <= 3) return a[3 - code];
    if (code >= kSourceBAlpha && code <= 8) return b[8 - code];
    switch (code) {
        case kSourceAGray:
            return gray ? GrayOf(gray, a[2], a[1], a[0]) : current;
        case kSourceBGray:
            return gray ? GrayOf(gray, b[2], b[1], b[0]) : current;
        case kBlack:
            return 0;
        case kWhite:
            return 255;
        default:
            return current;
    }
}
// The per-pixel reference: each output byte through SourceByte.
void RenderPixels(const PixelMap& map, const ChannelMapSettings& s, const uint8_t* gray) {
    ForEachPixel(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t, int32_t) {
        for (int k = 0; k < 4; ++k) {
            uint8_t& channel = out[3 - k];
            channel = SourceByte(uint8_t(s.entry[k]), a, b, gray, channel);
            if (s.entry[k] >> 8) channel = uint8_t(255 - channel);
        }
    });
}

// The four entries as masks over a pixel word: each output byte is A's or B's byte moved into
// place, a gray value, a constant or the destination's byte, then inverted or not.
struct WordRules {
    uint32_t shiftA[4] = {}, shiftB[4] = {};  // where output byte j's source byte lies
    uint32_t fromA = 0, fromB = 0, grayA = 0, grayB = 0, keep = 0, constant = 0, invert = 0;
};

WordRules RulesOf(const ChannelMapSettings& s, bool haveGray) {
    WordRules w;
    for (int k = 0; k < 4; ++k) {
        const int j = 3 - k;  // the output byte
        const uint32_t byte = 0xFFu << (8 * j);
        const uint8_t code = uint8_t(s.entry[k]);
        if (code <= 3) {
            w.fromA |= byte, w.shiftA[j] = 8 * (3u - code);
        } else if (code >= kSourceBAlpha && code <= 8) {
            w.fromB |= byte, w.shiftB[j] = 8 * (8u - code);
        } else if (code == kSourceAGray && haveGray) {
            w.grayA |= byte;
        } else if (code == kSourceBGray && haveGray) {
            w.grayB |= byte;
        } else if (code == kWhite) {
            w.constant |= byte;
        } else if (code != kBlack) {
            w.keep |= byte;
        }
        if (s.entry[k] >> 8) w.invert |= byte;
    }
    return w;
}

// Output byte j of each of the four: source byte shift[j] of v moved to byte j.
inline uint32_t Gather(uint32_t v, const uint32_t* shift) {
    uint32_t out = 0;
    for (int j = 0; j < 4; ++j) out |= (v >> shift[j] & 0xFF) << (8 * j);
    return out;
}

constexpr int32_t kGrayRun = 256;

constexpr unsigned kReadsA = 1, kReadsB = 2, kReadsDestination = 4, kReadsGray = 8;

// One row from the rules; gray values come in per pixel (0 where unused). Only the frames the
// rules name are read.
template <unsigned kReads>
void RuleRow(const WordRules& w, uint8_t* __restrict out, const uint8_t* __restrict a,
             const uint8_t* __restrict b, const uint8_t* __restrict ga,
             const uint8_t* __restrict gb, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        uint32_t v = w.constant;
        if constexpr ((kReads & kReadsA) != 0) {
            uint32_t pa;
            std::memcpy(&pa, a + 4 * x, 4);
            v |= Gather(pa, w.shiftA) & w.fromA;
        }
        if constexpr ((kReads & kReadsB) != 0) {
            uint32_t pb;
            std::memcpy(&pb, b + 4 * x, 4);
            v |= Gather(pb, w.shiftB) & w.fromB;
        }
        if constexpr ((kReads & kReadsDestination) != 0) {
            uint32_t pd;
            std::memcpy(&pd, out + 4 * x, 4);
            v |= pd & w.keep;
        }
        if constexpr ((kReads & kReadsGray) != 0)
            v |= (uint32_t(ga[x]) * 0x01010101u & w.grayA) |
                 (uint32_t(gb[x]) * 0x01010101u & w.grayB);
        v ^= w.invert;
        std::memcpy(out + 4 * x, &v, 4);
    }
}

using RuleRowFn = void (*)(const WordRules&, uint8_t*, const uint8_t*, const uint8_t*,
                           const uint8_t*, const uint8_t*, int32_t);
template <unsigned... kReads>
constexpr RuleRowFn kRuleRows[] = {RuleRow<kReads>...};

// The gray values of one row (zeros when unused).
void GrayRow(const PairedGray* gray, const uint8_t* p, uint8_t* out, int32_t width) {
    if (!gray) return WeightedGrayRow(p, out, width);
    for (int32_t x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, p + 4 * x, 4);
        out[x] = (*gray)(v);
    }
}

void RenderRows(const PixelMap& map, const ChannelMapSettings& s, const uint8_t* gray) {
    const WordRules w = RulesOf(s, gray != nullptr);
    const unsigned reads = (w.fromA ? kReadsA : 0u) | (w.fromB ? kReadsB : 0u) |
                           (w.keep ? kReadsDestination : 0u) |
                           (w.grayA || w.grayB ? kReadsGray : 0u);
    const RuleRowFn row = kRuleRows<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>[reads];
    // The weighted table's grays by arithmetic; other tables through their paired lookups.
    std::optional<PairedGray> pairs;
    if ((w.grayA || w.grayB) && !IsWeightedGray(gray)) pairs.emplace(gray);
    const PairedGray* lookup = pairs ? &*pairs : nullptr;
    uint8_t grayA[kGrayRun] = {}, grayB[kGrayRun] = {};
    ForEachRow(map, [&](uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t width, int32_t) {
        // In runs, so that the gray rows stay small.
        for (int32_t x = 0; x < width; x += kGrayRun) {
            const int32_t n = std::min(kGrayRun, width - x);
            if (w.grayA) GrayRow(lookup, a + 4 * x, grayA, n);
            if (w.grayB) GrayRow(lookup, b + 4 * x, grayB, n);
            row(w, out + 4 * x, a + 4 * x, b + 4 * x, grayA, grayB, n);
        }
    });
}

int32_t Render(RecordHandle record) {
    const TransitionRecord& r = **record;
    const ChannelMapSettings s = ReadSettings(r);
    const auto* gray = static_cast<const uint8_t*>(LoadLookupTable(g_tables, kGrayTableId));
    const PixelMap map = MakePixelMap(r, RowBytesRule::kFull);
    if (MapRowsFastAllowed())
        RenderRows(map, s, gray);
    else
        RenderPixels(map, s, gray);
    return 0;
}

}  // namespace

constexpr TransitionUnit kChannelMapUnit{
    .descriptorId = descriptor_id::kChannelMap,
    .render = Render,
    .setup = Setup,
};
