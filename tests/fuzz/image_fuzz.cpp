// The picture readers over random bytes: the host's reader by content (PNG, JPEG, BMP with
// run-length data), the bitmap-resource decoder behind Bmp2Tavl, and the command's decoders (PNG,
// PAM, PPM). The host's pictures are bounded small here so that every size check is reached.

#include <cstdlib>
#include <vector>

#include "host/bitmap.h"
#include "host/image_reader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/cli.h"
#include "tools/image_io.h"

namespace {

void FrameOf(const DecodedImage& image) {
    if (TavlHand frame = FrameFromImage(image))
        HostFunctionTables()->offscreenFuncs->disposeOffscreen(frame);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TRANSITIONS_MAX_IMAGE_PIXELS", "4194304", 1);  // 16 MiB a picture
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HostCounts before = HostLiveCounts();
    DecodedImage image;
    if (HostDecodeImageBytes(data, size, &image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != size_t(image.width) * size_t(image.height))
            fuzz::Finding("the host's reader gave a picture of the wrong size");
        FrameOf(image);
    }
    DecodedImage resource;
    if (DecodeDib(data, size, &resource)) FrameOf(resource);
    if (!fuzz::SameCounts(before, HostLiveCounts())) fuzz::Finding("a decoder left a frame alive");

    const std::vector<uint8_t> bytes(data, data + size);
    for (auto decode : {DecodePng, DecodePam, DecodePpm}) {
        try {
            const Image picture = decode(bytes, "input");
            if (picture.width <= 0 || picture.height <= 0 ||
                picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
                fuzz::Finding("the command's reader gave a picture of the wrong size");
        } catch (const cli::Error&) {
        }
    }
    return 0;
}
