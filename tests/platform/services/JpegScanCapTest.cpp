// The JPEG scan cap, built twice: against the desktop decoder (libjpeg) and against the web
// build's stb_image decoder compiled natively, so both builds are held to the same limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/ImageDecoder.h"
#include "support/HostileJpeg.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rb::test::JpegWithRepeatedLastScan;
using rb::test::JpegWithScans;

// jpeg with a segment inserted right after its start-of-image marker.
Bytes WithSegmentAfterStart(Bytes jpeg, std::uint8_t marker, const Bytes& payload) {
    Bytes segment = {0xFF, marker, static_cast<std::uint8_t>((payload.size() + 2) >> 8),
                     static_cast<std::uint8_t>((payload.size() + 2) & 0xFF)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// Forty start-of-scan markers as the payload of a segment, where they are only data.
Bytes ScanLookalikes() {
    Bytes out;
    for (int i = 0; i < 40; ++i) out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08});
    return out;
}

// jpeg with fill bytes (0xFF) before every start-of-scan marker.
Bytes WithFillBeforeScans(const Bytes& jpeg) {
    Bytes out;
    for (std::size_t i = 0; i < jpeg.size(); ++i) {
        if (i + 1 < jpeg.size() && jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) out.insert(out.end(), {0xFF, 0xFF});
        out.push_back(jpeg[i]);
    }
    return out;
}

// The count reads markers as a decoder does: bytes inside a segment are never a scan, fill bytes
// hide none, and counting stops just past the cap.
TEST(JpegScanCount, CountsScansFromTheMarkers) {
    struct Case {
        const char* name;
        Bytes jpeg;
        int scans;
    } cases[] = {
        {"one scan", JpegWithScans(16, 16, 1), 1},
        {"ten scans", JpegWithScans(40, 24, 10), 10},
        {"scan markers inside an application segment", WithSegmentAfterStart(JpegWithScans(40, 24, 3), 0xEF, ScanLookalikes()), 3},
        {"fill bytes before every scan", WithFillBeforeScans(JpegWithScans(40, 24, 12)), 12},
        {"counting stops past the cap", JpegWithScans(40, 24, 704), platform::kMaxJpegScans + 1},
        {"no scan at all", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::CountJpegScans(c.jpeg, platform::kMaxJpegScans), c.scans);
    }
}

// Scans are passes over the whole image: a file with too many of them is refused from its
// markers, before any is decoded (once it took minutes).
TEST(JpegScanCap, FilesOverTheScanCapAreRefusedBeforeDecoding) {
    // The cap is 32 scans (docs/DEVELOPING.md): stated here, not read from the code under test.
    constexpr int kCap = 32;
    const std::string overCap = "more than 32 scans";
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
    } cases[] = {
        {"ten scans", JpegWithScans(40, 24, 10), true},
        {"scans at the cap", JpegWithScans(40, 24, kCap), true},
        {"lookalike markers in a segment", WithSegmentAfterStart(JpegWithScans(40, 24, kCap), 0xEF, ScanLookalikes()), true},
        {"one scan over the cap", JpegWithScans(40, 24, kCap + 1), false},
        {"one over the cap behind fill bytes", WithFillBeforeScans(JpegWithScans(40, 24, kCap + 1)), false},
        {"every legal scan", JpegWithScans(40, 24, 704), false},
        // libjpeg's six scans, then the last one again and again: thousands of tiny scans.
        {"thousands of repeated scans", JpegWithRepeatedLastScan(40, 24, 3000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage image;
        std::string error;
        const bool ok = platform::DecodeImage(c.bytes, &image, &error);
        if (c.decodes) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(image.width, 40);
            EXPECT_NEAR(image.rgba[0], 90, 2);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find("JPEG image not decoded: JPEG has " + overCap), std::string::npos) << error;
        EXPECT_TRUE(image.rgba.empty());
    }
}

}  // namespace
