#pragma once
// Generates the JPEGs that once kept the decoder busy for minutes, small enough to build in a test.
//
//   auto many = rb::test::JpegWithScans(64, 64, platform::kMaxJpegScans + 1);   // legal, too many scans
//   auto loop = rb::test::JpegWithRepeatedLastScan(256, 256, 1000);               // damaged progression
//
// Both are grey progressive images of one flat colour (value 90), so every scan is a few bytes.

#include <cstdint>
#include <vector>

namespace rb::test {

// A progressive grey JPEG whose scan script has exactly `scans` legal scans (1 to 704): the DC
// coefficient and then each AC coefficient on its own, refined bit by bit.
std::vector<std::uint8_t> JpegWithScans(int width, int height, int scans);

// A progressive grey JPEG (libjpeg's standard six scans) whose last scan, with its tables, is
// repeated `copies` more times before the end marker: each copy restates bits already sent.
std::vector<std::uint8_t> JpegWithRepeatedLastScan(int width, int height, int copies);

}  // namespace rb::test
