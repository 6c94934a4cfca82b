/*
 * Builds small grey JPEG streams in memory that hold an unusual number of scans. Either a scan
 * script is composed entry by entry and handed to libjpeg, or libjpeg's own progression is encoded
 * and its last scan is then duplicated at byte level, since the encoder would reject a script that
 * repeats a refinement. Both ways go through one encoding helper; the second then walks the
 * markers to find the scan boundaries.
 */
#include "support/HostileJpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace rb::test {

namespace {

constexpr int kMaxPointTransform = 10;  // libjpeg's limit for 8-bit samples

std::vector<std::uint8_t> EncodeGrey(int width, int height, const std::vector<jpeg_scan_info>* script) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Starting from null and zero makes jpeg_mem_dest allocate the buffer itself. Destroying the
    // compressor does not release it, so it is copied out and freed here.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    if (script) {
        // libjpeg keeps this pointer rather than copying the script, so the vector must live until
        // compression finishes.
        cinfo.scan_info = script->data();
        cinfo.num_scans = static_cast<int>(script->size());
    } else {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width), 90);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

jpeg_scan_info Scan(int ss, int se, int ah, int al) {
    jpeg_scan_info s{};
    s.comps_in_scan = 1;
    s.component_index[0] = 0;
    s.Ss = ss;
    s.Se = se;
    s.Ah = ah;
    s.Al = al;
    return s;
}

// Where each scan's entropy-coded data ends (the position of the marker after it).
std::vector<std::size_t> ScanEnds(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::size_t> ends;
    std::size_t pos = 2;  // after SOI
    while (pos + 3 < jpeg.size()) {
        if (jpeg[pos] != 0xFF) throw std::runtime_error("test JPEG: marker expected");
        const std::uint8_t marker = jpeg[pos + 1];
        if (marker == 0xD9) break;
        // The big-endian length counts its own two bytes but not the marker: FF C4 00 1F has
        // length 31, so the next marker is 33 bytes on.
        std::size_t next = pos + 2 + (std::size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3]);
        if (marker == 0xDA) {
            // Inside entropy-coded data FF 00 is a stuffed data byte and FF D0 to FF D7 are
            // restart markers; neither ends the scan.
            while (next + 1 < jpeg.size() &&
                   !(jpeg[next] == 0xFF && jpeg[next + 1] != 0x00 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
                ++next;
            ends.push_back(next);
        }
        pos = next;
    }
    return ends;
}

}  // namespace

std::vector<std::uint8_t> JpegWithScans(int width, int height, int scans) {
    // A coefficient takes at most one first scan and ten refinements, and 64 x 11 = 704.
    if (scans < 1 || scans > 64 * (kMaxPointTransform + 1)) throw std::invalid_argument("JpegWithScans: 1 to 704 scans");
    std::vector<jpeg_scan_info> script;
    if (scans == 1) {
        script.push_back(Scan(0, 63, 0, 0));
    } else if (scans < 64) {
        // The DC coefficient, then the 63 AC coefficients in scans - 1 bands.
        script.push_back(Scan(0, 0, 0, 0));
        const int bands = scans - 1;
        for (int b = 0, start = 1; b < bands; ++b) {
            // With 5 scans there are 4 bands, ending at 15, 31, 47 and 63. At most 62 bands share
            // 63 coefficients, so none is empty.
            const int end = 63 * (b + 1) / bands;
            script.push_back(Scan(start, end, 0, 0));
            start = end + 1;
        }
    } else {
        // Every coefficient on its own; the scans beyond 64 go to refining coefficients bit by bit.
        int extra = scans - 64;
        for (int k = 0; k < 64; ++k) {
            // For 90 scans, extra is 26: coefficients 0, 1 and 2 take 10, 10 and 6 refinements,
            // the rest none. DC comes first because libjpeg wants it sent before any AC scan.
            const int al = std::min(extra, kMaxPointTransform);
            extra -= al;
            script.push_back(Scan(k, k, 0, al));
            for (int bit = al; bit > 0; --bit) script.push_back(Scan(k, k, bit, bit - 1));
        }
    }
    return EncodeGrey(width, height, &script);
}

std::vector<std::uint8_t> JpegWithRepeatedLastScan(int width, int height, int copies) {
    std::vector<std::uint8_t> jpeg = EncodeGrey(width, height, nullptr);
    const std::vector<std::size_t> ends = ScanEnds(jpeg);
    if (ends.size() < 2) throw std::runtime_error("test JPEG: not progressive");
    // The slice starts where the scan before ended, so it includes the Huffman tables written
    // ahead of the last scan.
    const std::vector<std::uint8_t> last(jpeg.begin() + static_cast<std::ptrdiff_t>(ends[ends.size() - 2]),
                                         jpeg.begin() + static_cast<std::ptrdiff_t>(ends.back()));
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(ends.back()));
    out.reserve(jpeg.size() + last.size() * static_cast<std::size_t>(copies));
    for (int i = 0; i < copies; ++i) out.insert(out.end(), last.begin(), last.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(ends.back()), jpeg.end());
    return out;
}

}  // namespace rb::test
