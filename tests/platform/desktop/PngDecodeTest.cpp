// Art pages decode in one block: small handmade files for each row filter, colour form and the
// ways a file goes wrong, every shipped page against stb_image's reading of it, and decoded in
// slices as where there are no threads against decoded at once.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/gl/ArtDecode.h"
#include "platform/backend/gl/PngDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the highest byte first, the order PNG and zlib use for their numbers: 0x01020304 becomes
// 1, 2, 3, 4.
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table.
uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is
        // mixed in just for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Lays out a chunk as length, four-letter type, data and checksum. The length counts the data
// alone, while the checksum covers type and data, which is why start is taken after the length has
// been written.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc(&png[start], png.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
Bytes Zlib(const Bytes& raw) {
    // The two zlib header bytes, read as one number, must divide by 31: 0x7801 is 30721, or 31 *
    // 991.
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still gives one final block of length 0 and the
    // stream stays well formed.
    do {
        // A stored block has a 16-bit length, so 70000 bytes would become blocks of 65535 and
        // 4465.
        size_t n = std::min<size_t>(raw.size() - pos, 65535);
        // The byte is 1 for the last block and 0 for those before it. The other bits are zero,
        // which marks the block as stored.
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n)), z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its bitwise complement, which lets a decoder notice damage.
        // The test of broken files spoils one of these two bytes.
        z.push_back(static_cast<uint8_t>(~n)), z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    // The Adler-32 checksum of the raw bytes. The order matters: b adds the a that has just been
    // updated, and the sums are taken modulo 65521.
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    Put32(z, (b << 16) | a);
    return z;
}

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. Ties go to
// a, then to b. For 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and the result
// is b, 20.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct Form {
    int colour;   // PNG colour type: 6 RGBA, 2 RGB, 3 palette, 0 grey
    // Bytes a pixel, which must fit the colour type. It is also how far back in a row the filters
    // find the left neighbour.
    int bpp;
};

// Rows of `samples` (bpp bytes a pixel) filtered with filters[y % size], as a PNG; the image
// data split over `parts` chunks; extra chunks (PLTE, tRNS) before it.
Bytes Png(Form f, int w, int h, const Bytes& samples, const std::vector<int>& filters, int parts,
          const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    const size_t stride = static_cast<size_t>(w) * static_cast<size_t>(f.bpp);
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        // The remainder lets callers count past 4: a list of 3, 4, 5, 6, 7 means filters 3, 4, 0,
        // 1, 2.
        int filter = filters[static_cast<size_t>(y) % filters.size()] % 5;
        raw.push_back(static_cast<uint8_t>(filter));
        const uint8_t* row = &samples[static_cast<size_t>(y) * stride];
        for (size_t i = 0; i < stride; ++i) {
            // The predictions use the unfiltered samples, because those are what a decoder has
            // rebuilt by the time it needs them. Neighbours outside the image count as 0.
            int a = i >= static_cast<size_t>(f.bpp) ? row[i - static_cast<size_t>(f.bpp)] : 0;
            int b = y ? row[i - stride] : 0;
            int c = y && i >= static_cast<size_t>(f.bpp) ? row[i - stride - static_cast<size_t>(f.bpp)] : 0;
            // The average is taken in int, so the sum does not wrap at 256: 200 and 100 give 150.
            int pred = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            // The difference is kept modulo 256. A sample of 5 predicted as 250 is stored as 11,
            // and 250 + 11 wraps back to 5 when decoded.
            raw.push_back(static_cast<uint8_t>(row[i] - pred));
        }
    }
    Bytes png = {137, 80, 78, 71, 13, 10, 26, 10}, ihdr;
    Put32(ihdr, static_cast<uint32_t>(w));
    Put32(ihdr, static_cast<uint32_t>(h));
    // Bit depth 8, the colour type, then compression, filter method and interlacing, all 0.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(f.colour), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    for (const auto& [type, data] : extra) Chunk(png, type, data);
    Bytes z = Zlib(raw);
    // With three parts and a 100-byte stream the chunks hold bytes 0 to 0, 0 to 50 and 50 to 100.
    // A decoder must therefore cope with an empty chunk and with a stream that breaks off anywhere
    // between two chunks.
    for (int k = 0; k < parts; ++k)   // the first part is empty when there are several
        Chunk(png, "IDAT", Bytes(z.begin() + static_cast<long>(z.size() * static_cast<size_t>(std::max(0, k - 1)) / static_cast<size_t>(std::max(1, parts - 1))),
                                 z.begin() + static_cast<long>(parts == 1 ? z.size() : z.size() * static_cast<size_t>(k) / static_cast<size_t>(parts - 1))));
    Chunk(png, "IEND", {});
    return png;
}

// Repeatable noise: the same seed gives the same bytes, so a failing case fails again. The top
// byte of the state is used because the low bits of such a generator repeat after short periods.
Bytes Noise(size_t n, uint32_t seed) {
    Bytes b(n);
    for (auto& v : b) v = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return b;
}

Bytes Palette(int entries) {
    Bytes p;
    // Values wrap at 256, so entry 39 is 17, 216, 251. The decoding test works out its expected
    // colours with the same formulas.
    for (int k = 0; k < entries; ++k) p.insert(p.end(), {static_cast<uint8_t>(k * 7), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 13)});
    return p;
}

bool Decode(Bytes file, platform::PngPixels* img, std::string* error) { return platform::DecodePng(file, img, error); }

// For a decoded image. The buffer does not carry its own length, so the size comes from width and
// height at four bytes a pixel.
Bytes Pixels(const platform::PngPixels& img) {
    return Bytes(img.rgba.get(), img.rgba.get() + static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
}

TEST(PngDecode, EveryRowFilterInEveryBakedFormDecodesExactly) {
    const Form rgba{6, 4}, rgb{2, 3}, palette{3, 1};
    for (Form f : {rgba, rgb, palette})
        for (int w : {1, 2, 7})
            for (int first = 0; first < 5; ++first)
                for (int parts : {1, 3}) {
                    // Seven rows use all five filters and then the first two again. As first runs
                    // from 0 to 4, each filter also gets to be the top row, where nothing lies
                    // above, and a width of 1 leaves no left neighbour.
                    const int h = 7;
                    Bytes samples = Noise(static_cast<size_t>(w * h * f.bpp), static_cast<uint32_t>(w * 31 + first));
                    std::vector<std::pair<const char*, Bytes>> extra;
                    if (f.colour == 3) {
                        // The palette has 40 entries, so the indices are brought under 40 to name
                        // one that exists.
                        for (auto& s : samples) s %= 40;
                        // The tRNS chunk gives alpha for the first four entries; the later ones
                        // are opaque.
                        extra = {{"PLTE", Palette(40)}, {"tRNS", {0, 128, 255, 9}}};
                    }
                    const Bytes file = Png(f, w, h, samples, {first, first + 1, first + 2, first + 3, first + 4}, parts, extra);
                    const std::string what = "colour " + std::to_string(f.colour) + ", " + std::to_string(w) + " wide, rows from filter " +
                                             std::to_string(first % 5) + ", " + std::to_string(parts) + " data chunks";
                    Bytes want;
                    // The expected pixels come straight from the samples, without going through
                    // filtering or zlib. Index 1 must give 7, 254, 13 with alpha 128, and index 4
                    // must give 28, 251, 52 with alpha 255.
                    for (size_t i = 0; i < samples.size(); i += static_cast<size_t>(f.bpp)) {
                        if (f.colour == 3) {
                            const uint8_t k = samples[i], alpha[4] = {0, 128, 255, 9};
                            want.insert(want.end(), {static_cast<uint8_t>(k * 7), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 13),
                                                     k < 4 ? alpha[k] : uint8_t{255}});
                        } else {
                            want.insert(want.end(), samples.begin() + static_cast<long>(i), samples.begin() + static_cast<long>(i) + f.bpp);
                            if (f.bpp == 3) want.push_back(255);
                        }
                    }
                    platform::PngPixels img;
                    std::string error;
                    ASSERT_TRUE(Decode(file, &img, &error)) << what << ": " << error;
                    EXPECT_EQ(img.width, w) << what;
                    EXPECT_EQ(img.height, h) << what;
                    EXPECT_EQ(Pixels(img), want) << what;
                }
}

TEST(PngDecode, FormsItDoesNotBakeGoThroughStbImage) {
    // Grey, and RGB with a colour key (the key's pixels come out clear).
    const Bytes grey = {0, 90, 255, 7};
    platform::PngPixels img;
    std::string error;
    ASSERT_TRUE(Decode(Png({0, 1}, 2, 2, grey, {1, 4}, 1), &img, &error)) << error;
    EXPECT_EQ(Pixels(img), (Bytes{0, 0, 0, 255, 90, 90, 90, 255, 255, 255, 255, 255, 7, 7, 7, 255}));

    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    // For RGB the tRNS chunk holds one colour as three 16-bit numbers, here 4, 5, 6. The second
    // pixel matches it and gets alpha 0. Filter 2 on the top row predicts 0, so the samples are
    // stored as they are.
    ASSERT_TRUE(Decode(Png({2, 3}, 2, 1, rgb, {2}, 1, {{"tRNS", {0, 4, 0, 5, 0, 6}}}), &img, &error)) << error;
    EXPECT_EQ(Pixels(img), (Bytes{1, 2, 3, 255, 4, 5, 6, 0}));
}

TEST(PngDecode, BrokenFilesFailWithWhatIsWrong) {
    // 3x3 RGBA with stored blocks: the image data's zlib stream starts at byte 41, its block's
    // length check at 46 and row 0's filter byte at 48; the header's height is byte 23.
    const Bytes good = Png({6, 4}, 3, 3, Noise(36, 5), {4}, 1);
    // The offsets add up from 8 signature bytes, 25 for the header chunk and 8 for the next
    // chunk's length and type, which makes 41. Two zlib bytes, the block's type and its length
    // then lead to 46.
    Bytes badFilter = good, damaged = good, shortRows = good;
    // Filters go from 0 to 4. The checksums still belong to the good file, yet the error must name
    // the row filter.
    badFilter[48] = 9;
    damaged[46] ^= 0xFF;
    shortRows[23] = 4;   // one row more than the data holds (the header's CRC is not checked)
    // Each case names a piece of text that the error must contain. In the cut file the stream
    // takes 50 bytes from 41 on, so an end at byte 60 falls inside it.
    const struct {
        const char* name;
        Bytes file;
        const char* says;
    } cases[] = {
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, "not a PNG"},
        {"cut inside its image data", Bytes(good.begin(), good.begin() + 60), "cut short"},
        {"image data damaged", damaged, "damaged"},
        {"rows missing from the image data", shortRows, "cut short"},
        {"an unknown row filter", badFilter, "row filter"},
        {"a palette image without its palette", Png({3, 1}, 2, 2, {0, 1, 1, 0}, {0}, 1), "palette"},
    };
    for (const auto& c : cases) {
        platform::PngPixels img;
        std::string error;
        EXPECT_FALSE(Decode(c.file, &img, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        // A failed decode must not leave a half-filled picture behind for the caller to use.
        EXPECT_EQ(img.rgba, nullptr) << c.name;
    }
}

// The pages of both art sets.
std::vector<std::string> ShippedPages() {
    std::vector<std::string> pages;
    for (const char* set : {"/art/pages", "/art/pages_half"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(RB_ASSET_DIR) + set))
            if (entry.path().extension() == ".png") pages.push_back(entry.path().string());
    return pages;
}

TEST(PngDecode, EveryShippedPageDecodesAsStbImageReadsIt) {
    int pages = 0;
    for (const std::string& path : ShippedPages()) {
        ++pages;
        platform::PngPixels img;
        std::string error;
        ASSERT_TRUE(platform::DecodePngFile(path, &img, &error)) << path << ": " << error;
        int w = 0, h = 0, n = 0;
        std::vector<uint8_t> asVector;
        ASSERT_TRUE(platform::ReadPngRgba(path, &w, &h, &asVector, &error)) << error;
        std::ifstream in(path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint8_t* want = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        ASSERT_NE(want, nullptr) << path;
        EXPECT_EQ(img.width, w) << path;
        EXPECT_EQ(img.height, h) << path;
        EXPECT_TRUE(Pixels(img) == Bytes(want, want + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)) << path;
        EXPECT_TRUE(asVector == Pixels(img)) << path;
        stbi_image_free(want);
    }
    EXPECT_GT(pages, 0);
}

TEST(PngDecode, EveryShippedPageDecodedInSlicesIsTheSameAsDecodedAtOnce) {
    // From a row's work a step (the least a step does) to about a frame's share.
    for (const std::string& path : ShippedPages()) {
        const platform::Decoded whole = platform::DecodeFile(path);
        ASSERT_TRUE(whole.error.empty()) << path << ": " << whole.error;
        const size_t bytes = static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height) * 4;
        for (size_t budget : {size_t{1}, size_t{50'000}, platform::kArtDecodeBytesPerFrame}) {
            platform::ArtDecoding slices(path);
            int steps = 1;
            while (!slices.Step(budget)) ++steps;
            const platform::Decoded d = slices.Take();
            const std::string what = path + " in steps of " + std::to_string(budget) + " bytes";
            ASSERT_TRUE(d.error.empty()) << what << ": " << d.error;
            EXPECT_GT(steps, budget == 1 ? whole.height : 1) << what;
            ASSERT_EQ(d.width, whole.width) << what;
            ASSERT_EQ(d.height, whole.height) << what;
            EXPECT_TRUE(std::equal(d.pixels.get(), d.pixels.get() + bytes, whole.pixels.get())) << what;
            auto same = [](const platform::PixelRect& a, const platform::PixelRect& b) {
                return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
            };
            EXPECT_TRUE(same(d.trim, whole.trim) && same(d.core, whole.core)) << what;
        }
    }
}

TEST(PngDecode, LooseArtInAFormItDoesNotBakeIsPremultipliedAndMeasured) {
    // Grey with alpha goes through stb_image whole: a clear column, a half-clear one, an opaque one.
    const Bytes greyAlpha = {0, 0, 200, 128, 90, 255, 0, 0, 200, 128, 90, 255};
    const std::string path = testing::TempDir() + "/grey_alpha.png";
    const Bytes file = Png({4, 2}, 3, 2, greyAlpha, {0}, 1);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    for (size_t budget : {size_t{1}, SIZE_MAX}) {
        platform::ArtDecoding slices(path);
        while (!slices.Step(budget)) {
        }
        const platform::Decoded d = slices.Take();
        ASSERT_TRUE(d.error.empty()) << d.error;
        ASSERT_EQ(d.width, 3);
        EXPECT_EQ(Bytes(d.pixels.get(), d.pixels.get() + 8), (Bytes{0, 0, 0, 0, 100, 100, 100, 128}));
        EXPECT_EQ(d.trim.x0, 0);   // the visible part is columns 1 and 2, one texel more each side
        EXPECT_EQ(d.trim.x1, 3);
        EXPECT_TRUE(d.core.empty()) << "not all opaque";
    }
}

TEST(PngDecode, ABrokenFileDecodedInSlicesFailsAsDecodedAtOnce) {
    // Big enough that the fault is reached steps after the start. Stored blocks: the image data
    // starts at byte 41, the second block's length check at 41 + 2 + 5 + 65535 + 3.
    const Bytes good = Png({6, 4}, 300, 200, Noise(300 * 200 * 4, 3), {1, 2, 3, 4}, 1);
    Bytes damaged = good, shortRows = good;
    damaged[41 + 2 + 5 + 65535 + 3] ^= 0xFF;
    shortRows[23] = 201;
    for (const auto& [name, file] : {std::pair{"damaged", damaged}, std::pair{"rows missing", shortRows}}) {
        const std::string path = testing::TempDir() + "/slices.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
        const platform::Decoded whole = platform::DecodeFile(path);
        platform::ArtDecoding slices(path);
        int steps = 1;
        while (!slices.Step(10'000)) ++steps;
        const platform::Decoded d = slices.Take();
        EXPECT_GT(steps, 5) << name;
        EXPECT_FALSE(whole.error.empty()) << name;
        EXPECT_EQ(d.error, whole.error) << name;
        EXPECT_EQ(d.pixels, nullptr) << name;
    }
}

}  // namespace
