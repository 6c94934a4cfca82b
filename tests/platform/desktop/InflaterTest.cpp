// The page inflater against zlib's own streams: every kind of block, matches reaching the whole
// window back, any way of stopping and resuming, and damaged streams refused without reading or
// writing outside the blocks.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/gl/Inflater.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& raw, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, raw.size()) + 16);
    z.next_in = const_cast<Bytes::value_type*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Noise with runs, and stretches repeated from 32 KiB back and from just inside that.
Bytes Sample(size_t n) {
    Bytes b(n);
    uint32_t seed = 7;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        if (i >= 32768 && (i / 4096) % 3 == 1) b[i] = b[i - ((i / 4096) % 2 ? 32768 : 32767)];
        else if ((i / 700) % 4 == 0) b[i] = static_cast<uint8_t>(i / 700);
        else b[i] = static_cast<uint8_t>(seed >> 27);   // few symbols: short codes and long ones
    }
    return b;
}

// Bits as a deflate stream packs them: values lowest bit first, Huffman codes highest first.
struct BitWriter {
    Bytes bytes = {0x78, 0x01};
    int used = 8;
    void Put(uint32_t value, int n) {
        for (int i = 0; i < n; ++i, ++used) {
            if (used == 8) bytes.push_back(0), used = 0;
            bytes.back() |= static_cast<uint8_t>(((value >> i) & 1u) << used);
        }
    }
    void Code(uint32_t code, int n) {
        for (int i = n - 1; i >= 0; --i) Put(code >> i, 1);
    }
};

struct Result {
    Bytes out;
    platform::Inflater::Status status;
    std::string error;
};

// Inflates into a block of `size` bytes, asking for `slice` more bytes a call (0: all at once).
Result Inflate(const Bytes& z, size_t size, size_t slice) {
    Result r{Bytes(size), platform::Inflater::Status::kMore, {}};
    platform::Inflater in(z.data(), z.size(), r.out.data(), r.out.size());
    for (int calls = 0; r.status == platform::Inflater::Status::kMore; ++calls) {
        const size_t before = in.Produced();
        r.status = in.Run(slice ? before + slice : size);
        if (r.status == platform::Inflater::Status::kMore) {
            EXPECT_GE(in.Produced(), std::min(size, before + slice)) << "a call stopped short of its limit";
            EXPECT_LE(in.Produced(), before + slice + 257) << "a call ran far past its limit";
        }
        if (calls > 10'000'000) ADD_FAILURE() << "no end";
    }
    r.out.resize(in.Produced());
    r.error = in.Error();
    return r;
}

TEST(Inflater, ZlibStreamsOfEveryBlockKindInflateExactlyHoweverTheyAreSliced) {
    const Bytes raw = Sample(200'000);
    const struct {
        const char* name;
        int level, strategy;
    } kinds[] = {
        {"stored blocks", 0, Z_DEFAULT_STRATEGY}, {"fixed codes", 9, Z_FIXED},      {"dynamic codes", 9, Z_DEFAULT_STRATEGY},
        {"codes without matches", 6, Z_HUFFMAN_ONLY}, {"runs only", 6, Z_RLE}, {"fast matches", 1, Z_DEFAULT_STRATEGY},
    };
    for (const auto& k : kinds) {
        const Bytes z = Compress(raw, k.level, k.strategy);
        for (size_t slice : {size_t{0}, size_t{1}, size_t{77}, size_t{4096}, size_t{65536}}) {
            const Result r = Inflate(z, raw.size(), slice);
            EXPECT_EQ(r.status, platform::Inflater::Status::kDone) << k.name << ", slices of " << slice << ": " << r.error;
            EXPECT_TRUE(r.out == raw) << k.name << ", slices of " << slice;
        }
    }
    // An empty stream, and one whose output is a single byte.
    EXPECT_EQ(Inflate(Compress({}, 9, Z_DEFAULT_STRATEGY), 0, 0).status, platform::Inflater::Status::kDone);
    EXPECT_EQ(Inflate(Compress({42}, 9, Z_DEFAULT_STRATEGY), 1, 0).out, Bytes{42});
}

TEST(Inflater, AMatchReachesTheWholeWindowBack) {
    // 32 KiB stored, then fixed codes: length 3 from distance 32768 (code 29, all 13 extra bits
    // set), the end of the block.
    Bytes raw = Sample(32768);
    BitWriter w;
    w.Put(0, 3), w.Put(0, 5);   // not the last block, stored; to the next whole byte
    w.Put(0x8000, 16), w.Put(0x7FFF, 16);
    for (uint8_t b : raw) w.Put(b, 8);
    w.Put(1, 1), w.Put(1, 2);
    w.Code(1, 7);             // 257: length 3
    w.Code(29, 5), w.Put(8191, 13);
    w.Code(0, 7);             // 256: the end
    raw.insert(raw.end(), raw.begin(), raw.begin() + 3);
    for (size_t slice : {size_t{0}, size_t{100}}) {
        const Result r = Inflate(w.bytes, raw.size(), slice);
        EXPECT_EQ(r.status, platform::Inflater::Status::kDone) << r.error;
        EXPECT_TRUE(r.out == raw) << "slices of " << slice;
    }
}

TEST(Inflater, DamagedStreamsFailWithWhatIsWrong) {
    const Bytes raw = Sample(50'000), dynamic = Compress(raw, 9, Z_DEFAULT_STRATEGY);
    Bytes badHeader = dynamic, badType = Compress({1, 2, 3}, 0, Z_DEFAULT_STRATEGY), badStored = badType;
    badHeader[0] = 0x79;
    badType[2] = 0x07;   // final, type 3
    badStored[5] ^= 0xFF;   // the stored length's complement
    // Fixed codes: the first symbol a match of 3 bytes at distance 1 with nothing before it.
    const Bytes farBack = {0x78, 0x01, 0x03, 0x02, 0x00};
    const struct {
        const char* name;
        Bytes z;
        size_t size;
        const char* says;
    } cases[] = {
        {"not a zlib header", badHeader, raw.size(), "zlib header"},
        {"a block of type 3", badType, 3, "unknown type"},
        {"a stored length that does not match its check", badStored, 3, "stored block"},
        {"a distance before the start", farBack, 10, "before the start"},
        {"cut short", Bytes(dynamic.begin(), dynamic.begin() + static_cast<long>(dynamic.size() / 2)), raw.size(), "cut short"},
        {"more data than the block", dynamic, raw.size() - 1, "more than"},
    };
    for (const auto& c : cases) {
        const Result r = Inflate(c.z, c.size, 0);
        EXPECT_EQ(r.status, platform::Inflater::Status::kFailed) << c.name;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(Inflater, EveryCutAndFlippedByteIsRefusedOrInflatedWithinTheBlocks) {
    // Run under the address checker: the blocks are exactly sized, so any read or write past
    // them is caught. Cut streams must fail; a flipped bit may still give some output.
    const Bytes raw = Sample(3000);
    for (const Bytes& z : {Compress(raw, 9, Z_DEFAULT_STRATEGY), Compress(raw, 9, Z_FIXED), Compress(raw, 0, Z_DEFAULT_STRATEGY)}) {
        for (size_t cut = 0; cut + 4 < z.size(); ++cut) {   // the last 4 bytes are the checksum, not read
            const Result r = Inflate(Bytes(z.begin(), z.begin() + static_cast<long>(cut)), raw.size(), cut % 2 ? 0 : 100);
            EXPECT_EQ(r.status, platform::Inflater::Status::kFailed) << "cut at " << cut;
        }
        for (size_t bit = 0; bit < (z.size() - 4) * 8; bit += 3) {
            Bytes flipped = z;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            const Result r = Inflate(flipped, raw.size(), bit % 2 ? 0 : 100);
            EXPECT_TRUE(r.status != platform::Inflater::Status::kFailed || !r.error.empty()) << "bit " << bit;
        }
    }
}

}  // namespace
