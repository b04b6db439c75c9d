// The GIF87a encoder: its header, round trips through the decoder, the
// clear code of a full table, output in chunks and its failures.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/tests/gif_fixture.h"
#include "foundation/tests/mem_sweep.h"

namespace {

using gif_test::Bytes;
using gif_test::decode;
using gif_test::Decoded;
using gif_test::encode;
using gif_test::Image;
using gif_test::random_image;

// The offset of the image data (the minimum code size) of a GIF with a
// global table of `table_size` colours and no extension.
size_t data_offset(size_t table_size) { return 13 + 3 * table_size + 10; }

// The codes of an encoded image's data, read at the widths a decoder
// reads them; how many clear codes came after the first.
int clears_after_the_first(const Bytes &gif, size_t at) {
  const int min_size = gif[at++];
  Bytes data;
  // Sub-blocks are a length byte and that many data bytes, and a zero length ends them. Joining
  // them first matters because a code may straddle two blocks.
  for (uint8_t length; (length = gif[at++]) != 0; at += length) {
    data.insert(data.end(), gif.begin() + static_cast<long>(at),
                gif.begin() + static_cast<long>(at + length));
  }
  const int32_t clear = 1 << min_size;
  // Starting at -1 leaves the opening clear code uncounted: it brings the count to 0.
  int width = min_size + 1, clears = -1;
  int32_t next_free = clear + 2;
  bool first = true;
  // Bits left over that are too few for a whole code are padding and end the loop.
  for (size_t bit = 0; bit + width <= data.size() * 8;) {
    int32_t code = 0;
    // Codes are packed from the lowest bit up, so bit i of the code is the i-th one read.
    for (int i = 0; i < width; i++, bit++) code |= (data[bit / 8] >> (bit % 8) & 1) << i;
    if (code == clear + 1) break;
    if (code == clear) {
      clears++;
      width = min_size + 1;
      next_free = clear + 2;
      first = true;
      continue;
    }
    // The first code after a clear adds no table entry, each later one adds one until 4096. With
    // min_size 8, next_free starts at 258 and reaches 512 after 255 codes, so the 256th is read at
    // 10 bits. Past 12 bits the width stays put.
    if (!first && next_free < 4096 && ++next_free == 1 << width && width < 12) width++;
    first = false;
  }
  return clears;
}

// The low three bits f of the packed byte give a table of 2 << f colours: 3 colours need f = 1, a
// table of 4. The code size never drops below 2, even for two colours.
TEST(GifEncode, TheHeaderFollowsTheColourCount) {
  struct {
    int32_t colours;
    uint8_t packed;
    uint8_t min_size;
    size_t table_size;
  } cases[] = {
      {1, 0x90, 2, 2}, {2, 0x90, 2, 2},   {3, 0x91, 2, 4},     {4, 0x91, 2, 4},
      {5, 0x92, 3, 8}, {16, 0x93, 4, 16}, {129, 0x97, 8, 256}, {256, 0x97, 8, 256},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.colours);
    const Image image = random_image(3, 2, c.colours, 1);
    const Bytes gif = encode(image);
    ASSERT_GT(gif.size(), data_offset(c.table_size));
    EXPECT_EQ(Bytes(gif.begin(), gif.begin() + 6), (Bytes{'G', 'I', 'F', '8', '7', 'a'}));
    EXPECT_EQ(Bytes(gif.begin() + 6, gif.begin() + 13), (Bytes{3, 0, 2, 0, c.packed, 0, 0}));
    const Bytes table(gif.begin() + 13, gif.begin() + 13 + 3 * static_cast<long>(c.table_size));
    Bytes expect = image.palette;
    // Unused entries are expected as zeros: 3 colours give 9 bytes, padded to 12.
    expect.resize(3 * c.table_size, 0);
    EXPECT_EQ(table, expect);
    const size_t descriptor = 13 + 3 * c.table_size;
    EXPECT_EQ(Bytes(gif.begin() + static_cast<long>(descriptor),
                    gif.begin() + static_cast<long>(data_offset(c.table_size))),
              (Bytes{',', 0, 0, 0, 0, 3, 0, 2, 0, static_cast<uint8_t>(c.packed & 7)}));
    EXPECT_EQ(gif[data_offset(c.table_size)], c.min_size);
    EXPECT_EQ(gif.back(), ';');
  }
}

TEST(GifEncode, ImagesComeBackThroughTheDecoder) {
  // For one colour, greedy matching sends strings of 1, 2, 3 and so on pixels. Lengths 1 to 2048
  // add up to 2,098,176, so 2,100,000 pixels are just enough to pass 2048; a smaller image would
  // lose the case.
  struct {
    const char *what;
    Image image;
  } cases[] = {
      {"one pixel", random_image(1, 1, 2, 2)},
      {"two colours", random_image(31, 7, 2, 3)},
      {"three colours", random_image(8, 9, 3, 4)},
      {"sixteen colours in runs", random_image(200, 50, 16, 5, true)},
      {"256 colours, codes fill the table again and again", random_image(300, 200, 256, 6)},
      {"one colour: strings longer than 2048 bytes", random_image(2100, 1000, 1, 7)},
      {"a row as wide as the format allows", random_image(65535, 1, 7, 8, true)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    const Bytes gif = encode(c.image, &result);
    EXPECT_EQ(result, 1);
    const Decoded d = decode(gif);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.failed, 0);
    ASSERT_EQ(d.image.width, c.image.width);
    ASSERT_EQ(d.image.height, c.image.height);
    // Compares colours rather than palettes, as the table in the file may be padded.
    EXPECT_TRUE(d.image.rgb() == c.image.rgb());
  }
}

TEST(GifEncode, AFullTableIsClearedAndEncodingGoesOn) {
  const Image image = random_image(300, 200, 256, 11);
  const Bytes gif = encode(image);
  // A table has room for 4096 - 258 = 3838 new strings, and random pixels rarely repeat long ones,
  // so 60,000 pixels fill it several times.
  EXPECT_GE(clears_after_the_first(gif, data_offset(256)), 3);
  const Image small = random_image(20, 20, 256, 11);
  // 400 pixels add at most 399 strings, far from a full table.
  EXPECT_EQ(clears_after_the_first(encode(small), data_offset(256)), 0);
}

TEST(GifEncode, OutputComesInChunksAndTheLastAnswerIsTheResult) {
  const Image image = random_image(1000, 300, 256, 12);
  gif_test::Encoding e{&image, {}};
  // Any non-zero answer lets the encoder go on; 7 tells the callback's own answer from a plain 1.
  e.output_result = 7;
  EXPECT_EQ(write_gif(&e, &gif_test::kImageOps, gif_test::encode_ops::output), 7);
  ASSERT_GT(e.chunks.size(), 3u);
  for (const Bytes &chunk : e.chunks) EXPECT_LE(chunk.size(), 31746u);
  EXPECT_EQ(decode(e.bytes()).image.pixels, image.pixels);
}

TEST(GifEncode, AnyRefusalFailsTheEncoding) {
  const Image image = random_image(1000, 300, 256, 13);
  // The Encoding is taken by value, so each run starts with no chunks, which the output callback
  // counts to decide when to refuse.
  auto run = [](gif_test::Encoding e, const GifEncodeOps &ops = gif_test::kImageOps) {
    return write_gif(&e, &ops, gif_test::encode_ops::output);
  };
  // After the chunks come the first refused row, the output's answer and the number of outputs
  // accepted, where -1 means no limit. So -1, 1, 2 accepts two chunks and refuses the third.
  EXPECT_EQ(run({&image, {}, 0}), 0);    // the first row
  EXPECT_EQ(run({&image, {}, 150}), 0);  // a row in the middle
  EXPECT_EQ(run({&image, {}, -1, 1, 0}), 0);
  EXPECT_EQ(run({&image, {}, -1, 1, 2}), 0);  // a flush on the way
  EXPECT_EQ(run({&image, {}, -1, 0}), 0);     // the last output
  // Only one slot of the copy is replaced, so the failure must come from it.
  GifEncodeOps no_palette = gif_test::kImageOps;
  no_palette.palette = [](void *, uint8_t *) { return 0; };
  EXPECT_EQ(run({&image, {}}, no_palette), 0);
  GifEncodeOps no_info = gif_test::kImageOps;
  no_info.image_info = [](void *, int32_t *, int32_t *, int32_t *) { return 0; };
  EXPECT_EQ(run({&image, {}}, no_info), 0);
}

TEST(GifEncode, SizesTheFormatCannotHoldAreRefused) {
  struct {
    int32_t width, height, colours;
  } cases[] = {{0, 1, 2}, {1, 0, 2}, {65536, 1, 2}, {1, 65536, 2}, {1, 1, 0}, {1, 1, 257}};
  for (const auto &c : cases) {
    // The pixels stay empty, so the refusal has to come before a row is asked for.
    Image image{c.width, c.height, Bytes(3 * static_cast<size_t>(c.colours)), {}};
    gif_test::Encoding e{&image, {}};
    EXPECT_EQ(write_gif(&e, &gif_test::kImageOps, gif_test::encode_ops::output), 0)
        << c.width << " x " << c.height << ", " << c.colours;
    // Not even a header may have gone out.
    EXPECT_TRUE(e.chunks.empty());
  }
}

TEST(GifEncode, OutOfMemoryFailsWithError21) {
  const Image image = random_image(40, 30, 16, 14);
  mem_sweep(
      false,
      [&] {
        int result = 0;
        encode(image, &result);
        return result;
      },
      expect_out_of_memory);
  // The error slot is global; it is emptied so that later tests don't find this error.
  pending_error = PendingError{};
}

}  // namespace
