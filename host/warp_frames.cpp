// The live frames by first-pixel address, for the renderer calls that are given raw addresses.
#include <mutex>
#include <unordered_map>

#include "host/warp.h"

namespace {

struct LiveFrames {
    std::mutex lock;
    std::unordered_map<const void*, TavlHand> byPixels;
};

LiveFrames& Frames() {
    static LiveFrames* frames = new LiveFrames;  // never destroyed: frames may outlive statics
    return *frames;
}

}  // namespace

void HostNoteFrame(TavlHand frame) {
    if (!frame || !*frame || !(*frame)->pixels) return;
    LiveFrames& f = Frames();
    std::lock_guard<std::mutex> hold(f.lock);
    f.byPixels[(*frame)->pixels] = frame;
}

void HostForgetFrame(TavlHand frame) {
    if (!frame || !*frame) return;
    LiveFrames& f = Frames();
    std::lock_guard<std::mutex> hold(f.lock);
    const auto it = f.byPixels.find((*frame)->pixels);
    if (it != f.byPixels.end() && it->second == frame) f.byPixels.erase(it);
}

TavlHand HostFrameOfPixels(const void* pixels) {
    if (!pixels) return nullptr;
    LiveFrames& f = Frames();
    std::lock_guard<std::mutex> hold(f.lock);
    const auto it = f.byPixels.find(pixels);
    return it == f.byPixels.end() ? nullptr : it->second;
}
