/*
 * Reads pictures of several formats into 8-bit RGBA images and writes images as PNG or PAM.
 * Reading loads the whole file, chooses a decoder by the leading bytes, and checks the dimensions
 * before the pixel buffer is allocated. Writing describes 8-bit and 16-bit images by one view,
 * sends it to a temporary file and renames that into place. Failures become cli::Error with the
 * file's name in front; libpng's errors arrive by longjmp and are turned into exceptions only
 * after control is back in C++ frames.
 */
#include "tools/image_io.h"

#ifndef TRANSITIONS_NO_PNG  // a build for a target without libpng reads and writes PAM and PPM
#include <png.h>
#endif
#include <unistd.h>

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "host/bitmap.h"
#include "host/image_reader.h"
#include "tools/cli.h"
#ifdef _WIN32
#include "contract/win32.h"
#endif

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw cli::Error(name + ": " + what);
}

void CheckDimensions(int64_t w, int64_t h, const std::string& name) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (w < 1 || h < 1) Fail(name, "image size " + size + " is empty");
    // The sides are tested first, so w * h is computed only for sides within kMaxSide; header
    // numbers can reach 2^40 each, whose product would overflow.
    if (w > cli::kMaxSide || h > cli::kMaxSide || w * h > cli::kMaxPixels)
        Fail(name, "image size " + size + " is larger than the host can hold (at most " +
                       std::to_string(cli::kMaxSide) + " a side and " +
                       std::to_string(cli::kMaxPixels) + " pixels)");
}

// Inputs are read up to a bound: the largest picture the host holds, uncompressed at 16 bits a
// channel, plus room for headers; a longer file (or an endless one such as /dev/zero) is refused
// before it fills memory.
constexpr size_t kMaxInputBytes = size_t(cli::kMaxPixels) * 8 + (size_t(1) << 20);

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) Fail(path, std::string("cannot open (") + std::strerror(errno) + ")");
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        // Tested before the chunk is added, so the buffer never holds more than the bound.
        if (bytes.size() + n > kMaxInputBytes)
            Fail(path, "larger than " + std::to_string(kMaxInputBytes >> 20) +
                           " MiB, more than any picture the host can hold");
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) Fail(path, "read error");
    return bytes;
}

Image FromDecoded(const DecodedImage& decoded, const std::string& path) {
    CheckDimensions(decoded.width, decoded.height, path);
    Image image(decoded.width, decoded.height);
    for (size_t i = 0; i < decoded.pixels.size(); ++i) {
        // Each pixel is one word with alpha in the top byte, then red, green and blue: 0x80FF2010
        // becomes the bytes FF 20 10 80. The loop runs over the decoded pixels, so their count
        // must match width times height.
        const uint32_t p = decoded.pixels[i];
        uint8_t* out = &image.rgba[4 * i];
        out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p),
        out[3] = uint8_t(p >> 24);
    }
    return image;
}

// Only the characters of s are lowered, so the suffix must be given in lower case; "A.PNG" then
// matches ".png".
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(uint8_t(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// What a file is written from: 8-bit samples, or 16-bit ones in big-endian byte order (as PNG
// and PAM store them).
struct Pixels {
    int32_t width, height, depth;
    // Borrowed, not owned: the samples must outlive the write. Rows follow each other without
    // padding, so a row of 10 pixels at depth 16 takes 80 bytes.
    const uint8_t* bytes;
    size_t RowBytes() const { return size_t(width) * 4 * size_t(depth / 8); }
};

#ifndef TRANSITIONS_NO_PNG
// ---- PNG through libpng ----
// libpng reports errors by longjmp: the functions holding the jump buffer keep only plain locals,
// and every C++ object (the image, the row pointers) lives in the caller's frame.

struct PngReadState {
    const std::vector<uint8_t>* bytes;
    // Position of the next unread byte. It never passes the end, which keeps the subtraction in
    // PngReadBytes from wrapping.
    size_t at;
    char message[256];
};

// Serves reading and writing alike: the error pointer is the message array of either state struct,
// and the 256 here must match the size of both. libpng requires that this function does not
// return, so it jumps to the setjmp of the function now running.
void PngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, 256, "%s", message ? message : "damaged PNG");
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    const size_t left = state->bytes->size() - state->at;
    // png_error does not return, so the copy below runs only when enough bytes are left.
    if (count > left) png_error(png, "file is truncated");
    std::memcpy(out, state->bytes->data() + state->at, count);
    state->at += count;
}

// Reads the header and sets the transforms to 8-bit RGBA. 0 on success.
int PngReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    // Comes before the first libpng call here, since any of them may fail. After an error, control
    // comes back to this line with a nonzero value and the function returns 1.
    if (setjmp(png_jmpbuf(png))) return 1;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    // Keeps the high byte of each 16-bit sample, so 0x12FF becomes 0x12.
    png_set_strip_16(png);
    // Samples of 1, 2 or 4 bits are spread to one per byte, which palette and grey pictures need.
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    // A transparent colour or palette alpha becomes a real alpha channel, so it is not lost to the
    // opaque filler below.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // Adds opaque alpha after the colour samples; libpng leaves pictures that already have alpha
    // unchanged.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms chosen above to info; only after this does png_get_rowbytes give the
    // size of the converted rows.
    png_read_update_info(png, info);
    // The caller's rows hold exactly four bytes a pixel, so any other size would make
    // png_read_image write outside them.
    if (png_get_rowbytes(png, info) != size_t(*width) * 4) png_error(png, "unsupported layout");
    return 0;
}

int PngReadRows(png_structp png, png_infop info, png_bytep* rows) {
    // Sets the jump target again: the one from PngReadHeader belongs to a function that has
    // returned, and jumping there is undefined.
    if (setjmp(png_jmpbuf(png))) return 1;
    png_read_image(png, rows);
    png_read_end(png, info);
    return 0;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on normal return and when Fail throws, so the libpng structs are freed on both paths.
    // It also copes with a reader whose structs were not both created.
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct PngWriteState {
    std::FILE* file;
    char message[256];
};

// Returns 0 on success and 1 after a libpng error, whose text is then in the state's message. The
// header must go first, then the rows, then the end chunk. 16-bit samples need no swap because
// Pixels already holds them in PNG's byte order.
int PngWriteAll(png_structp png, png_infop info, const Pixels* image, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return 1;
    png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), image->depth,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return 0;
}

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};
#endif

// ---- netpbm headers, parsed by hand ----

struct TextCursor {
    // A reference, so the vector must outlive the cursor. Peek does no bounds check; callers test
    // AtEnd first.
    const std::vector<uint8_t>& bytes;
    size_t at;
    bool AtEnd() const { return at >= bytes.size(); }
    uint8_t Peek() const { return bytes[at]; }
};

void SkipSpaceAndComments(TextCursor& c) {
    while (!c.AtEnd()) {
        // A comment is skipped up to its newline, which the next pass takes as white space.
        if (c.Peek() == '#') {
            while (!c.AtEnd() && c.Peek() != '\n') ++c.at;
        } else if (std::isspace(c.Peek())) {
            ++c.at;
        } else {
            break;
        }
    }
}

// Reads an unsigned decimal number and leaves the cursor on the first character after it. A sign
// is refused, so the result is never negative, and the PAM decoder can use -1 for a missing field.
int64_t ReadNumber(TextCursor& c, const std::string& name, const char* what) {
    SkipSpaceAndComments(c);
    if (c.AtEnd() || !std::isdigit(c.Peek()))
        Fail(name, std::string("damaged header (") + what + ")");
    int64_t v = 0;
    while (!c.AtEnd() && std::isdigit(c.Peek())) {
        v = v * 10 + (c.Peek() - '0');
        // Checked after every digit, so v stays near 2^40 at most and the next multiplication by
        // 10 cannot overflow.
        if (v > (int64_t(1) << 40))
            Fail(name, std::string("damaged header (") + what + " too large)");
        ++c.at;
    }
    return v;
}

// Samples of maxval range, 1 or 2 bytes big-endian, to 8 bits; `channels` of 3 get alpha 255.
Image ReadSamples(const std::vector<uint8_t>& bytes, size_t at, int64_t w, int64_t h, int channels,
                  int64_t maxval, const std::string& name) {
    if (maxval < 1 || maxval > 65535)
        Fail(name, "maxval " + std::to_string(maxval) + " is outside 1..65535");
    // Must come before the size computation and the allocation, which rely on bounded sides.
    CheckDimensions(w, h, name);
    const size_t sampleBytes = maxval > 255 ? 2 : 1;
    const size_t needed = size_t(w) * size_t(h) * size_t(channels) * sampleBytes;
    // The first test keeps the subtraction from wrapping when the header ends at or past the end
    // of the data. Bytes after the needed ones are ignored.
    if (bytes.size() < at || bytes.size() - at < needed)
        Fail(name, "file is truncated (" +
                       std::to_string(bytes.size() - std::min(at, bytes.size())) + " of " +
                       std::to_string(needed) + " bytes of pixels)");
    Image image{int32_t(w), int32_t(h)};
    const uint8_t* in = bytes.data() + at;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        for (int ch = 0; ch < 4; ++ch) {
            if (ch >= channels) {
                image.rgba[i * 4 + size_t(ch)] = 255;
                continue;
            }
            uint32_t v = *in++;
            if (sampleBytes == 2) v = v << 8 | *in++;
            // A sample above maxval is held at maxval; otherwise the scaled value could pass 255
            // and wrap in the cast.
            if (v > uint32_t(maxval)) v = uint32_t(maxval);
            // Half of maxval is added to round to nearest: with maxval 1023, a sample of 512 gives
            // (130560 + 511) / 1023 = 128. The largest product, 65535 * 255, fits in 32 bits.
            image.rgba[i * 4 + size_t(ch)] =
                uint8_t((v * 255 + uint32_t(maxval) / 2) / uint32_t(maxval));
        }
    }
    return image;
}

}  // namespace

#ifdef TRANSITIONS_NO_PNG
constexpr const char* kNoPng = "PNG needs libpng, which this build lacks (PAM and PPM work)";

Image DecodePng(const std::vector<uint8_t>&, const std::string& name) {
    Fail(name, kNoPng);
}
#else
Image DecodePng(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) Fail(name, "not a PNG file");
    // Declared before the reader, so it is destroyed after it; libpng keeps pointers to the state
    // and its message.
    PngReadState state{&bytes, 0, "damaged PNG"};
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.message, PngError, PngWarning);
    if (!reader.png) Fail(name, "cannot start the PNG reader");
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) Fail(name, "cannot start the PNG reader");
    png_set_read_fn(reader.png, &state, PngReadBytes);
    png_uint_32 width = 0, height = 0;
    if (PngReadHeader(reader.png, reader.info, &width, &height) != 0)
        Fail(name, std::string("damaged PNG: ") + state.message);
    // The header alone has been read so far, so a huge declared size is refused before memory is
    // taken for it.
    CheckDimensions(width, height, name);
    Image image{int32_t(width), int32_t(height)};
    std::vector<png_bytep> rows(height);
    // libpng writes the converted rows straight into the image, with no copy afterwards.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.At(0, int32_t(y));
    if (PngReadRows(reader.png, reader.info, rows.data()) != 0)
        Fail(name, std::string("damaged PNG: ") + state.message);
    return image;
}
#endif

Image DecodePam(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] != '7' || !std::isspace(bytes[2]))
        Fail(name, "not a PAM file");
    size_t at = 3;
    int64_t width = -1, height = -1, depth = -1, maxval = -1;
    std::string tupleType;
    bool ended = false;
    while (at < bytes.size() && !ended) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        // The header is line based, so an ENDHDR without its newline counts as missing.
        if (end == bytes.size()) break;  // header without ENDHDR line
        std::string line(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(end));
        // Moves past the newline. After the ENDHDR line this is the first sample byte, and it is
        // passed on to ReadSamples.
        at = end + 1;
        while (!line.empty() && std::isspace(uint8_t(line.back()))) line.pop_back();
        size_t start = 0;
        while (start < line.size() && std::isspace(uint8_t(line[start]))) ++start;
        line = line.substr(start);
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find_first_of(" \t");
        const std::string keyword = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        while (!value.empty() && std::isspace(uint8_t(value.front()))) value.erase(0, 1);
        // The whole value must be one number, with only white space or a comment after it: "640"
        // passes, "640 x" is refused. The text is copied because the cursor works on a byte
        // vector.
        auto number = [&](const char* what) -> int64_t {
            std::vector<uint8_t> v(value.begin(), value.end());
            TextCursor c{v, 0};
            const int64_t n = ReadNumber(c, name, what);
            SkipSpaceAndComments(c);
            if (!c.AtEnd()) Fail(name, std::string("damaged header (") + what + ")");
            return n;
        };
        if (keyword == "ENDHDR")
            ended = true;
        else if (keyword == "WIDTH")
            width = number("WIDTH");
        else if (keyword == "HEIGHT")
            height = number("HEIGHT");
        else if (keyword == "DEPTH")
            depth = number("DEPTH");
        else if (keyword == "MAXVAL")
            maxval = number("MAXVAL");
        else if (keyword == "TUPLTYPE")
            tupleType = value;
        else
            Fail(name, "damaged header (unknown line \"" + keyword + "\")");
    }
    if (!ended) Fail(name, "damaged or truncated header (no ENDHDR)");
    // All four start at -1, which no parsed number can be, so a negative value means the line was
    // absent. A zero gets past here and is refused in ReadSamples.
    if (width < 0 || height < 0 || depth < 0 || maxval < 0)
        Fail(name, "damaged header (WIDTH, HEIGHT, DEPTH and MAXVAL are all required)");
    int channels = 0;
    if (tupleType == "RGB_ALPHA")
        channels = 4;
    else if (tupleType == "RGB")
        channels = 3;
    else
        Fail(name, "PAM tuple type \"" + tupleType + "\" is not RGB_ALPHA or RGB");
    // The tuple type decides how samples are read, so a DEPTH that disagrees would shift every
    // pixel after the first.
    if (depth != channels)
        Fail(name, "DEPTH " + std::to_string(depth) + " does not match tuple type " + tupleType);
    return ReadSamples(bytes, at, width, height, channels, maxval, name);
}

Image DecodePpm(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') Fail(name, "not a PPM (P6) file");
    TextCursor c{bytes, 2};
    const int64_t width = ReadNumber(c, name, "width");
    const int64_t height = ReadNumber(c, name, "height");
    const int64_t maxval = ReadNumber(c, name, "maxval");
    // Exactly one white space byte ends the header. Skipping more would eat samples, since a pixel
    // byte such as 0x20 or 0x0A looks like white space.
    if (c.AtEnd() || !std::isspace(c.Peek())) Fail(name, "damaged or truncated header");
    return ReadSamples(bytes, c.at + 1, width, height, 3, maxval, name);
}

// The contents decide the format and the file's extension plays no part, so a PNG named .ppm still
// reads as PNG.
Image ReadImageFile(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return DecodePng(bytes, path);
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == '7') return DecodePam(bytes, path);
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == '6') return DecodePpm(bytes, path);
    if (bytes.empty()) Fail(path, "file is empty");
    DecodedImage decoded;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (!DecodeBmpFile(bytes.data(), bytes.size(), &decoded))
            Fail(path, "damaged or unsupported BMP");
        return FromDecoded(decoded, path);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        // The host's reader decodes JPEG (it reads the file, bounded as above, once more).
        if (!HostReadsJpeg()) Fail(path, "JPEG, but the host was built without a JPEG library");
        if (!HostDecodeImageFile(path, &decoded)) Fail(path, "damaged or unsupported JPEG");
        return FromDecoded(decoded, path);
    }
    Fail(path, "not a PNG, JPEG, BMP, PAM or PPM (P6) image");
}

void CheckOutputName(const std::string& path) {
    if (!EndsWith(path, ".png") && !EndsWith(path, ".pam"))
        throw cli::Error(path + ": the output name must end in .png or .pam");
#ifdef TRANSITIONS_NO_PNG
    if (EndsWith(path, ".png")) Fail(path, kNoPng);
#endif
}

namespace {

// Writes the samples to the temporary file; path only chooses the format and names the file in
// messages. Any failure throws, and the file is closed during unwinding, before the caller removes
// it.
void WriteImageTo(const std::string& path, const std::string& temporary, const Pixels& image) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "wb"),
                                                         std::fclose);
    if (!file) Fail(path, std::string("cannot create (") + std::strerror(errno) + ")");
    if (EndsWith(path, ".pam")) {
        std::fprintf(file.get(),
                     "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL %d\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                     image.width, image.height, image.depth == 16 ? 65535 : 255);
        // The result is not tested here; a short write sets the stream's error flag, which the
        // ferror test below picks up for both formats.
        std::fwrite(image.bytes, 1, image.RowBytes() * size_t(image.height), file.get());
    } else {
#ifndef TRANSITIONS_NO_PNG
        PngWriteState state{file.get(), "PNG writer failed"};
        PngWriter writer;
        writer.png =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, state.message, PngError, PngWarning);
        if (!writer.png) Fail(path, "cannot start the PNG writer");
        writer.info = png_create_info_struct(writer.png);
        if (!writer.info) Fail(path, "cannot start the PNG writer");
        png_init_io(writer.png, file.get());
        png_set_compression_level(writer.png, 6);
        // Kept here and not in PngWriteAll, because a longjmp out of libpng would skip the
        // vector's destructor there.
        std::vector<png_bytep> rows(size_t(image.height));
        for (int32_t y = 0; y < image.height; ++y)
            rows[size_t(y)] = const_cast<png_bytep>(image.bytes + size_t(y) * image.RowBytes());
        if (PngWriteAll(writer.png, writer.info, &image, rows.data()) != 0)
            Fail(path, std::string("cannot write PNG: ") + state.message);
#endif
    }
    // Flushing first brings out errors of data still in the buffer.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get()))
        Fail(path, std::string("write error (") + std::strerror(errno) + ")");
    // Closing can also fail, and unique_ptr would ignore that. Releasing the file first lets the
    // result be checked and keeps it from being closed twice.
    std::FILE* f = file.release();
    if (std::fclose(f) != 0) Fail(path, std::string("write error (") + std::strerror(errno) + ")");
}

// Renames `from` to `to`, replacing a file of that name (which the Windows C runtime's rename
// refuses to do).
bool MoveIntoPlace(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void WritePixels(const std::string& path, const Pixels& image) {
    CheckOutputName(path);
    // Written beside the final name and renamed when complete, so a failed write leaves no
    // half-written picture under that name (and an older one stays as it was).
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\");
#else
    const size_t slash = path.rfind('/');
#endif
    // Without a slash, npos + 1 wraps to 0, so the directory part is empty and the whole path is
    // the name. "out/a.png" becomes "out/.a.png." followed by the process id, a number from the
    // thread and ".partial", which keeps separate processes from sharing a name.
    const std::string temporary =
        path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "." + std::to_string(getpid()) +
        "." + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000) +
        ".partial";
    try {
        WriteImageTo(path, temporary, image);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    if (!MoveIntoPlace(temporary, path)) {
        // Taken before the remove, which may change errno.
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        Fail(path, "cannot write (" + why + ")");
    }
}

}  // namespace

void WriteImageFile(const std::string& path, const Image& image) {
    WritePixels(path, {image.width, image.height, 8, image.rgba.data()});
}

void WriteImageFile16(const std::string& path, const Image16& image) {
    std::vector<uint8_t> bigEndian(image.rgba.size() * 2);
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        // High byte first on any machine: 0x1234 is stored as 12 34.
        bigEndian[2 * i] = uint8_t(image.rgba[i] >> 8);
        bigEndian[2 * i + 1] = uint8_t(image.rgba[i]);
    }
    // The view points into bigEndian, which lives until the write has finished.
    WritePixels(path, {image.width, image.height, 16, bigEndian.data()});
}
