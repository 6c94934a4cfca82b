#pragma once
// A zlib stream inflated into one block that holds the whole output, as far as asked and no
// further: it stops between codes once it passed the limit it was given and goes on from there
// at the next call. Back-references read the block itself, so it keeps no window of its own.
//
//   platform::Inflater z(data, size, out, outSize);
//   while (z.Run(std::min(outSize, z.Produced() + budget)) == platform::Inflater::Status::kMore) nextFrame();
//   if (z.Failed()) fail(z.Error());
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Inflater {
public:
    enum class Status { kMore, kDone, kFailed };

    // Reads `in` and writes `out`, both held by the caller for as long as it runs.
    Inflater(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

    // Inflates until at least `limit` bytes are out (a match may run up to 257 past it), the
    // stream ends or it fails. kDone also when the stream ends before the block is full: see Produced.
    Status Run(size_t limit);
    size_t Produced() const { return out_; }
    bool Failed() const { return status_ == Status::kFailed; }
    const std::string& Error() const { return error_; }

    // One Huffman code: lookup by the next kFastBits bits, and by length for longer codes.
    static constexpr int kFastBits = 10;
    struct Code {
        uint16_t fast[1 << kFastBits];   // (length << 9) | symbol; 0 where the code is longer
        uint16_t count[16];              // codes of each length
        uint16_t symbols[288];           // by code, shortest first
    };

private:
    enum class Block { kHeader, kStored, kCodes, kEnd };
    bool Fail(const char* what);
    void Refill();
    bool Overran() const { return overrun_ * 8 > static_cast<size_t>(count_); }
    uint32_t Take(int n);
    int Decode(const Code& code);
    int DecodeSlow(const Code& code);
    bool ReadBlockHeader();
    bool ReadDynamicCodes();
    bool Stored(size_t limit);
    bool Codes(size_t limit);

    const uint8_t* in_;
    size_t inSize_, pos_ = 0;
    uint8_t* outBlock_;
    size_t outSize_, out_ = 0;
    uint64_t bits_ = 0;   // the next input bits, lowest first
    int count_ = 0;       // how many of them are real or the zeros after the input's end
    size_t overrun_ = 0;  // zero bytes put in after the input's end
    Block block_ = Block::kHeader;
    bool last_ = false;
    size_t storedLeft_ = 0;
    Status status_ = Status::kMore;
    std::string error_;
    Code lengths_, distances_;
};

}  // namespace platform
