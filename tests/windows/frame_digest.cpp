// transitions digest: what the Windows build must reproduce byte for byte, in one listing that the
// same source prints on both platforms (scripts/test-windows.sh compares the two): every
// registered entry and its descriptor bytes, then a hash of the destination frame of every
// transition at several progress points and directions in "bgra" and in the first 16-bit or
// float format the transition lists, and whether the call left host objects alive.
#include <algorithm>
#include <cstdio>
#include <string>

#include "host/host_api.h"
#include "host/pixel_formats.h"
#include "tools/cli.h"
#include "tools/module_host.h"
#include "tools/pictures.h"
#include "tools/render_job.h"

namespace {

// FNV-1a over the pixel bytes of every row (not the padding after them).
uint64_t FrameHash(TavlHand frame) {
    const TavlHeader& h = **frame;
    const PixelFormatInfo* format = FindPixelFormat(HostFramePixelFormat(frame));
    const int64_t width = h.bounds.right - h.bounds.left;
    const int64_t rowLength = format ? PixelFormatRowBytes(*format, width) : 0;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int32_t y = 0; y < h.bounds.bottom - h.bounds.top; ++y) {
        const auto* row = static_cast<const uint8_t*>(h.pixels) + int64_t(y) * h.rowBytes;
        for (int64_t i = 0; i < rowLength; ++i) hash = (hash ^ row[i]) * 0x100000001b3ull;
    }
    return hash;
}

// The first format of the transition's list with 16-bit or float channels, or 0.
uint32_t DeepFormat(const TransitionInfo& t) {
    for (uint32_t code : QueryPixelFormats(t)) {
        const PixelFormatInfo* f = FindPixelFormat(code);
        if (f && (f->type == ChannelType::kU16 || f->type == ChannelType::kF32)) return code;
    }
    return 0;
}

int RunDigest(const cli::Args& args) {
    std::string only;
    if (args.size() == 2 && args[0] == "--only")
        only = args[1];
    else if (!args.empty())
        throw cli::Error("digest takes only --only NAMES");
    LoadedModule module;
    for (const TransitionInfo& t : module.Transitions()) {
        std::printf("entry %u kind %u index %u result %d descriptor %s\n", t.position, t.kind,
                    t.entryIndex, int(t.descriptorResult),
                    cli::ToHex(t.descriptor.bytes.data(), t.descriptor.bytes.size()).c_str());
    }
    const cli::Size size{96, 64};
    const Image a = MakePicture('A', size.width, size.height);
    const Image b = MakePicture('B', size.width, size.height);
    const std::vector<const TransitionInfo*> chosen =
        only.empty() ? std::vector<const TransitionInfo*>() : module.FindAll(only);
    for (const TransitionInfo& t : module.Transitions()) {
        if (!only.empty() && std::find(chosen.begin(), chosen.end(), &t) == chosen.end()) continue;
        std::vector<int32_t> directions = {t.descriptor.DefaultDirection()};
        for (int bit = 0; bit < 8; ++bit)
            if (t.descriptor.DirectionMask() & (1 << bit)) directions.push_back(1 << bit);
        std::vector<uint32_t> formats = {kBgra, FourCC("Bgra"), FourCC("BGra")};
        const uint32_t deep = DeepFormat(t);
        if (deep && std::find(formats.begin(), formats.end(), deep) == formats.end())
            formats.push_back(deep);
        for (uint32_t format : formats)
            for (int32_t direction : directions)
                for (int32_t part : {1, 25, 50, 77, 99}) {
                    RenderRequest request;
                    request.size = size;
                    request.part = part;
                    request.direction = direction;
                    request.format = format;
                    request.checkLeaks = true;
                    uint64_t hash = 0;
                    request.finish.push_back(
                        [&hash](RenderCall& call) { hash = FrameHash(call.frames.destination); });
                    const RenderOutcome outcome = RunRender(t, request, a, b);
                    std::printf("frame %s %s direction %d part %d result %d hash %016llx%s%s\n",
                                t.descriptor.key.c_str(), cli::FourCCText(format).c_str(),
                                int(direction), int(part), int(outcome.result),
                                static_cast<unsigned long long>(hash),
                                outcome.leaked ? " leaked " : "", outcome.leakReport.c_str());
                }
    }
    const HostCounts left = HostLiveCounts();
    std::printf("host objects alive at the end: %lld\n", static_cast<long long>(left.Total()));
    return cli::kExitOk;
}

cli::RegisterCommand g_digest{
    {"digest", RunDigest,
     "transitions digest [--only NAMES]  (entries, descriptors, frame hashes)"}};

}  // namespace
