#include "platform/net/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <png.h>
#include <jpeglib.h>

#include "support/HostileJpeg.h"

namespace {

using platform::DecodedImage;
using platform::DecodeImage;
using platform::ImageFormat;
using Bytes = std::vector<std::uint8_t>;

// ---- sample images, encoded here so the tests need no files

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the Bytes object that EncodePng registers with png_set_write_fn. libpng
    // calls this for successive pieces of the file, so appending them in order yields the complete
    // PNG.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of the given layout whose rows are `rows` (already in that layout). With no rows, only
// the header is written: enough for a decoder that must refuse the size before reading pixels.
Bytes EncodePng(png_uint_32 width, png_uint_32 height, int colorType, int bitDepth, int interlace,
                const std::vector<Bytes>& rows, const std::vector<png_color>& palette = {},
                const Bytes& paletteAlpha = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first reached. A later libpng error jumps back here with a non-zero
    // value, which frees the structs, fails the test and returns empty bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "test PNG encoding failed";
        return {};
    }
    png_set_write_fn(png, &out, AppendToBytes, nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha have to be set before png_write_info, which writes both chunks
    // ahead of the pixel data. The alpha list may be shorter than the palette; PNG treats the
    // remaining entries as opaque.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!paletteAlpha.empty()) png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    if (!rows.empty()) {
        // libpng takes one pointer per row and reads `height` of them, so `rows` must hold that
        // many, each as long as the layout needs. png_write_image also makes the seven passes of
        // an interlaced file itself, so callers supply plain full rows in either case.
        std::vector<png_bytep> pointers;
        for (const Bytes& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Paints the whole picture in one colour, which keeps the JPEG loss small and lets a test compare
// every pixel with the same numbers. With one component only value0 is used.
Bytes EncodeJpeg(int width, int height, int components, std::uint8_t value0, std::uint8_t value1,
                 std::uint8_t value2) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so this function has no
    // failure path.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0 makes libjpeg allocate the buffer itself. Both
    // variables hold their final values only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults are chosen from in_color_space, so that is set first. The quality comes after,
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(static_cast<std::size_t>(width) * components);
    for (int x = 0; x < width; ++x) {
        const std::uint8_t px[3] = {value0, value1, value2};
        for (int c = 0; c < components; ++c) row[x * components + c] = px[c];
    }
    // The same row is written for every line; jpeg_write_scanlines advances next_scanline, which
    // ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the buffer goes. That buffer belongs to the caller, so
    // jpeg_destroy_compress leaves it for the free below.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

// The 3x2 test picture as RGBA: red, green, blue / white, half-transparent grey, clear black.
const Bytes kRgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                     255, 255, 255, 255, 128, 128, 128, 128, 0, 0, 0, 0};

// Cuts packed pixels into rows of width * channels bytes. The 24 bytes of kRgba at width 3 with 4
// channels give a stride of 12 and so two rows. The pixel data must be a whole number of strides,
// since each row is copied at full length.
std::vector<Bytes> RowsOf(const Bytes& pixels, int width, int channels, bool sixteenBit = false) {
    std::vector<Bytes> rows;
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    for (std::size_t at = 0; at < pixels.size(); at += stride) {
        Bytes row(pixels.begin() + at, pixels.begin() + at + stride);
        if (sixteenBit) {
            Bytes wide;
            // Writing a byte twice multiplies it by 257, which keeps its share of the full range:
            // 128 becomes 0x8080. Dropping the low byte or scaling down both give 128 again, and
            // the byte order cannot matter.
            for (std::uint8_t v : row) { wide.push_back(v); wide.push_back(v); }
            row = wide;
        }
        rows.push_back(row);
    }
    return rows;
}

// The colour under a transparent pixel is kept as it is, so the half-transparent grey becomes
// plain 128, 128, 128.
Bytes DropAlpha(const Bytes& rgba) {
    Bytes rgb;
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    return rgb;
}

// Gives the pixels expected from a file without alpha. The argument is a copy, so kRgba itself
// stays unchanged.
Bytes Opaque(Bytes rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// A failed decode is recorded but does not end the test, and the image is returned regardless. A
// caller that indexes the pixels should check their size first.
DecodedImage DecodeOk(const Bytes& bytes) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(DecodeImage(bytes, &image, &error)) << error;
    return image;
}

// ---- tests

// Every stored PNG layout comes out as the same 8-bit RGBA pixels.
TEST(ImageDecoder, PngLayoutsDecodeToRgba) {
    // The entries follow the six pixels of kRgba in order. Indices 0 to 5, with alpha 128 for
    // entry 4 and 0 for entry 5, therefore rebuild the same picture.
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {128, 128, 128}, {0, 0, 0}};
    const Bytes indices = {0, 1, 2, 3, 4, 5};
    const Bytes gray = {255, 0, 128};
    struct Case {
        const char* name;
        Bytes png;
        Bytes expected;
        int width;
    } cases[] = {
        {"rgba", EncodePng(3, 2, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, RowsOf(kRgba, 3, 4)), kRgba, 3},
        {"rgba interlaced", EncodePng(3, 2, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7, RowsOf(kRgba, 3, 4)), kRgba, 3},
        {"rgba 16-bit", EncodePng(3, 2, PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_NONE, RowsOf(kRgba, 3, 4, true)), kRgba, 3},
        {"rgb", EncodePng(3, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, RowsOf(DropAlpha(kRgba), 3, 3)), Opaque(kRgba), 3},
        {"palette with alpha", EncodePng(3, 2, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, RowsOf(indices, 3, 1), palette,
                                         {255, 255, 255, 255, 128, 0}), kRgba, 3},
        {"gray", EncodePng(3, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, RowsOf(gray, 3, 1)),
         {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::SniffImageFormat(c.png), ImageFormat::Png);
        const DecodedImage image = DecodeOk(c.png);
        EXPECT_EQ(image.width, c.width);
        // The height follows from the expected bytes: 24 / 4 / 3 is 2 for the picture, and 12 / 4
        // / 3 is 1 for the gray row.
        EXPECT_EQ(image.height, static_cast<int>(c.expected.size() / 4 / c.width));
        EXPECT_EQ(image.rgba, c.expected);
    }
}

TEST(ImageDecoder, JpegColourAndGrayDecodeToRgba) {
    // The gray sample is 9x5, not a multiple of JPEG's 8x8 blocks, so the decoder has to cut off
    // the padding at the right and bottom. Its one value must come back in red, green and blue
    // alike.
    struct Case {
        const char* name;
        Bytes jpeg;
        std::uint8_t r, g, b;
    } cases[] = {
        {"colour", EncodeJpeg(16, 8, 3, 200, 40, 90), 200, 40, 90},
        {"gray", EncodeJpeg(9, 5, 1, 77, 0, 0), 77, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::SniffImageFormat(c.jpeg), ImageFormat::Jpeg);
        const DecodedImage image = DecodeOk(c.jpeg);
        // This has to be an ASSERT: the loop below reads four bytes at a time and must not run on
        // a buffer of the wrong size.
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
        // The first letter of the case name picks the expected size, so a renamed or added case
        // must keep to that.
        EXPECT_EQ(image.width, c.name[0] == 'c' ? 16 : 9);
        EXPECT_EQ(image.height, c.name[0] == 'c' ? 8 : 5);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {  // lossy: near the colour, opaque
            EXPECT_NEAR(image.rgba[i], c.r, 4);
            EXPECT_NEAR(image.rgba[i + 1], c.g, 4);
            EXPECT_NEAR(image.rgba[i + 2], c.b, 4);
            EXPECT_EQ(image.rgba[i + 3], 255);
        }
    }
}

// Damaged data of every kind fails with a message and leaves the output empty; nothing crashes.
TEST(ImageDecoder, BrokenImagesFailCleanly) {
    const Bytes png = EncodePng(3, 2, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, RowsOf(kRgba, 3, 4));
    const Bytes jpeg = EncodeJpeg(32, 32, 3, 10, 20, 30);
    Bytes pngBadCrc = png;
    // The signature takes 8 bytes, then IHDR has 4 for its length, 4 for its type and 13 of data,
    // which puts its checksum at bytes 29 to 32.
    pngBadCrc[29] ^= 0xFF;  // inside the IHDR CRC
    // The first eight bytes are the PNG signature. Keeping them gets the data recognised as PNG,
    // so the failure has to come from the PNG decoder and not from the format check.
    Bytes pngGarbage(png.begin(), png.begin() + 8);
    pngGarbage.resize(200, 0xAB);
    // A JPEG's opening marker and the first byte of the next one, kept for the same reason as the
    // PNG signature above.
    Bytes jpegGarbage = {0xFF, 0xD8, 0xFF};
    jpegGarbage.resize(200, 0x5A);
    Bytes jpegTruncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    const std::string html = "<html>502 Bad Gateway</html>";
    struct Case {
        const char* name;
        Bytes bytes;
        // A part of the message that shows which stage refused the data.
        const char* mentions;
    } cases[] = {
        {"empty", {}, "no data"},
        {"html", Bytes(html.begin(), html.end()), "neither PNG nor JPEG"},
        {"png signature only", Bytes(png.begin(), png.begin() + 8), "PNG"},
        {"png truncated", Bytes(png.begin(), png.begin() + png.size() / 2), "PNG"},
        {"png bad crc", pngBadCrc, "PNG"},
        {"png garbage", pngGarbage, "PNG"},
        {"jpeg garbage", jpegGarbage, "JPEG"},
        {"jpeg truncated", jpegTruncated, "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        image.width = 7;  // stale content must not survive a failure
        image.rgba.assign(4, 1);
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, &image, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.rgba.empty());
    }
}

// The size comes from the header alone: these samples carry no pixel data at all, so an error
// about the size (not about missing data) shows the decoder stopped before decoding.
TEST(ImageDecoder, OversizeImagesAreRefusedFromTheHeader) {
    // A real small JPEG whose frame header is patched to claim 5000 x 5000.
    Bytes jpeg = EncodeJpeg(8, 8, 3, 1, 2, 3);
    // Finds the baseline (C0) or progressive (C2) frame header. After the two marker bytes come a
    // two-byte length and one byte of precision, so the height starts at offset 5 and the width at
    // 7. The loop bound keeps offset 8 inside the data.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // JPEG stores sizes with the high byte first: 5000 is 0x1388, written as 0x13 and
            // 0x88.
            jpeg[i + 5] = 5000 >> 8; jpeg[i + 6] = 5000 & 0xFF;  // height
            jpeg[i + 7] = 5000 >> 8; jpeg[i + 8] = 5000 & 0xFF;  // width
            break;
        }
    }
    // Three cases are a single pixel too large on one axis, so width and height are each checked
    // separately. The expected text is width by height, which would also show the two being
    // swapped.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* mentions;
    } cases[] = {
        {"png 5000x5000", EncodePng(5000, 5000, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, {}), "5000x5000"},
        {"png 2049 wide", EncodePng(2049, 1, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}), "2049x1"},
        {"png 2049 high", EncodePng(1, 2049, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {}), "1x2049"},
        {"jpeg 2049 wide", rb::test::JpegWithScans(2049, 8, 1), "2049x8"},
        {"jpeg 5000x5000", jpeg, "5000x5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, &image, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The message must name the limit as well as the size that broke it.
        EXPECT_NE(error.find("2048x2048"), std::string::npos) << error;
    }
    // The limit itself is allowed.
    const DecodedImage wide = DecodeOk(EncodePng(2048, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {Bytes(2048, 9)}));
    EXPECT_EQ(wide.width, 2048);
    EXPECT_EQ(wide.rgba.size(), 2048u * 4);
    // The other axis at its limit, this time through a JPEG.
    EXPECT_EQ(DecodeOk(rb::test::JpegWithScans(8, 2048, 1)).height, 2048);
}

// A progression that restates bits already sent is refused at its first damaged scan, not after
// reading every one. (The scan cap itself, shared with the web build, is JpegScanCapTest.)
TEST(ImageDecoder, JpegDamagedProgressionStopsAtItsFirstDamagedScan) {
    // libjpeg's six scans, then the last one again, within the scan cap.
    const Bytes jpeg = rb::test::JpegWithRepeatedLastScan(256, 256, platform::kMaxJpegScans - 6);
    ASSERT_EQ(platform::CountJpegScans(jpeg, platform::kMaxJpegScans), platform::kMaxJpegScans);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodeImage(jpeg, &image, &error));
    EXPECT_NE(error.find("damaged JPEG data in scan 7"), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

// A slot texture made at its own size takes the image's size; a failed decode leaves it alone.
TEST(ImageDecoder, DecodeIntoTextureTakesTheImageSize) {
    platform::Texture texture;
    texture.width = texture.height = 192;
    texture.rgba.assign(192 * 192 * 4, 0);
    std::string error;
    // Three bytes that match neither format. The size and the version must both stay as they were,
    // since version goes up only with a successful decode.
    EXPECT_FALSE(platform::DecodeImageInto(Bytes{1, 2, 3}, texture, &error));
    EXPECT_EQ(texture.width, 192);
    EXPECT_EQ(texture.version, 0u);
    ASSERT_TRUE(platform::DecodeImageInto(EncodePng(3, 2, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, RowsOf(kRgba, 3, 4)),
                                          texture, &error)) << error;
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    // The pixel buffer shrinks from 192 * 192 * 4 = 147456 bytes to the 24 of the picture, so no
    // old pixels remain behind the new ones.
    EXPECT_EQ(texture.rgba, kRgba);
    EXPECT_EQ(texture.version, 1u);
}

}  // namespace
