// The art pages' inflater on any bytes, against stb_image's: an input that inflates must give
// stb_image's bytes, and the same whether it is inflated at once or in slices; anything else
// fails with a message, never reading or writing outside its blocks. The first three bytes
// choose the output block's size (up to 64 KiB) and the slice (0: at once).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "platform/backend/gl/Inflater.h"

namespace {

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_inflate: %s\n", what);
        std::abort();
    }
}

struct Run {
    platform::Inflater::Status status;
    std::vector<uint8_t> out;
};

Run Inflate(const uint8_t* z, size_t n, size_t size, size_t slice) {
    std::vector<uint8_t> in(z, z + n);   // exactly sized, so any overread is caught
    Run r{platform::Inflater::Status::kMore, std::vector<uint8_t>(size)};
    platform::Inflater inflater(in.data(), in.size(), r.out.data(), r.out.size());
    while (r.status == platform::Inflater::Status::kMore) {
        const size_t before = inflater.Produced();
        r.status = inflater.Run(slice ? before + slice : size);
        Require(r.status != platform::Inflater::Status::kMore || inflater.Produced() >= before + slice, "a slice stopped short");
    }
    Require(r.status == platform::Inflater::Status::kDone || !inflater.Error().empty(), "a failure gave no message");
    r.out.resize(inflater.Produced());
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const size_t outSize = data[0] | (size_t{data[1]} << 8), slice = data[2];
    const Run whole = Inflate(data + 3, size - 3, outSize, 0);
    const Run sliced = Inflate(data + 3, size - 3, outSize, slice);
    Require(whole.status == sliced.status, "inflated at once and in slices, one failed and one did not");
    if (whole.status != platform::Inflater::Status::kDone) return 0;
    Require(whole.out == sliced.out, "inflated at once and in slices, the bytes differ");
    // stb_image 2.27 refuses a code in the last 16 bits of its input: given the 4 bytes of the
    // checksum that follow the data in a real stream (not read by either), it reads as ours.
    std::vector<char> theirs(outSize + 1), stream(data + 3, data + size);
    stream.resize(stream.size() + 4);
    const int got = stbi_zlib_decode_buffer(theirs.data(), static_cast<int>(outSize), stream.data(), static_cast<int>(stream.size()));
    Require(got == static_cast<int>(whole.out.size()), "stb_image inflates another length");
    Require(whole.out.empty() || std::memcmp(theirs.data(), whole.out.data(), whole.out.size()) == 0,
            "stb_image inflates other bytes");
    return 0;
}
