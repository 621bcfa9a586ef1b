// transitions clip NAME -a A -b B -o OUT: the whole transition from A to B as a clip. Frame k of
// N renders with part = k and total = N - 1 (or the eased progress), so the first frame is A and
// the last is B exactly; frames render on all cores and are written in order.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

#include "host/host_api.h"
#include "tools/clip_output.h"
#include "tools/easing.h"
#include "tools/frame_pipeline.h"
#include "tools/pictures.h"
#include "tools/render_options.h"
#include "tools/video_input.h"

namespace {

// The optional fields tell "not given" apart from a value, because their defaults depend on the
// inputs, which are opened only after parsing.
struct ClipOptions {
    RenderOptions render;
    std::optional<int64_t> frames;
    std::optional<double> duration;
    std::optional<Rational> rate;
    Easing easing;
    int threads = 0;  // all cores
    bool quiet = false, full = false, raw = false;
};

// One row drives both parsing and the help text. A null valueName marks a flag: it refuses an
// inline value, and its `apply` receives an empty string.
struct ClipOption {
    const char* name;
    const char* valueName;
    const char* help;
    void (*apply)(ClipOptions& options, const std::string& value);
};

double ParseSeconds(const std::string& v, const char* what) {
    char* end = nullptr;
    const double s = std::strtod(v.c_str(), &end);
    // Testing *end refuses trailing text such as "2s", and isfinite refuses the "inf" and "nan"
    // that strtod accepts. Zero is refused although the message shows it as the lower bound.
    if (v.empty() || *end != 0 || !std::isfinite(s) || s <= 0 || s > 86400)
        throw cli::Error(std::string(what) + ": \"" + v +
                         "\" is not a duration in seconds (0..86400)");
    return s;
}

// --duration and --overlap write the same field, so the later one on the command line wins.
const ClipOption kClipOptions[] = {
    {"--frames", "N", "frames of the transition (at least 2; default --duration x --fps)",
     [](ClipOptions& o, const std::string& v) {
         // Two is the least because progress runs over N - 1 steps, and a single frame would leave
         // a total of 0.
         o.frames = cli::ParseInteger(v, 2, 1000000, "--frames");
     }},
    {"--duration", "SECONDS", "length of the transition (default 1)",
     [](ClipOptions& o, const std::string& v) { o.duration = ParseSeconds(v, "--duration"); }},
    {"--overlap", "SECONDS", "for clips: how long A's end and B's start overlap (= --duration)",
     [](ClipOptions& o, const std::string& v) { o.duration = ParseSeconds(v, "--overlap"); }},
    {"--fps", "RATE", "frame rate: 30, 29.97 or 30000/1001 (default A's clip rate, else 30)",
     [](ClipOptions& o, const std::string& v) { o.rate = ParseRate(v, "--fps"); }},
    {"--ease", "CURVE",
     "linear, in, out, in-out, smoothstep or cubic-bezier:x1,y1,x2,y2 (default linear)",
     [](ClipOptions& o, const std::string& v) { o.easing = ParseEasing(v); }},
    {"--full", nullptr, "for clips: A's clip, the transition, then the rest of B's clip",
     [](ClipOptions& o, const std::string&) { o.full = true; }},
    {"--threads", "N", "frames rendered at once (default all cores)",
     [](ClipOptions& o, const std::string& v) {
         o.threads = int(cli::ParseInteger(v, 1, 1024, "--threads"));
     }},
    {"--raw", nullptr, "with -o -: raw RGBA frames instead of Y4M",
     [](ClipOptions& o, const std::string&) { o.raw = true; }},
    {"--quiet", nullptr, "no progress line and no notes",
     [](ClipOptions& o, const std::string&) { o.quiet = true; }},
};

constexpr const char* kUsage =
    "transitions clip NAME [-a A] [-b B] [--frames N | --duration SECONDS] [--fps RATE]\n"
    "    [--ease CURVE] [--full] [--threads N] [--set FIELD=VALUE]... [options] -o OUT\n"
    "    OUT: frames_%04d.png, frames_%04d.pam, clip.y4m, clip.mp4, clip.mov, clip.webm,\n"
    "    clip.gif (through ffmpeg) or - (Y4M, or raw RGBA with --raw, on standard output)";

std::string ClipHelp() {
    std::string text = std::string(kUsage) +
                       "\n  Renders the whole transition from A to B: frame k of N has part k and "
                       "total N - 1,\n  so the first frame is what the transition shows at part "
                       "0 (A, for most) and the\n  last what it shows at part = total (B). A and "
                       "B are pictures (PNG, JPEG, BMP, PAM,\n  PPM; default the built-in ones) "
                       "or video clips (decoded by ffmpeg): A's last frames\n  and B's first "
                       "frames overlap. Frame k renders with --seed + k.\nclip options:\n" +
                       OptionLine("-o, --output OUT", "the clip, by its name as above");
    for (const ClipOption& o : kClipOptions)
        text += OptionLine(o.valueName ? std::string(o.name) + " " + o.valueName : o.name, o.help);
    // Render's options but those the clip sets itself or does not take.
    std::vector<RenderOption> shared;
    // --part and --total are computed for each frame, -o is already listed above, and --depth is
    // left out because clips refuse anything but 8 bits.
    for (const RenderOption& o : RenderOptionTable()) {
        const std::string_view name = o.name;
        if (name != "--part" && name != "--total" && name != "-o" && name != "--depth")
            shared.push_back(o);
    }
    return text + "frame options (as for render):\n" + OptionHelp(shared);
}

// Clip options are looked up before the render options, so a name in both tables takes the clip's
// meaning. Whatever is neither an option nor its value is the transition's name, and a lone "-"
// counts as a name too.
ClipOptions ParseClipOptions(const cli::Args& args) {
    ClipOptions o;
    cli::ArgReader reader(args, "clip");
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        if (arg == "--help" || arg == "-h") {
            // Help ends the process as soon as it is met, so later arguments are not examined and
            // a missing name or output does not matter.
            std::fputs(ClipHelp().c_str(), stdout);
            std::exit(cli::kExitOk);
        }
        if (arg.size() > 1 && arg[0] == '-') {
            const ClipOption* clip = nullptr;
            for (const ClipOption& c : kClipOptions)
                if (arg == c.name) clip = &c;
            if (clip) {
                // Without this test "--quiet=no" would switch quiet on and silently drop the "no".
                if (!clip->valueName && reader.HasInlineValue())
                    throw cli::Error("clip: " + arg + " takes no value");
                clip->apply(o, clip->valueName ? reader.Value(arg) : "");
                continue;
            }
            if (arg == "--part" || arg == "--total")
                throw cli::Error("clip: " + arg + " is set for each frame (use --frames, --ease)");
            const RenderOption* opt = FindRenderOption(arg);
            if (!opt) {
                std::vector<std::string> known = RenderOptionNames();
                for (const ClipOption& c : kClipOptions) known.push_back(c.name);
                // Unknown does not return, so `opt` is non-null below. The suggestion is drawn
                // from both tables, as either kind of option is valid here.
                reader.Unknown(arg, known);
            }
            ApplyRenderOption(*opt, reader, o.render, "clip");
            continue;
        }
        if (!o.render.name.empty())
            throw cli::Error("clip: more than one transition named (\"" + o.render.name + "\", \"" +
                             arg + "\")");
        o.render.name = arg;
    }
    // These tests wait for the end of the loop because options may come in any order; "--raw -o -"
    // is as valid as "-o - --raw".
    if (o.render.name.empty()) throw cli::Error("clip: no transition named");
    if (o.render.output.empty())
        throw cli::Error("clip: no output (-o FILE, or -o - for standard output)");
    if (o.frames && o.duration) throw cli::Error("clip: give --frames or --duration, not both");
    if (o.raw && o.render.output != "-") throw cli::Error("clip: --raw is for -o - only");
    if (o.render.request.outputDepth != 8)
        throw cli::Error("clip: --depth 16 is for render; clips are written at 8 bits");
    return o;
}

// One input: a picture (the same for every frame) or a clip.
struct Input {
    // An empty name stands for the built-in picture, which RunClip makes later, once the frame
    // size is known.
    std::string file;
    bool video = false;
    Image still;
    VideoInfo info;
};

// The name alone decides between clip and picture. A clip is only probed here for its size and
// rate; its frames are read later, when the output size and rate are settled.
Input OpenInput(const std::string& file) {
    Input in;
    in.file = file;
    if (file.empty()) return in;
    in.video = IsVideoName(file);
    if (in.video)
        in.info = ProbeVideo(file);
    else
        in.still = ReadImageFile(file);
    return in;
}

cli::Size SizeOf(const Input& in) {
    return in.video ? in.info.size : cli::Size{in.still.width, in.still.height};
}

// Frames kept by one worker thread for the whole clip when A and B are pictures: the sources are
// refilled from the clip's own copies before every frame (a transition may not count on them
// being untouched) and the destination cleared, as new frames would be, without allocating.
struct WorkerFrames {
    // All three share one size and format, those of the first still frame the thread renders.
    FrameOwner a, b, destination;
};
// Being per thread, the frames need no lock. They are reused without comparing size or format,
// which holds only because both stay fixed for the whole clip.
thread_local std::unique_ptr<WorkerFrames> t_frames;

// Counts the padding at the end of rows as well. The factors are widened before multiplying, so
// the product is not limited to 32 bits.
size_t FrameBytes(TavlHand frame) {
    const TavlHeader& h = **frame;
    return size_t(h.rowBytes) * size_t(h.bounds.bottom - h.bounds.top);
}

// The byte count comes from the source alone, so both frames must have the same height and row
// bytes. RunClip ensures this by making them with one size and format.
void CopyPixels(TavlHand from, TavlHand to) {
    std::memcpy((*to)->pixels, (*from)->pixels, FrameBytes(from));
}

int RunClip(const cli::Args& args) {
    ClipOptions o = ParseClipOptions(args);
    RenderOptions& r = o.render;
    // The output name and pixel format are checked before any input is opened, so a bad one fails
    // before pictures are decoded or clips probed.
    CheckClipOutput(r.output);
    CheckPixelFormat(r.request.format);

    Input a = OpenInput(r.fileA), b = OpenInput(r.fileB);
    if (o.full && !a.video && !b.video)
        throw cli::Error("clip: --full joins video clips; A and B are both pictures");
    // An explicit size wins, then A's, then B's. With only -b given, the built-in picture for A is
    // therefore made at B's size.
    if (!r.sizeGiven)
        r.request.size = !r.fileA.empty()   ? SizeOf(a)
                         : !r.fileB.empty() ? SizeOf(b)
                                            : cli::Size{kPictureWidth, kPictureHeight};
    const Rational rate = o.rate    ? *o.rate
                          : a.video ? a.info.rate
                          : b.video ? b.info.rate
                                    : Rational{};
    // Rounds to the nearest frame: 1.5 seconds at 30000/1001 is about 44.96, so 45 frames. A very
    // short duration such as 0.01 seconds rounds to 0 and is raised to 2.
    const int64_t frames =
        o.frames ? *o.frames
                 : std::max<int64_t>(2, std::llround(o.duration.value_or(1.0) * rate.Value()));
    // Placeholder progress so that the request can be validated as a whole; `render` overwrites
    // both fields for each frame.
    r.request.part = 0;
    r.request.total = 1;
    ValidateRequest(r.request, r.unchecked);
    const cli::Size size = r.request.size;

    LoadedModule module;
    const TransitionInfo& t = module.Find(r.name);
    ResolveSettings(r, t);

    // What frame options set up around a call (a registered gradient picture) holds for the whole
    // clip: done once before the first frame and undone after the last, as frames that overlap
    // in time would otherwise undo it under one another.
    RenderCall clipCall{t, r.request, {}};
    FillHostTables(clipCall.record);
    // As a destructor, the undo step also runs when something below throws, such as the error for
    // a clip that is too short. It takes the finish hooks before any prepare hook runs, so a
    // failing prepare hook is covered as well.
    struct UndoHooks {
        RenderCall& call;
        std::vector<RenderHook> finish;
        ~UndoHooks() {
            for (const RenderHook& hook : finish) hook(call);
        }
    } undo{clipCall, std::move(r.request.finish)};
    // Both hook lists are emptied because each frame renders with a copy of this request and would
    // otherwise run the hooks again. A moved-from vector is not guaranteed to be empty, hence the
    // explicit clear.
    r.request.finish.clear();
    for (const RenderHook& hook : r.request.prepare) hook(clipCall);
    r.request.prepare.clear();

    // The generator a transition draws from is the calling thread's, seeded by each render, so
    // frames may run side by side; failure injection counts the allocations of one call only.
    int threads = o.threads ? o.threads : DefaultThreads();
    if (r.request.failAllocation >= 0) threads = 1;
    const bool checkLeaks = r.request.checkLeaks;
    r.request.checkLeaks = false;  // counted over the whole clip, as frames overlap in time

    // Stills once at the frame size; clips: the frames of A that overlap B, then B's first ones.
    if (!a.video)
        a.still = ImageAtSize(r.fileA.empty() ? MakePicture('A', size.width, size.height) : a.still,
                              size);
    if (!b.video)
        b.still = ImageAtSize(r.fileB.empty() ? MakePicture('B', size.width, size.height) : b.still,
                              size);

    ClipFormat format{size, rate, o.raw, o.quiet};
    std::unique_ptr<ClipSink> sink = OpenClipSink(r.output, format);
    ProgressLine progress(frames, o.quiet);
    // Taken after the prepare hooks and compared before the finish hooks, so host objects the
    // hooks hold for the whole clip are in both counts and do not show as leaks.
    const HostCounts before = HostLiveCounts();
    int64_t out = 0;  // output frames written so far

    std::deque<Image> tailOfA;
    std::unique_ptr<VideoReader> readerB;
    std::vector<Image> headOfB;
    // Writes a frame that is not part of the transition, straight from A or B, and moves the
    // output position on by one.
    auto writeNow = [&](const Image& frame) {
        sink->Put(sink->Prepare(frame, out), out);
        ++out;
    };
    if (a.video) {
        VideoReader reader(a.file, size, rate);
        for (Image frame; reader.Next(frame);) {
            tailOfA.push_back(frame);
            // A sliding window: a frame leaves at the front only once `frames` newer ones follow
            // it, so it cannot belong to the overlap. With 100 frames in A and 30 in the
            // transition, the first 70 are written under --full or else dropped, and entry 0 is
            // A's frame 70.
            if (int64_t(tailOfA.size()) > frames) {
                if (o.full) writeNow(tailOfA.front());
                tailOfA.pop_front();
            }
        }
        // A too-short A never overfilled the window, so none of its frames has been written when
        // this throws.
        if (int64_t(tailOfA.size()) < frames)
            throw cli::Error(a.file + ": " + std::to_string(tailOfA.size()) + " frames at " +
                             rate.Text() + " fps, fewer than the " + std::to_string(frames) +
                             " the transition takes");
    }
    if (b.video) {
        readerB = std::make_unique<VideoReader>(b.file, size, rate);
        // The size is tested before Next so that no frame is read and lost. With 30 frames the
        // reader stops after B's frame 29, and --full carries on from frame 30.
        for (Image frame; int64_t(headOfB.size()) < frames && readerB->Next(frame);)
            headOfB.push_back(frame);
        if (int64_t(headOfB.size()) < frames)
            throw cli::Error(b.file + ": " + std::to_string(headOfB.size()) + " frames at " +
                             rate.Text() + " fps, fewer than the " + std::to_string(frames) +
                             " the transition takes");
    }

    // Both pictures: each once as a frame of the clip's format, copied into the workers' frames.
    const bool stills = !a.video && !b.video;
    FrameOwner stillA, stillB;
    if (stills) {
        stillA = FrameFromImage(a.still, size, r.request.format);
        stillB = FrameFromImage(b.still, size, r.request.format);
    }
    std::atomic<int32_t> entryFailure{0};
    // Stays -1 until a frame fails. The companion value above is the entry's result, or -1 for
    // running out of memory.
    std::atomic<int64_t> failedFrame{-1};
    // Copied once the hooks and the leak check have been taken out. Worker threads only read it,
    // and each frame changes its own copy.
    const RenderRequest base = r.request;
    auto render = [&](int64_t k) {
        RenderRequest request = base;
        const Progress p = FrameProgress(o.easing, k, frames);
        request.part = p.part;
        request.total = p.total;
        // The seed depends on the frame number and not on the thread, so the thread count does not
        // alter it. The sum wraps at 32 bits.
        request.seed = uint32_t(base.seed + uint64_t(k));
        RenderOutcome outcome;
        if (stills) {
            // Allocated on the thread's first still frame and kept for later ones.
            if (!t_frames) {
                t_frames = std::make_unique<WorkerFrames>(WorkerFrames{
                    NewHostFrame(size, request.format), NewHostFrame(size, request.format),
                    NewHostFrame(size, request.format)});
            }
            CopyPixels(stillA.get(), t_frames->a.get());
            CopyPixels(stillB.get(), t_frames->b.get());
            std::memset((*t_frames->destination.get())->pixels, 0,
                        FrameBytes(t_frames->destination.get()));
            outcome = RunRenderOn(
                t, request, {t_frames->a.get(), t_frames->b.get(), t_frames->destination.get()});
        } else {
            // Entry k of A's tail meets entry k of B's head, while a picture paired with a clip
            // stays the same throughout. Several threads may index these containers at once
            // because nothing changes them until the pipelines have returned.
            const Image& fa = a.video ? tailOfA[size_t(k)] : a.still;
            const Image& fb = b.video ? headOfB[size_t(k)] : b.still;
            outcome = RunRender(t, request, fa, fb);
        }
        if (outcome.result != 0 || outcome.outOfMemory) {
            int64_t none = -1;
            // Only the first failure to get here is recorded, which with several threads need not
            // be the lowest frame number. The frame's output is returned either way.
            if (failedFrame.compare_exchange_strong(none, k))
                entryFailure = outcome.outOfMemory ? -1 : outcome.result;
        }
        // The move is needed because a member of a local is not moved implicitly; without it the
        // whole image would be copied.
        return std::move(outcome.output);
    };
    // The middle frame first and alone: whatever a transition loads on first use is loaded
    // before frames run side by side.
    const int64_t middle = frames / 2;
    // Frame k of the transition goes to output index transitionStart + k. This is 0 unless --full
    // has already written the start of A's clip.
    const int64_t transitionStart = out;
    RunFramePipeline(0, middle, threads, render, *sink, transitionStart, progress);
    RunFramePipeline(middle, 1, 1, render, *sink, transitionStart + middle, progress);
    RunFramePipeline(middle + 1, frames - middle - 1, threads, render, *sink,
                     transitionStart + middle + 1, progress);
    // Pipeline frames do not pass through writeNow, so the position is advanced here, before the
    // rest of B is numbered.
    out += frames;
    // These two frames were made after the `before` count, so they must be gone before the leak
    // comparison or they would be reported as left alive.
    stillA = FrameOwner();
    stillB = FrameOwner();
    tailOfA.clear();
    headOfB.clear();
    if (readerB && o.full)
        for (Image frame; readerB->Next(frame);) writeNow(frame);
    // The output is completed before failures are reported, so a failed frame changes the exit
    // status but does not skip this step.
    sink->Finish();

    int status = cli::kExitOk;
    // Both kinds of failure end with the same exit status; only the message tells them apart.
    if (failedFrame >= 0) {
        if (entryFailure == -1)
            std::fprintf(stderr, "transitions: %s ran out of memory at frame %lld\n",
                         t.descriptor.name.c_str(), static_cast<long long>(failedFrame.load()));
        else
            std::fprintf(stderr, "transitions: %s returned %d at frame %lld\n",
                         t.descriptor.name.c_str(), int(entryFailure.load()),
                         static_cast<long long>(failedFrame.load()));
        status = cli::kExitEntryResult;
    }
    if (checkLeaks) {
        const std::string leaks = CountDifference(before, HostLiveCounts());
        if (!leaks.empty()) {
            std::fprintf(stderr, "transitions: %s left host objects alive: %s\n",
                         t.descriptor.name.c_str(), leaks.c_str());
            // Replaces the status of a failed frame, so when both happen the exit status reports
            // the leak while both messages are printed.
            status = cli::kExitLeak;
        }
    }
    return status;
}

// Registers before main runs. The usage text is a compile-time constant, so it is ready whatever
// the initialization order.
const cli::RegisterCommand kRegister{{"clip", RunClip, kUsage, ClipHelp}};

}  // namespace
