// The GIF decoder on GIFs made by hand and by the encoder: rows of plain
// and interlaced images, the colour-table rules, the ways a code stream
// ends, damaged streams and the input window.
#include <gtest/gtest.h>

#include <numeric>

#include "foundation/errors.h"
#include "foundation/tests/gif_fixture.h"
#include "foundation/tests/mem_sweep.h"

namespace {

using gif_test::Bytes;
using gif_test::Code;
using gif_test::decode;
using gif_test::Decoded;
using gif_test::Handmade;
using gif_test::literal_codes;

// A `width` x `height` image of 4 colours whose pixel at (x, y) is
// (x + y) & 3, as literal codes.
Handmade four_colour_image(int32_t width, int32_t height) {
  // Each row is the one above shifted by one colour, so neighbouring rows differ and a row put in
  // the wrong place is noticed. The first colour is not black, which keeps the palette and pixels
  // clear of the two-colour swap.
  Handmade gif;
  gif.width = width;
  gif.height = height;
  gif.table = {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0};
  Bytes pixels;
  for (int32_t y = 0; y < height; y++) {
    for (int32_t x = 0; x < width; x++) pixels.push_back(static_cast<uint8_t>((x + y) & 3));
  }
  // Four colours need two bits, hence the minimum code size of 2.
  gif.codes = literal_codes(pixels, 2);
  return gif;
}

TEST(GifDecode, RowsComeInTheirPassOrder) {
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
  // then every 2nd from 1. For height 10 that is 0, 8, then 4, then 2, 6, then the odd rows. At
  // height 3 the second pass is empty, so row 2 follows row 0.
  struct {
    bool interlaced;
    int32_t height;
    std::vector<int32_t> rows;
  } cases[] = {
      {false, 4, {0, 1, 2, 3}},
      {true, 10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
      {true, 1, {0}},
      {true, 3, {0, 2, 1}},
      {true, 17, {0, 8, 16, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << (c.interlaced ? " interlaced" : ""));
    Handmade gif = four_colour_image(3, c.height);
    gif.interlaced = c.interlaced;
    const Decoded d = decode(gif.bytes());
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.failed, 0);
    EXPECT_EQ(d.rows, c.rows);
    // The pixels of pass order land in the rows they name: pixel k of the
    // stream belongs to the k / width-th row emitted.
    for (size_t k = 0; k < d.rows.size(); k++) {
      // The pixels were made in stream order, so the expected value uses k and not y. At height
      // 10, k = 1 is image row 8, which must hold 1, 2, 3.
      const int32_t y = d.rows[k];
      for (int32_t x = 0; x < 3; x++) {
        const int32_t stream_row = static_cast<int32_t>(k);
        EXPECT_EQ(d.image.pixels[y * 3 + x], (x + stream_row) & 3) << "row " << y;
      }
    }
  }
}

TEST(GifDecode, ThePaletteAndSizeReachTheOperations) {
  Handmade gif = four_colour_image(5, 2);
  const Decoded d = decode(gif.bytes());
  EXPECT_TRUE(d.begun);
  EXPECT_EQ(d.image.width, 5);
  EXPECT_EQ(d.image.height, 2);
  EXPECT_EQ(d.colours, 4);
  EXPECT_EQ(d.image.palette, gif.table);
}

TEST(GifDecode, TwoColoursWithBlackFirstAreSwappedAndInverted) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local table" : "global table");
    Handmade gif;
    gif.width = 4;
    gif.local_table = local;
    // Black comes first, so the two entries change places and each pixel index flips: 0, 1, 1, 0
    // becomes 1, 0, 0, 1. Both must happen together, or the image would show the wrong colours.
    gif.table = {0, 0, 0, 200, 100, 50};
    // The minimum code size stays 2 even for two colours, as GIF does not allow 1.
    gif.codes = literal_codes({0, 1, 1, 0}, 2);
    const Decoded d = decode(gif.bytes());
    EXPECT_EQ(d.failed, 0);
    EXPECT_EQ(d.image.palette, (Bytes{200, 100, 50, 0, 0, 0}));
    EXPECT_EQ(d.image.pixels, (Bytes{1, 0, 0, 1}));
  }
  // Black second, or more than two colours: as they stand.
  Handmade gif;
  gif.width = 2;
  gif.table = {200, 100, 50, 0, 0, 0};
  gif.codes = literal_codes({0, 1}, 2);
  const Decoded d = decode(gif.bytes());
  EXPECT_EQ(d.image.palette, gif.table);
  EXPECT_EQ(d.image.pixels, (Bytes{0, 1}));
}

TEST(GifDecode, ALocalTableHoldsOverTheGlobalOne) {
  Handmade gif = four_colour_image(4, 1);
  gif.local_table = true;
  Bytes bytes = gif.bytes();
  // Byte 10 holds the flags of the screen descriptor. 0x80 announces a global table of the
  // smallest size, two colours or six bytes, which belongs at offset 13, right after the 6-byte
  // signature and the 7-byte descriptor.
  bytes[10] = 0x80;  // a global table of two colours, then the local one
  bytes.insert(bytes.begin() + 13, {1, 2, 3, 4, 5, 6});
  const Decoded d = decode(bytes);
  EXPECT_EQ(d.failed, 0);
  EXPECT_EQ(d.colours, 4);
  EXPECT_EQ(d.image.palette, gif.table);
}

TEST(GifDecode, PixelsAreMaskedToTheTableSize) {
  Handmade gif;
  gif.width = 3;
  gif.min_size = 3;  // codes of a larger table than the two colours
  gif.table = {1, 1, 1, 2, 2, 2};
  // With two colours the mask is 1, so 5, 6 and 7 become 1, 0 and 1. Without it, indices would
  // point past the palette.
  gif.codes = literal_codes({5, 6, 7}, 3);
  EXPECT_EQ(decode(gif.bytes()).image.pixels, (Bytes{1, 0, 1}));
}

TEST(GifDecode, TheEndCodeFillsTheRestWithTheBackground) {
  // The end code after 3 rows of a 5-row image: rows 3 and 4 are
  // background lines, and the image is complete; a partial row is padded.
  Handmade gif;
  gif.width = 2;
  gif.height = 5;
  gif.table = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  gif.background = 2;
  // Seven pixels fill rows 0 to 2 and the first half of row 3. The background index 2 then pads
  // row 3 to 3, 2 and makes up row 4.
  gif.codes = literal_codes({1, 1, 1, 1, 1, 1, 3}, 2);
  const Decoded d = decode(gif.bytes());
  EXPECT_EQ(d.result, 1);
  EXPECT_EQ(d.failed, 0);
  EXPECT_EQ(d.rows, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(d.image.pixels, (Bytes{1, 1, 1, 1, 1, 1, 3, 2, 2, 2}));
  // A row slot that says stop while the rest is filled leaves it incomplete.
  const Decoded stopped = decode(gif.bytes(), 4);
  EXPECT_EQ(stopped.rows.size(), 4u);
  // Only four of the five rows were accepted, so even a proper end code does not make the image
  // complete.
  EXPECT_EQ(stopped.failed, 1);
}

TEST(GifDecode, HowTheCodeStreamEndsDecidesCompleteness) {
  const Bytes all_rows = {1, 2, 3, 1, 2, 3};
  // Five pixels fill the codes' bytes exactly: no padding bits to read.
  const Bytes two_rows = {1, 2, 3, 1, 2};
  // An image is complete only if all its rows arrived and the stream also ended properly, by an
  // end code or a zero-length sub-block. The last case has its three rows and still counts as
  // failed. Only the end code fills missing rows; a bare zero-length sub-block leaves them out.
  struct {
    const char *what;
    Bytes pixels;
    bool end_code;
    bool terminated;
    int failed;
    size_t rows;
  } cases[] = {
      {"every row, end code", all_rows, true, true, 0, 3},
      {"every row, only the zero-length sub-block", all_rows, false, true, 0, 3},
      {"rows missing, zero-length sub-block: no filling", two_rows, false, true, 1, 2},
      {"rows missing, input runs out", two_rows, false, false, 1, 2},
      {"every row, then the input runs out", all_rows, false, false, 1, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Handmade gif;
    gif.width = 2;
    gif.height = 3;
    gif.table = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    gif.codes = literal_codes(c.pixels, 2, c.end_code);
    gif.terminated = c.terminated;
    const Decoded d = decode(gif.bytes());
    // Once an image has begun, the end operation runs exactly once however the stream ends.
    EXPECT_EQ(d.end_calls, 1);
    EXPECT_EQ(d.failed, c.failed);
    // 1 means a complete image and 2 one that began but is incomplete; 0, tested further down,
    // means no image began.
    EXPECT_EQ(d.result, c.failed ? 2 : 1);
    EXPECT_EQ(d.rows.size(), c.rows);
  }
}

TEST(GifDecode, CodesOutsideTheTableEndTheImageIncomplete) {
  // Clear 4, end 5, first free code 6, width 3.
  struct {
    const char *what;
    std::vector<Code> codes;
    int failed;
    Bytes pixels;
  } cases[] = {
      {"the free code itself repeats the previous string and its first byte",
       {{4, 3}, {1, 3}, {6, 3}, {5, 3}},
       0,
       {1, 1, 1}},
      {"a code above the free code", {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, 1, {1, 0xee, 0xee}},
      {"a table code right after a clear", {{4, 3}, {6, 3}, {5, 3}}, 1, {0xee, 0xee, 0xee}},
      {"a table code after a clear mid-stream",
       {{4, 3}, {2, 3}, {4, 3}, {7, 3}, {5, 3}},
       1,
       {2, 0xee, 0xee}},
      {"a table code first of all, without a clear", {{6, 3}, {5, 3}}, 1, {0xee, 0xee, 0xee}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Handmade gif;
    // With one pixel to a row, each decoded pixel is delivered at once, so the expected pixels
    // show exactly where decoding stopped.
    gif.height = 3;  // a row a pixel
    gif.table = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    gif.codes = c.codes;
    const Decoded d = decode(gif.bytes());
    EXPECT_EQ(d.failed, c.failed);
    EXPECT_EQ(d.image.pixels, c.pixels);
  }
}

TEST(GifDecode, WhatIsNoGifBeginsNoImage) {
  // In this GIF the header takes 13 bytes and the four-colour table 12, so the image block starts
  // at offset 25. The cases below cut or patch it around that point.
  const Bytes good = four_colour_image(4, 4).bytes();
  struct {
    const char *what;
    Bytes bytes;
  } cases[] = {
      {"aspect byte 49",
       [&] {
         Bytes b = good;
         b[12] = 49;
         return b;
       }()},
      {"no signature",
       [&] {
         Bytes b = good;
         b[0] = 'J';
         return b;
       }()},
      {"fewer than 26 bytes", Bytes(good.begin(), good.begin() + 25)},
      {"no image block",
       [&] {
         Bytes b(good.begin(), good.begin() + 25);
         b.push_back(';');
         // Padded to 30 bytes so that the trailer is what stops the decoder, not the minimum
         // length of 26.
         b.resize(30, 0);
         return b;
       }()},
      {"an extension that runs out",
       [&] {
         Bytes b(good.begin(), good.begin() + 25);
         // The sub-block claims 200 bytes but only two follow.
         b.insert(b.end(), {'!', 0xf9, 200, 1, 2});
         return b;
       }()},
      {"the colour table runs out",
       [&] {
         Bytes b = good;
         // The flags now promise 768 bytes of colours, far more than this small file holds.
         b[10] = 0x87;  // 256 colours
         return b;
       }()},
      {"the image descriptor runs out", Bytes(good.begin(), good.begin() + 30)},
      {"empty", Bytes{}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = decode(c.bytes);
    // A rejected input calls neither the begin nor the end operation, so a caller has nothing to
    // close.
    EXPECT_EQ(d.result, 0);
    EXPECT_FALSE(d.begun);
    EXPECT_EQ(d.end_calls, 0);
  }
}

TEST(GifDecode, ExtensionsBeforeTheImageAreSkipped) {
  Handmade gif = four_colour_image(2, 2);
  Bytes bytes = gif.bytes();
  // A graphic control block with one sub-block, then a comment with two, of 3 and 2 bytes. The
  // second shows that skipping follows the sub-block lengths up to the zero byte and does not stop
  // after the first one.
  const Bytes extensions = {'!',  0xf9, 4,   1,   2,   3, 4,   0,   '!',
                            0xfe, 3,    'a', 'b', 'c', 2, 'd', 'e', 0};
  // 13 + 12 is the offset just after the global colour table, where the image block would
  // otherwise start.
  bytes.insert(bytes.begin() + 13 + 12, extensions.begin(), extensions.end());
  const Decoded d = decode(bytes);
  EXPECT_EQ(d.failed, 0);
  EXPECT_EQ(d.image.pixels, (Bytes{0, 1, 1, 2}));
}

TEST(GifDecode, AnEmptyImageIsCompleteAtOnce) {
  // With no width or no height there are no rows to deliver, so the image is complete although the
  // stream still carries two pixels.
  for (auto [width, height] : {std::pair{0, 3}, std::pair{3, 0}}) {
    Handmade gif;
    gif.width = width;
    gif.height = height;
    gif.codes = literal_codes({1, 1}, 2);
    const Decoded d = decode(gif.bytes());
    EXPECT_EQ(d.failed, 0);
    EXPECT_TRUE(d.rows.empty());
  }
}

TEST(GifDecode, ASourceCallbackGivesTheSameImageInAnyChunks) {
  const gif_test::Image image = gif_test::random_image(97, 41, 256, 5);
  const Bytes gif = gif_test::encode(image);
  // Keeps the input above the 256 bytes up to which the local window is used, so that the loop
  // tests the other path.
  ASSERT_GT(gif.size(), 256u);
  // The sizes run from single bytes, which split codes and sub-blocks everywhere, to more than the
  // whole file in one go.
  for (size_t chunk : {1u, 7u, 255u, 4096u, 100000u}) {
    SCOPED_TRACE(chunk);
    const Decoded d = gif_test::decode_fed(gif, chunk);
    EXPECT_EQ(d.failed, 0);
    EXPECT_EQ(d.image.pixels, image.pixels);
  }
  // Inputs of at most 256 bytes go through the local window.
  Handmade small = four_colour_image(4, 4);
  EXPECT_EQ(gif_test::decode_fed(small.bytes(), 3).failed, 0);
  // A source that fails ends the image incomplete.
  ASSERT_GT(gif.size(), 2000u);
  const Decoded failed = gif_test::decode_fed(gif, 100, 2000);
  EXPECT_TRUE(failed.begun);
  EXPECT_EQ(failed.failed, 1);
}

TEST(GifSource, FillMovesTheRestToTheStartAndReportsTheShortfall) {
  Bytes input(40);
  // Each byte holds its own offset, so a value in the window tells which input byte landed there.
  std::iota(input.begin(), input.end(), 0);
  // The source hands out 6 bytes at a time, so a fill of 10 needs more than one call.
  gif_test::Feed f{&input, 0, 6};
  uint8_t window[16];
  GifSource source;
  gif_source_init(&source, gif_test::feed, &f, 40, window, sizeof window);
  EXPECT_EQ(source.available, 0);
  EXPECT_EQ(source.cursor, window);
  EXPECT_EQ(gif_source_fill(&source, 10), 0);
  // The reader moves the cursor and lowers the available count itself, and the two must change
  // together for the next fill to keep the right bytes.
  source.cursor += 9;  // read nine
  source.available -= 9;
  EXPECT_EQ(gif_source_fill(&source, 16), 0);
  EXPECT_EQ(source.cursor, window);
  EXPECT_EQ(window[0], 9);
  // Nine bytes were read and sixteen fill the window, so 25 of the 40 have been taken.
  EXPECT_EQ(source.remaining, 40 - 25);
  // The result is the number of bytes that cannot be supplied: 17 asked, 16 held, 1 short.
  EXPECT_EQ(gif_source_fill(&source, 17), 1);  // more than the window holds
  source.available = 0;
  EXPECT_EQ(gif_source_fill(&source, 16), 1);  // 15 left of the input
  // Asking again at the end of the input gives the same shortfall and does no harm.
  EXPECT_EQ(gif_source_fill(&source, 16), 1);

  // The source now fails after its first 6 bytes, so a fill of 12 gets half of what it wants.
  f = {&input, 0, 6, 6};
  gif_source_init(&source, gif_test::feed, &f, 40, window, sizeof window);
  EXPECT_EQ(gif_source_fill(&source, 12), GIF_SOURCE_FAILED);
  EXPECT_TRUE(source.done);
  // The source would work again from here, so a second failure shows that the error is remembered.
  f.fail_at = SIZE_MAX;  // not asked again
  EXPECT_EQ(gif_source_fill(&source, 12), GIF_SOURCE_FAILED);

  // With no input left from the start, the source is done at once and a fill falls short by the
  // full amount asked.
  gif_source_init(&source, gif_test::feed, &f, 0, window, sizeof window);
  EXPECT_TRUE(source.done);
  EXPECT_EQ(gif_source_fill(&source, 4), 4);
  EXPECT_EQ(gif_no_more_input(nullptr, window, 4), 0);
}

TEST(GifDecode, OutOfMemoryEndsTheDecodeWithError21) {
  // Encoded before the sweep, so the repeated runs cover only the decoding. A chunk of 0 below
  // selects decoding straight from memory, 64 decoding through a source callback.
  const Bytes gif = gif_test::encode(gif_test::random_image(300, 2, 16, 9));
  for (size_t chunk : {size_t{0}, size_t{64}}) {
    mem_sweep(
        false,
        [&] {
          const Decoded d = chunk == 0 ? decode(gif) : gif_test::decode_fed(gif, chunk);
          // Memory can run out before or after the image begins; the end operation must be called
          // in the second case only.
          EXPECT_EQ(d.end_calls, d.begun ? 1 : 0);
          // Only a complete image counts as success; 0 and 2 both count as failure here.
          return d.result == 1 ? 1 : 0;
        },
        expect_out_of_memory);
  }
  // The error left by the failed runs is global and would otherwise reach later tests.
  pending_error = PendingError{};
}

}  // namespace
