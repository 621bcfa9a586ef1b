// transitions sheet -o OUT.png [-a A] [-b B] [--only NAMES] [--size WxH]: a contact sheet of the
// registered transitions at a few progress points, rendered from the built-in pictures, each cell
// labelled.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/font.h"
#include "tools/pictures.h"
#include "tools/render_job.h"

namespace {

// Used once between the cells of a block and twice between neighbouring blocks.
constexpr int kGap = 8;
// The 5 extra pixels leave room between the label and the cell for the 3-pixel frame that Frame
// draws outside the cell.
constexpr int kLabelHeight = kGlyphHeight + 5;
// A block is one transition: its labels and a row with one cell for each progress point.
constexpr int kBlocksPerRow = 3;
constexpr Rgba kSheetColour{36, 38, 44, 255};
constexpr Rgba kTextColour{235, 235, 235, 255};
constexpr Rgba kFailColour{230, 40, 40, 255};
constexpr Rgba kLeakColour{255, 150, 20, 255};

// Fills from x0, y0 up to but not including x1, y1. The rectangle is clipped to the image, so
// parts outside it, or an empty rectangle, draw nothing. Alpha is stored, not blended.
void Fill(Image& image, int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            uint8_t* p = image.At(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
}

// Draws four bars around the w by h area without touching its inside. The top and bottom bars
// include the corners. With x 20, w 180 and thickness 3, the top bar covers x 17 to 202.
void Frame(Image& image, int x, int y, int w, int h, int thickness, Rgba c) {
    Fill(image, x - thickness, y - thickness, x + w + thickness, y, c);
    Fill(image, x - thickness, y + h, x + w + thickness, y + h + thickness, c);
    Fill(image, x - thickness, y, x, y + h, c);
    Fill(image, x + w, y, x + w + thickness, y + h, c);
}

// The cell's image over the sheet, alpha composited over a checkerboard so transparency shows.
void Paste(Image& sheet, const Image& cell, int x0, int y0) {
    // There is no clipping here, unlike in Fill: the cell must lie wholly inside the sheet.
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) {
            const uint8_t* in = cell.At(x, y);
            uint8_t* out = sheet.At(x0 + x, y0 + y);
            // The squares are 8 pixels wide and counted from the cell's own corner, so every cell
            // starts with the dark grey at its top left.
            const uint32_t back = ((x / 8 + y / 8) % 2) ? 200 : 120, a = in[3];
            // Adding 127 rounds to the nearest value. Alpha 255 gives the input exactly and alpha
            // 0 the background; an input of 255 at alpha 128 over 120 gives 48007 / 255 = 188.
            for (int k = 0; k < 3; ++k)
                out[k] = uint8_t((in[k] * a + back * (255 - a) + 127) / 255);
            out[3] = 255;
        }
}

// Shortens from the end until the text fits. A width of zero or less ends with an empty string at
// the latest, so callers may pass the result of a subtraction.
std::string Fit(std::string text, int width) {
    while (!text.empty() && TextWidth(text) > width) text.pop_back();
    return text;
}

// Problems with the arguments or the layout stop the command before any render. After that, a
// failing cell is marked in the sheet and the remaining cells are still rendered.
int RunSheet(const cli::Args& args) {
    std::string output, only, fileA, fileB;
    cli::Size cell{180, 120};
    std::vector<int32_t> parts{25, 50, 75};
    bool checkLeaks = false;
    uint32_t format = kBgra;
    cli::ArgReader reader(args, "sheet");
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        if (arg == "-o" || arg == "--output")
            output = reader.Value(arg);
        else if (arg == "--only")
            only = reader.Value(arg);
        else if (arg == "-a")
            fileA = reader.Value(arg);
        else if (arg == "-b")
            fileB = reader.Value(arg);
        else if (arg == "--size")
            cell = cli::ParseSize(reader.Value(arg), "--size");
        else if (arg == "--parts") {
            // The given points replace the defaults, and a repeated --parts replaces the earlier
            // one. Order and duplicates are kept.
            parts.clear();
            for (const std::string& p : cli::SplitList(reader.Value(arg), ','))
                parts.push_back(int32_t(cli::ParseInteger(p, 0, 100, "--parts")));
            // Without any point the block width below would come out as -8.
            if (parts.empty()) throw cli::Error("--parts: no progress points given");
        } else if (arg == "--format")
            format = cli::ParseFourCC(reader.Value(arg), "--format");
        else if (arg == "--check-leaks")
            checkLeaks = true;
        else
            reader.Unknown(arg);
    }
    if (output.empty()) throw cli::Error("sheet: no output file (-o FILE)");
    CheckOutputName(output);
    // The error text of a cell is fitted to its width less 8, which stays at zero or more from
    // this size on.
    if (cell.width < 8 || cell.height < 8) throw cli::Error("--size: cells must be at least 8x8");
    // Checked once here, so that an unusable format gives one error and not a failure in every
    // cell.
    CheckPixelFormat(format);

    LoadedModule module;
    // These point at the module's entries, so the module has to stay loaded until the last render.
    std::vector<const TransitionInfo*> chosen;
    if (only.empty()) {
        for (const TransitionInfo& t : module.Transitions()) chosen.push_back(&t);
    } else {
        chosen = module.FindAll(only);
    }

    const int cells = int(parts.size());
    // With the defaults, three cells of 180 and two gaps of 8 make 556.
    const int blockWidth = cells * cell.width + (cells - 1) * kGap;
    const int blockHeight = kLabelHeight + cell.height;
    // At least one column even when nothing is chosen, because the count is used as a divisor.
    const int columns = std::max(1, std::min(kBlocksPerRow, int(chosen.size())));
    // Rounds up: 7 transitions in 3 columns take (7 + 2) / 3 = 3 rows.
    const int rows = std::max(1, (int(chosen.size()) + columns - 1) / columns);
    const int headerHeight = kLabelHeight + kGap;
    // Three columns of default blocks give 3 * (556 + 16) + 8 = 1724. The products are formed in
    // 64 bits so that the limits are tested on the true size before it is narrowed to int32_t.
    const int64_t sheetWidth = int64_t(columns) * (blockWidth + 2 * kGap) + kGap;
    const int64_t sheetHeight = headerHeight + int64_t(rows) * (blockHeight + 2 * kGap) + kGap;
    if (sheetWidth > cli::kMaxSide || sheetHeight > cli::kMaxSide ||
        sheetWidth * sheetHeight > cli::kMaxPixels)
        throw cli::Error("sheet: " + std::to_string(sheetWidth) + "x" +
                         std::to_string(sheetHeight) +
                         " is too large; use smaller cells (--size) or fewer transitions (--only)");

    Image sheet{int32_t(sheetWidth), int32_t(sheetHeight)};
    Fill(sheet, 0, 0, sheet.width, sheet.height, kSheetColour);
    std::string title = std::to_string(chosen.size()) + " transitions at";
    for (int32_t p : parts) title.append(" ").append(std::to_string(p)).append("%");
    title += "  (red frame: the transition returned non-zero)";
    DrawText(sheet, kGap, kGap, Fit(title, sheet.width - 2 * kGap), kTextColour);

    // The user's pictures are scaled to the cell once, as a render would scale them.
    const Image a = fileA.empty() ? MakePicture('A', cell.width, cell.height)
                                  : ImageAtSize(ReadImageFile(fileA), cell);
    const Image b = fileB.empty() ? MakePicture('B', cell.width, cell.height)
                                  : ImageAtSize(ReadImageFile(fileB), cell);
    int failures = 0, leaks = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const TransitionInfo& t = *chosen[i];
        // The added half gap centres the blocks, leaving 12 pixels at the left and right edges.
        // For i = 4 in three default columns, the block is in column 1 and row 1, at x 8 + 572 + 4
        // = 584.
        const int bx = kGap + int(i % size_t(columns)) * (blockWidth + 2 * kGap) + kGap / 2;
        const int by = headerHeight + int(i / size_t(columns)) * (blockHeight + 2 * kGap) + kGap;
        for (int c = 0; c < cells; ++c) {
            const int x = bx + c * (cell.width + kGap), y = by + kLabelHeight;
            const std::string name = t.descriptor.name.empty()
                                         ? std::string("#").append(std::to_string(t.position))
                                         : t.descriptor.name;
            const std::string percent =
                std::string(" ").append(std::to_string(parts[size_t(c)])).append("%");
            // The width of the percentage is set aside first, so a long name loses its end and the
            // progress point stays readable.
            DrawText(sheet, x, by + 1, Fit(name, cell.width - TextWidth(percent)) + percent,
                     kTextColour);
            // Made anew for each cell. What is not set here keeps its default, so the transition
            // gets a null settings handle and its descriptor's own direction.
            RenderRequest request;
            request.size = cell;
            request.part = parts[size_t(c)];
            request.total = 100;
            request.checkLeaks = checkLeaks;
            request.format = format;
            try {
                const RenderOutcome outcome = RunRender(t, request, a, b);
                Paste(sheet, outcome.output, x, y);
                // A non-zero result still has its output pasted, so the sheet shows what the
                // transition left in the frame.
                if (outcome.result != 0) {
                    ++failures;
                    const std::string what = outcome.outOfMemory
                                                 ? std::string("out of memory")
                                                 : "returned " + std::to_string(outcome.result);
                    Frame(sheet, x, y, cell.width, cell.height, 3, kFailColour);
                    DrawLabel(sheet, x + 4, y + 4, what, kTextColour, kFailColour);
                    std::fprintf(stderr, "transitions: %s at %d%% %s\n", name.c_str(),
                                 parts[size_t(c)], what.c_str());
                }
                if (outcome.leaked) {
                    ++leaks;
                    // Drawn after the red frame but one pixel thinner, so a cell that both failed
                    // and leaked shows orange with a red rim. The labels sit at opposite ends of
                    // the cell for the same reason.
                    Frame(sheet, x, y, cell.width, cell.height, 2, kLeakColour);
                    DrawLabel(sheet, x + 4, y + cell.height - 12, "leak", kTextColour, kLeakColour);
                    std::fprintf(stderr, "transitions: %s at %d%% left host objects alive: %s\n",
                                 name.c_str(), parts[size_t(c)], outcome.leakReport.c_str());
                }
            } catch (const cli::Error& e) {
                // No output exists in this case, so the cell is filled and carries the message.
                // Other exception types are not caught and end the command.
                ++failures;
                Fill(sheet, x, y, x + cell.width, y + cell.height, {90, 20, 20, 255});
                DrawText(sheet, x + 4, y + 4, Fit(e.what(), cell.width - 8), kTextColour);
                std::fprintf(stderr, "transitions: %s at %d%%: %s\n", name.c_str(),
                             parts[size_t(c)], e.what());
            }
        }
    }
    WriteImageFile(output, sheet);
    // A leak takes precedence over failures in the exit status; by then the sheet has been written
    // in either case.
    if (leaks) return cli::kExitLeak;
    return failures ? cli::kExitEntryResult : cli::kExitOk;
}

constexpr const char* kUsage =
    "transitions sheet -o OUT.png [-a FILE] [-b FILE] [--only NAMES] [--size WxH]\n"
    "    [--parts 25,50,75] [--format CODE] [--check-leaks]";

std::string SheetHelp() {
    return std::string(kUsage) +
           "\n  A labelled contact sheet: every registered transition (or those of --only, in "
           "that\n  order) at a few progress points, in cells of one size.\n"
           "  -o, --output FILE      the sheet, .png or .pam\n"
           "  -a FILE, -b FILE       pictures A and B (PNG, JPEG, BMP, PAM, PPM), scaled to the "
           "cell;\n"
           "                         default the built-in pictures\n"
           "  --only NAMES           comma-separated transitions, shown in the order given\n"
           "  --size WxH             size of one cell (default 180x120)\n"
           "  --parts P,P,...        progress points in percent (default 25,50,75)\n"
           "  --format CODE          pixel format of the frames (default bgra)\n"
           "advanced (for testing the module and its hosts):\n"
           "  --check-leaks          exit 4 when a call leaves host objects alive (cell framed "
           "in orange)\n";
}

const cli::RegisterCommand kRegister{{"sheet", RunSheet, kUsage, SheetHelp}};

}  // namespace
