// Encoding and decoding a 4000 x 3000 GIF of 256 colours: bands of runs
// with scattered noise, so that both long strings and frequent table
// clears occur, as in a screen picture with photographs in it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "foundation/gif_decode.h"
#include "foundation/gif_encode.h"

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

struct Picture {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> gif;      // the encoder's output
  std::vector<uint8_t> decoded;  // the decoder's rows
};

// Builds the same picture on every call, because the generator's seed is fixed; the encoding and
// decoding benchmarks therefore work on identical pixels.
Picture make_picture() {
  Picture picture;
  picture.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
  std::mt19937 random(1989);
  for (int32_t y = 0; y < kHeight; y++) {
    for (int32_t x = 0; x < kWidth; x++) {
      // Blocks 40 pixels wide and 30 high share a value: x = 85, y = 61 gives 2 + 2 = 4. The
      // largest sum is 99 + 99 = 198, so the mask changes nothing at this size.
      uint8_t value = static_cast<uint8_t>((x / 40 + y / 30) & 0xff);
      // Right of the middle, about one pixel in four takes the low byte of a second draw; the left
      // half draws nothing and keeps its runs whole.
      if (x > kWidth / 2 && random() % 4 == 0) value = static_cast<uint8_t>(random());
      picture.pixels[static_cast<size_t>(y) * kWidth + x] = value;
    }
  }
  return picture;
}

int info(void *, int32_t *width, int32_t *height, int32_t *colours) {
  *width = kWidth;
  *height = kHeight;
  *colours = 256;
  return 1;
}
// Entries lie four bytes apart and the fourth byte is left unwritten. The third wraps at 256: c =
// 40 gives 280, stored as 24.
int palette(void *, uint8_t *entries) {
  for (int c = 0; c < 256; c++) {
    entries[4 * c] = static_cast<uint8_t>(c);
    entries[4 * c + 1] = static_cast<uint8_t>(255 - c);
    entries[4 * c + 2] = static_cast<uint8_t>(c * 7);
  }
  return 1;
}
int row(void *object, int32_t n, uint8_t *pixels) {
  const auto *picture = static_cast<const Picture *>(object);
  std::memcpy(pixels, picture->pixels.data() + static_cast<size_t>(n) * kWidth, kWidth);
  return 1;
}
// Appends, so the stream may arrive in pieces; the caller must start with an empty `gif`.
int output(void *object, const uint8_t *bytes, int32_t length) {
  auto *picture = static_cast<Picture *>(object);
  picture->gif.insert(picture->gif.end(), bytes, bytes + length);
  return 1;
}
const GifEncodeOps kEncodeOps = {info, palette, row};

int begin(void *, int32_t, int32_t, int32_t) { return 1; }
int end(void *, int failed) { return !failed; }
int set_palette(void *, const uint8_t *) { return 1; }
// Copies to the row's own offset (row 2 starts at 8,000) without growing `decoded`, which must
// already hold the whole picture.
int take_row(void *object, int32_t n, const uint8_t *pixels) {
  auto *picture = static_cast<Picture *>(object);
  std::memcpy(picture->decoded.data() + static_cast<size_t>(n) * kWidth, pixels, kWidth);
  return 1;
}
const GifDecodeOps kDecodeOps = {begin, end, set_palette, take_row};

void BM_GifEncode4000x3000(benchmark::State &state) {
  Picture picture = make_picture();
  for (auto _ : state) {
    // Without this each iteration would append another file to the last; the vector keeps its
    // capacity for reuse.
    picture.gif.clear();
    if (!write_gif(&picture, &kEncodeOps, output)) state.SkipWithError("encoding failed");
  }
  state.counters["bytes"] = static_cast<double>(picture.gif.size());
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_GifDecode4000x3000(benchmark::State &state) {
  Picture picture = make_picture();
  if (!write_gif(&picture, &kEncodeOps, output)) {
    state.SkipWithError("encoding failed");
    return;
  }
  picture.decoded.resize(picture.pixels.size());
  for (auto _ : state) {
    if (gif_decode(nullptr, picture.gif.data(), static_cast<int32_t>(picture.gif.size()),
                   &kDecodeOps, &picture) != 1) {
      state.SkipWithError("decoding failed");
    }
  }
  // Checked once, outside the timed loop, so it covers the rows left by the last decode; the
  // palette is not compared.
  if (picture.decoded != picture.pixels) state.SkipWithError("the pixels differ");
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GifEncode4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecode4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
