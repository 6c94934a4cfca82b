#include "platform/net/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace platform {

namespace {

// Both libraries report fatal errors by calling back into us; we jump back to the setjmp in the
// Read* function below. Those functions keep no object with a destructor alive across library
// calls (everything lives in the caller's context), so the jump skips no cleanup.

constexpr std::size_t kMessageSize = 256;

// ---------------------------------------------------------------- PNG

struct PngContext {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    DecodedImage* out = nullptr;
    std::vector<png_bytep> rows;
    char message[kMessageSize] = {};
};

[[noreturn]] void PngError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "unknown PNG error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}  // harmless oddities; errors still stop the decode

void PngReadFromMemory(png_structp png, png_bytep dest, png_size_t length) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (length > ctx->size - ctx->pos) png_error(png, "image data ends early (truncated download?)");
    std::memcpy(dest, ctx->data + ctx->pos, length);
    ctx->pos += length;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool TooLarge(std::uint32_t width, std::uint32_t height, int maxSide, char* message, std::size_t size) {
    if (width <= static_cast<std::uint32_t>(maxSide) && height <= static_cast<std::uint32_t>(maxSide)) return false;
    std::snprintf(message, size, "image is %ux%u pixels, more than the %dx%d allowed", static_cast<unsigned>(width),
                  static_cast<unsigned>(height), maxSide, maxSide);
    return true;
}

bool ReadPng(png_structp png, png_infop info, PngContext& ctx, int maxSide) {
    // The size is checked in the IHDR chunk, which must follow the signature, before libpng
    // reads further; libpng's own limit is set too, in case the header is not where it belongs.
    if (ctx.size >= 24 && std::memcmp(ctx.data + 12, "IHDR", 4) == 0 &&
        TooLarge(BigEndian32(ctx.data + 16), BigEndian32(ctx.data + 20), maxSide, ctx.message, sizeof ctx.message))
        return false;

    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_read_fn(png, &ctx, PngReadFromMemory);
    png_read_info(png, info);  // header chunks only; no pixel is decoded yet

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);

    // Whatever the stored form, ask libpng for 8-bit RGBA.
    const png_byte colorType = png_get_color_type(png, info);
    png_set_expand(png);  // palette -> RGB, gray < 8 bits -> 8 bits, tRNS -> alpha
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        std::snprintf(ctx.message, sizeof ctx.message, "unsupported PNG pixel layout");
        return false;
    }

    ctx.out->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    ctx.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) ctx.rows[y] = ctx.out->rgba.data() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, ctx.rows.data());
    ctx.out->width = static_cast<int>(width);
    ctx.out->height = static_cast<int>(height);
    return true;
}

bool DecodePng(std::span<const std::uint8_t> bytes, DecodedImage* out, std::string* error, int maxSide) {
    PngContext ctx;
    ctx.data = bytes.data();
    ctx.size = bytes.size();
    ctx.out = out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (!png || !info) {
        std::snprintf(ctx.message, sizeof ctx.message, "PNG decoder could not start (out of memory?)");
    } else {
        ok = ReadPng(png, info, ctx, maxSide);
    }
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok && error) *error = std::string("PNG image not decoded: ") + ctx.message;
    return ok;
}

// ---------------------------------------------------------------- JPEG

struct JpegErrors {
    jpeg_error_mgr mgr;  // first member: libjpeg hands us a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX + 64] = {};
};

JpegErrors& ErrorsOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegErrors*>(cinfo->err); }

// The scan being read (1 for the first), 0 while still in the header.
int JpegScan(j_common_ptr cinfo) { return reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number; }

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    JpegErrors& errors = ErrorsOf(cinfo);
    (*cinfo->err->format_message)(cinfo, errors.message);
    std::longjmp(errors.jump, 1);
}

// Level -1 is a warning about damaged data; libjpeg would go on with made-up pixels (and, for a
// broken progression, with every further scan), so the decode stops here. Other levels are trace
// output, ignored.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    JpegErrors& errors = ErrorsOf(cinfo);
    char warning[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, warning);
    if (const int scan = JpegScan(cinfo); scan > 0)
        std::snprintf(errors.message, sizeof errors.message, "damaged JPEG data in scan %d: %s", scan, warning);
    else
        std::snprintf(errors.message, sizeof errors.message, "damaged JPEG data in the header: %s", warning);
    std::longjmp(errors.jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

bool ReadJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, std::span<const std::uint8_t> bytes,
              DecodedImage* out, int maxSide) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);  // markers up to the first scan; no pixel is decoded yet

    if (TooLarge(cinfo.image_width, cinfo.image_height, maxSide, errors.message, sizeof errors.message)) return false;

    cinfo.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo converts gray and YCbCr straight to RGBA
    jpeg_start_decompress(&cinfo);  // reads every scan of a multi-scan file
    if (cinfo.output_components != 4) {
        std::snprintf(errors.message, sizeof errors.message, "unsupported JPEG colour layout");
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4;
    out->rgba.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->rgba.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    return true;
}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage* out, std::string* error, int maxSide) {
    // A file of endless scans is refused before libjpeg reads any of them.
    if (std::string why; !JpegScansWithinCap(bytes, &why)) {
        if (error) *error = "JPEG image not decoded: " + why;
        return false;
    }
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);  // so destroy is safe even if create never ran
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JpegErrorExit;
    errors.mgr.emit_message = JpegEmitMessage;
    errors.mgr.output_message = JpegOutputMessage;
    const bool ok = ReadJpeg(cinfo, errors, bytes, out, maxSide);
    jpeg_destroy_decompress(&cinfo);
    if (!ok && error) *error = std::string("JPEG image not decoded: ") + errors.message;
    return ok;
}

}  // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage* out, std::string* error, int maxSide) {
    *out = DecodedImage();
    bool ok = false;
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::Png: ok = DecodePng(bytes, out, error, maxSide); break;
        case ImageFormat::Jpeg: ok = DecodeJpeg(bytes, out, error, maxSide); break;
        case ImageFormat::Unknown:
            if (error)
                *error = bytes.empty() ? "image not decoded: no data"
                                       : "image not decoded: the data is neither PNG nor JPEG";
            break;
    }
    if (!ok) *out = DecodedImage();
    return ok;
}

}  // namespace platform
