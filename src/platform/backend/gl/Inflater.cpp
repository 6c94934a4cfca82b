#include "platform/backend/gl/Inflater.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr uint16_t kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                      35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A canonical code from each symbol's length (0: unused); false when the lengths ask for more
// codes than there are. An incomplete code is taken, as zlib's and stb_image's readers take it.
bool Build(Inflater::Code& code, const uint8_t* lengths, int n) {
    std::memset(&code, 0, sizeof code);
    for (int s = 0; s < n; ++s) ++code.count[lengths[s]];
    code.count[0] = 0;
    uint16_t offset[16] = {};
    int left = 1;
    for (int len = 1; len < 16; ++len) {
        left = left * 2 - code.count[len];
        if (left < 0) return false;
        offset[len] = static_cast<uint16_t>(offset[len - 1] + code.count[len - 1]);
    }
    int next[16] = {};
    for (int len = 1, c = 0; len < 16; ++len) next[len] = c = (c + code.count[len - 1]) << 1;
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        code.symbols[offset[len]++] = static_cast<uint16_t>(s);
        const int c = next[len]++;
        if (len > Inflater::kFastBits) continue;
        int reversed = 0;   // the code's bits come first bit first
        for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1) << (len - 1 - b);
        for (int i = reversed; i < (1 << Inflater::kFastBits); i += 1 << len) code.fast[i] = static_cast<uint16_t>((len << 9) | s);
    }
    return true;
}

}  // namespace

Inflater::Inflater(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
    : in_(in), inSize_(inSize), outBlock_(out), outSize_(outSize) {
    if (inSize < 2) {
        Fail("the compressed data is cut short");
    } else if ((in[0] & 15) != 8 || (in[0] * 256 + in[1]) % 31 != 0 || (in[1] & 32)) {
        Fail("the compressed data has a bad zlib header");
    }
    pos_ = 2;
}

bool Inflater::Fail(const char* what) {
    status_ = Status::kFailed;
    error_ = what;
    return false;
}

// At least 56 bits in the buffer; past the input's end, zeros (Overran says whether any were used).
void Inflater::Refill() {
    if (pos_ + 8 <= inSize_) {
        uint64_t word = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(&word, in_ + pos_, 8);
#else
        for (int k = 7; k >= 0; --k) word = (word << 8) | in_[pos_ + static_cast<size_t>(k)];
#endif
        bits_ |= word << count_;
        pos_ += static_cast<size_t>(63 - count_) >> 3;
        count_ |= 56;
        return;
    }
    for (; count_ <= 56; count_ += 8) {
        if (pos_ < inSize_) bits_ |= uint64_t{in_[pos_++]} << count_;
        else ++overrun_;
    }
}

uint32_t Inflater::Take(int n) {
    const auto v = static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
    bits_ >>= n;
    count_ -= n;
    return v;
}

int Inflater::Decode(const Code& code) {
    const unsigned e = code.fast[bits_ & ((1u << kFastBits) - 1)];
    if (!e) return DecodeSlow(code);
    bits_ >>= e >> 9;
    count_ -= static_cast<int>(e >> 9);
    return static_cast<int>(e & 511);
}

// A code longer than the lookup, a bit at a time; -1 when no code matches.
int Inflater::DecodeSlow(const Code& code) {
    int c = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
        c |= static_cast<int>(Take(1));
        const int n = code.count[len];
        if (c - first < n) return code.symbols[index + c - first];
        index += n;
        first = (first + n) << 1;
        c <<= 1;
    }
    return -1;
}

bool Inflater::ReadBlockHeader() {
    Refill();
    last_ = Take(1);
    const uint32_t type = Take(2);
    if (type == 0) {
        // Stored: from the next whole byte, its length and the length's complement.
        Take(count_ & 7);
        const size_t buffered = static_cast<size_t>(count_ / 8);
        if (buffered < overrun_) return Fail("the compressed data is cut short");
        pos_ -= buffered - overrun_;
        bits_ = 0, count_ = 0, overrun_ = 0;
        if (inSize_ - pos_ < 4) return Fail("the compressed data is cut short");
        const uint32_t len = in_[pos_] | (in_[pos_ + 1] << 8), check = in_[pos_ + 2] | (in_[pos_ + 3] << 8);
        if (len != (~check & 0xFFFFu)) return Fail("the compressed data is damaged (a stored block's length)");
        pos_ += 4;
        storedLeft_ = len;
        block_ = Block::kStored;
    } else if (type == 1) {
        struct Fixed {
            Code lengths, distances;
        };
        static const Fixed fixed = [] {   // built once, by whichever thread needs it first
            Fixed f;
            uint8_t l[288], d[30];
            std::fill(l, l + 144, 8), std::fill(l + 144, l + 256, 9), std::fill(l + 256, l + 280, 7), std::fill(l + 280, l + 288, 8);
            std::fill(d, d + 30, 5);
            Build(f.lengths, l, 288);
            Build(f.distances, d, 30);
            return f;
        }();
        lengths_ = fixed.lengths;
        distances_ = fixed.distances;
        block_ = Block::kCodes;
    } else if (type == 2) {
        if (!ReadDynamicCodes()) return false;
        block_ = Block::kCodes;
    } else {
        return Fail("the compressed data is damaged (a block of an unknown type)");
    }
    return !Overran() || Fail("the compressed data is cut short");
}

bool Inflater::ReadDynamicCodes() {
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int nLengths = static_cast<int>(Take(5)) + 257, nDistances = static_cast<int>(Take(5)) + 1, nCodeLengths = static_cast<int>(Take(4)) + 4;
    if (nLengths > 286 || nDistances > 30) return Fail("the compressed data is damaged (too many codes)");
    uint8_t codeLengths[19] = {};
    for (int i = 0; i < nCodeLengths; ++i) {
        if (count_ < 3) Refill();
        codeLengths[kOrder[i]] = static_cast<uint8_t>(Take(3));
    }
    Code lengthCode;
    if (!Build(lengthCode, codeLengths, 19)) return Fail("the compressed data is damaged (bad code lengths)");
    uint8_t lengths[286 + 30] = {};
    for (int n = 0; n < nLengths + nDistances;) {
        Refill();
        if (Overran()) return Fail("the compressed data is cut short");
        const int sym = Decode(lengthCode);
        int repeat = 0;
        uint8_t value = 0;
        if (sym < 0) return Fail("the compressed data is damaged (a bad code length code)");
        if (sym < 16) {
            lengths[n++] = static_cast<uint8_t>(sym);
            continue;
        }
        if (sym == 16) {
            if (n == 0) return Fail("the compressed data is damaged (a repeat with nothing before it)");
            value = lengths[n - 1];
            repeat = 3 + static_cast<int>(Take(2));
        } else if (sym == 17) {
            repeat = 3 + static_cast<int>(Take(3));
        } else {
            repeat = 11 + static_cast<int>(Take(7));
        }
        if (n + repeat > nLengths + nDistances) return Fail("the compressed data is damaged (code lengths run over)");
        std::fill(lengths + n, lengths + n + repeat, value);
        n += repeat;
    }
    if (lengths[256] == 0) return Fail("the compressed data is damaged (no end-of-block code)");
    if (!Build(lengths_, lengths, nLengths) || !Build(distances_, lengths + nLengths, nDistances))
        return Fail("the compressed data is damaged (bad code lengths)");
    return true;
}

bool Inflater::Stored(size_t limit) {
    const size_t n = std::min({storedLeft_, inSize_ - pos_, outSize_ - out_, limit - out_});
    if (n) std::memcpy(outBlock_ + out_, in_ + pos_, n);
    pos_ += n, out_ += n, storedLeft_ -= n;
    if (storedLeft_ == 0) {
        block_ = last_ ? Block::kEnd : Block::kHeader;
        return true;
    }
    if (out_ == outSize_) return Fail("the compressed data holds more than the image");
    if (pos_ == inSize_) return Fail("the compressed data is cut short");
    return true;
}

bool Inflater::Codes(size_t limit) {
    uint8_t* const out = outBlock_;
    size_t o = out_;
    const size_t end = outSize_;
    bool ok = true;
    while (o < limit) {
        if (count_ < 48) {
            Refill();
            if (Overran()) {
                ok = Fail("the compressed data is cut short");
                break;
            }
        }
        int sym = Decode(lengths_);
        if (sym < 256) {
            if (sym < 0) {
                ok = Fail("the compressed data is damaged (a bad code)");
                break;
            }
            if (o == end) {
                ok = Fail("the compressed data holds more than the image");
                break;
            }
            out[o++] = static_cast<uint8_t>(sym);
            continue;
        }
        if (sym == 256) {
            if (Overran()) ok = Fail("the compressed data is cut short");   // its end read from past the input
            else block_ = last_ ? Block::kEnd : Block::kHeader;
            break;
        }
        sym -= 257;
        if (sym >= 29) {
            ok = Fail("the compressed data is damaged (a bad length code)");
            break;
        }
        const size_t len = kLengthBase[sym] + Take(kLengthExtra[sym]);
        const int dsym = Decode(distances_);
        if (dsym < 0 || dsym >= 30) {
            ok = Fail("the compressed data is damaged (a bad distance code)");
            break;
        }
        const size_t dist = kDistanceBase[dsym] + Take(kDistanceExtra[dsym]);
        if (dist > o) {
            ok = Fail("the compressed data is damaged (a distance before the start)");
            break;
        }
        if (len > end - o) {
            ok = Fail("the compressed data holds more than the image");
            break;
        }
        uint8_t* dst = out + o;
        const uint8_t* src = dst - dist;
        if (dist >= 8 && end - o >= len + 8) {
            // Eight bytes at a time, each copy from bytes already written; the few past the
            // match are written again by what follows.
            for (size_t k = 0; k < len; k += 8) std::memcpy(dst + k, src + k, 8);
        } else if (dist == 1) {
            std::memset(dst, *src, len);
        } else {
            for (size_t k = 0; k < len; ++k) dst[k] = src[k];
        }
        o += len;
    }
    out_ = o;
    return ok;
}

Inflater::Status Inflater::Run(size_t limit) {
    // Asked for all of it, it reads on to the stream's end: more data than the block is an error.
    if (limit >= outSize_) limit = SIZE_MAX;
    while (status_ == Status::kMore && out_ < limit) {
        if (block_ == Block::kEnd) status_ = Status::kDone;
        else if (block_ == Block::kHeader) ReadBlockHeader();
        else if (block_ == Block::kStored) Stored(limit);
        else Codes(limit);
    }
    return status_;
}

}  // namespace platform
