#include "frei0r/plugin_instance.h"

#include <frei0r.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>

#include "frei0r/settings_fields.h"
#include "tools/render_job.h"

namespace frei0r_adapter {
namespace {

// Plug-in identifiers of the records, one per instance, so that whatever a transition registers
// under its identifier stays with its instance.
std::atomic<uint32_t> g_nextPluginId{0x70000000};

double Clamped01(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

// A coordinate 0..1 of a frame extent: floor(v * extent), so that 0.5 gives extent / 2, the
// command's default centre.
int32_t Coordinate(double v, int32_t extent) {
    return int32_t(std::floor(Clamped01(v) * double(extent)));
}

// RGBA8888 and "bgra" differ in the order of R and B only: one swap maps either way.
inline uint32_t SwapRedBlue(uint32_t p) {
    return (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
}

void SwapRow(const uint32_t* from, uint32_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x) to[x] = SwapRedBlue(from[x]);
}

// Host frames keep their top row last in memory.
uint32_t* HostRow(TavlHand frame, int32_t height, int32_t y) {
    const TavlHeader& h = **frame;
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(h.pixels) +
                                       ptrdiff_t(height - 1 - y) * h.rowBytes);
}

void CopyIn(const uint32_t* rgba, TavlHand frame, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        SwapRow(rgba + ptrdiff_t(y) * width, HostRow(frame, height, y), width);
}

void CopyOut(TavlHand frame, uint32_t* rgba, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        SwapRow(HostRow(frame, height, y), rgba + ptrdiff_t(y) * width, width);
}

// What one thread keeps between renders: the three host frames and the settings handle, made again
// only when the size, the format or the settings' length changes.
struct Scratch {
    int32_t width = 0, height = 0;
    uint32_t format = 0;
    FrameOwner a, b, destination;
    Handle settings = nullptr;
    size_t settingsSize = 0;

    ~Scratch() { DisposeSettingsHandle(settings); }

    void Fit(int32_t w, int32_t h, uint32_t f) {
        if (w == width && h == height && f == format && a.get()) return;
        width = height = 0;
        a = NewHostFrame({w, h}, f);
        b = NewHostFrame({w, h}, f);
        destination = NewHostFrame({w, h}, f);
        width = w, height = h, format = f;
    }

    // A transition may leave pixels alone: they are zero, as in a destination made for the call.
    void ClearDestination() {
        const TavlHeader& h = **destination.get();
        std::memset(h.pixels, 0, size_t(h.rowBytes) * size_t(height));
    }

    // The settings bytes in a host handle (the transition may read them in place), or null.
    Handle Settings(const std::vector<uint8_t>& bytes) {
        if (bytes.empty()) return nullptr;
        if (bytes.size() != settingsSize) {
            DisposeSettingsHandle(settings);
            settings = nullptr;
            settingsSize = 0;
            settings = NewSettingsHandle(bytes);
            settingsSize = bytes.size();
        } else {
            std::memcpy(*settings, bytes.data(), bytes.size());
        }
        return settings;
    }
};

thread_local Scratch t_scratch;

}  // namespace

PluginInstance::PluginInstance(const PluginType& type, uint32_t width, uint32_t height)
    : type_(type),
      pixels_(size_t(width) * height),
      // A frame the host cannot hold is passed through as A (see Update).
      renderable_(width <= uint32_t(cli::kMaxSide) && height <= uint32_t(cli::kMaxSide) &&
                  int64_t(pixels_) <= cli::kMaxPixels),
      width_(renderable_ ? int32_t(width) : 0),
      height_(renderable_ ? int32_t(height) : 0),
      pluginId_(g_nextPluginId++),
      values_(type.parameters.size(), 0.0),
      colors_(type.parameters.size(), 0),
      texts_(type.parameters.size()) {
    for (int i = 0; i < 6; i += 2) points_[i] = width_ / 2, points_[i + 1] = height_ / 2;
    for (size_t i = 0; i < type.parameters.size(); ++i) {
        const Parameter& p = type.parameters[i];
        values_[i] = p.defaultValue;
        if (p.role == Role::kField) {
            // Fields start at their defaults without making a block: a null settings handle is
            // what the command hands over when nothing is set.
            if (p.type == F0R_PARAM_COLOR) colors_[i] = uint32_t(p.field->defaultValue);
            if (p.type == F0R_PARAM_STRING) texts_[i] = p.field->defaultText;
        } else {
            Set(int(i), &values_[i]);
        }
    }
}

std::span<uint8_t> PluginInstance::Block() {
    if (settings_.empty() && type_.settings) settings_ = fields::DefaultBlock(*type_.settings);
    return settings_;
}

void PluginInstance::Set(int index, const void* value) {
    if (index < 0 || size_t(index) >= type_.parameters.size() || !value) return;
    const size_t i = size_t(index);
    const Parameter& p = type_.parameters[i];
    if (p.type == F0R_PARAM_STRING) {
        const char* text = *static_cast<const char* const*>(value);
        const std::string_view path = text ? text : "";
        if (fields::WriteText(*p.field, path, Block())) texts_[i] = path;  // too long: unchanged
        return;
    }
    if (p.type == F0R_PARAM_COLOR) {
        const auto* c = static_cast<const f0r_param_color_t*>(value);
        auto channel = [](float v) { return uint32_t(std::lround(Clamped01(double(v)) * 255.0)); };
        colors_[i] = channel(c->r) << 16 | channel(c->g) << 8 | channel(c->b);
        fields::Write(*p.field, int32_t(colors_[i]), Block());
        return;
    }
    const double v = Clamped01(*static_cast<const double*>(value));
    values_[i] = v;
    switch (p.role) {
        case Role::kProgress:
            part_ = int32_t(std::lround(v * kTotal));
            break;
        case Role::kDirection: {
            const size_t n = type_.directions.size();
            const size_t k = n > 1 ? size_t(std::lround(v * double(n - 1))) : 0;
            direction_ = type_.directions[std::min(k, n - 1)].value;
            break;
        }
        case Role::kStartX:
        case Role::kStartY:
        case Role::kEndX:
        case Role::kEndY:
        case Role::kCenterX:
        case Role::kCenterY: {  // x, y of start, end and centre, in the order of points_
            const int k = int(p.role) - int(Role::kStartX);
            points_[k] = Coordinate(v, k % 2 ? height_ : width_);
            break;
        }
        case Role::kField:
            fields::Write(*p.field, ShownValue(*p.field, v), Block());
            break;
    }
}

void PluginInstance::Get(int index, void* value) const {
    if (index < 0 || size_t(index) >= type_.parameters.size() || !value) return;
    const Parameter& p = type_.parameters[size_t(index)];
    if (p.type == F0R_PARAM_STRING) {
        *static_cast<const char**>(value) = texts_[size_t(index)].c_str();
    } else if (p.type == F0R_PARAM_COLOR) {
        const uint32_t c = colors_[size_t(index)];
        *static_cast<f0r_param_color_t*>(value) = {float((c >> 16) & 0xff) / 255.0f,
                                                   float((c >> 8) & 0xff) / 255.0f,
                                                   float(c & 0xff) / 255.0f};
    } else {
        *static_cast<double*>(value) = values_[size_t(index)];
    }
}

void PluginInstance::Update(const uint32_t* a, const uint32_t* b, uint32_t* out) const {
    if (!out) return;
    const size_t pixels = pixels_;
    if (!a || !b) return;
    // The ends are the pictures themselves, as an editor needs them at the cuts: some transitions
    // still show a line or a blend of the other image at part 0 or part total.
    if (part_ == 0 || part_ == kTotal) {
        std::memcpy(out, part_ == 0 ? a : b, pixels * 4);
        return;
    }
    try {
        if (!renderable_ || pixels == 0 || !type_.entry || type_.pixelFormat == 0)
            throw std::exception();
        Scratch& s = t_scratch;
        s.Fit(width_, height_, type_.pixelFormat);
        CopyIn(a, s.a.get(), width_, height_);
        CopyIn(b, s.b.get(), width_, height_);
        s.ClearDestination();

        TransitionRecord record{};
        TransitionRecord* pointer = &record;
        record.settings = s.Settings(settings_);
        record.sourceA = s.a.get();
        record.sourceB = s.b.get();
        record.destination = s.destination.get();
        record.part = part_;
        record.total = kTotal;
        record.direction = direction_;
        record.startX = points_[0], record.startY = points_[1];
        record.endX = points_[2], record.endY = points_[3];
        record.centerX = points_[4], record.centerY = points_[5];
        FillHostTables(record);
        record.pixelFormat = type_.pixelFormat;
        record.pluginId = pluginId_;
        HostSeedRandom(1);  // as the command does before every call
        type_.entry(0, kExecute, &pointer);
        CopyOut(s.destination.get(), out, width_, height_);
    } catch (...) {
        // No frame could be made: the output shows A rather than stale memory.
        std::memcpy(out, a, pixels * 4);
    }
}

}  // namespace frei0r_adapter
