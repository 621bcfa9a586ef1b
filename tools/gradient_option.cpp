// `transitions render ... --gradient FILE`: registers FILE under "Gradient Mask" for the call, as
// the host does for a picked gradient image, and removes the registration afterwards.
#include <memory>
#include <string>

#include "host/file_registration.h"
#include "host/image_reader.h"
#include "tools/render_options.h"

namespace {

void ApplyGradient(RenderOptions& options, const std::string& path) {
    if (path.empty()) throw cli::Error("--gradient needs a file");
    if (path.size() >= 256)
        throw cli::Error("--gradient: the path is longer than 255 bytes: " + path);
    auto image = std::make_shared<DecodedImage>();
    if (!HostDecodeImageFile(path, image.get()))
        throw cli::Error("--gradient: cannot read a PNG, JPEG or BMP picture from " + path);
    // The picture checked here is the one the call reads: the file is decoded once.
    options.request.prepare.push_back([path, image](RenderCall& call) {
        HostKeepDecodedImage(path, image);
        HostRegisterFile(call.record.pluginId, "Gradient Mask", path);
    });
    options.request.finish.push_back([path](RenderCall& call) {
        HostRemoveFile(call.record.pluginId, "Gradient Mask");
        HostForgetDecodedImage(path);
    });
}

const RegisterRenderOption g_gradient{
    {"--gradient", nullptr, "FILE",
     "Gradient Wipe's picture (PNG, JPEG or BMP), registered for the call", ApplyGradient}};

}  // namespace
