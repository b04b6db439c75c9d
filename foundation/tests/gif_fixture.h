// Test helpers of the GIF codec: images in memory, a decode that records
// what the decoder hands its operations, an encode into a byte vector, and
// GIF files built from a hand-written list of LZW codes.
#ifndef VORLA_FOUNDATION_TESTS_GIF_FIXTURE_H
#define VORLA_FOUNDATION_TESTS_GIF_FIXTURE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/gif_decode.h"
#include "foundation/gif_encode.h"

namespace gif_test {

using Bytes = std::vector<uint8_t>;

// An indexed image: `palette` holds red, green, blue per colour.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  Bytes palette;
  Bytes pixels;  // row by row, one index per pixel

  int32_t colours() const { return static_cast<int32_t>(palette.size() / 3); }
  // Red, green, blue per pixel: what any decoder must agree on.
  Bytes rgb() const {
    Bytes out;
    out.reserve(pixels.size() * 3);
    for (uint8_t p : pixels) {
      for (int i = 0; i < 3; i++)
        out.push_back(3u * p + i < palette.size() ? palette[3 * p + i] : 0);
    }
    return out;
  }
};

// An image of random indexes below `colours` with a random palette of
// distinct colours; `runs` makes long runs of one index.
inline Image random_image(int32_t width, int32_t height, int32_t colours, uint32_t seed,
                          bool runs = false) {
  std::mt19937 random(seed);
  Image image{width, height, {}, {}};
  for (int32_t c = 0; c < colours; c++) {
    image.palette.push_back(static_cast<uint8_t>(c));
    image.palette.push_back(static_cast<uint8_t>(random()));
    image.palette.push_back(static_cast<uint8_t>(255 - c));
  }
  image.pixels.resize(static_cast<size_t>(width) * height);
  uint8_t value = 0;
  for (uint8_t &p : image.pixels) {
    if (!runs || random() % 64 == 0) value = static_cast<uint8_t>(random() % colours);
    p = value;
  }
  return image;
}

// What one decode handed to the operations.
struct Decoded {
  int result = 0;
  bool begun = false;
  int end_calls = 0;
  int failed = -1;
  int32_t colours = 0;
  Image image;
  std::vector<int32_t> rows;  // in the order they came
  int stop_after_rows = -1;   // the row slot answers 0 from this many rows on
  bool rows_in_range = true;
};

namespace ops {
// Images above this many pixels are refused, as callers refuse them.
constexpr size_t MOST_PIXELS = size_t{1} << 24;

inline int begin(void *object, int32_t width, int32_t height, int32_t colours) {
  auto *d = static_cast<Decoded *>(object);
  if (static_cast<size_t>(width) * static_cast<size_t>(height) > MOST_PIXELS) return 0;
  d->begun = true;
  d->image.width = width;
  d->image.height = height;
  d->colours = colours;
  d->image.pixels.assign(static_cast<size_t>(width) * height, 0xee);
  return 1;
}
inline int end(void *object, int failed) {
  auto *d = static_cast<Decoded *>(object);
  d->end_calls++;
  d->failed = failed;
  return failed ? 2 : 1;
}
inline int palette(void *object, const uint8_t *entries) {
  auto *d = static_cast<Decoded *>(object);
  d->image.palette.clear();
  for (int32_t c = 0; c < d->colours; c++) {
    EXPECT_EQ(entries[4 * c + 3], 0) << "colour " << c;
    d->image.palette.insert(d->image.palette.end(), entries + 4 * c, entries + 4 * c + 3);
  }
  return 1;
}
inline int row(void *object, int32_t n, const uint8_t *pixels) {
  auto *d = static_cast<Decoded *>(object);
  if (n < 0 || n >= d->image.height) {
    d->rows_in_range = false;
    return 0;
  }
  d->rows.push_back(n);
  std::memcpy(d->image.pixels.data() + static_cast<size_t>(n) * d->image.width, pixels,
              static_cast<size_t>(d->image.width));
  return d->stop_after_rows < 0 || static_cast<int>(d->rows.size()) < d->stop_after_rows;
}
}  // namespace ops

inline const GifDecodeOps kRecordOps = {ops::begin, ops::end, ops::palette, ops::row};

// Decodes `gif` held in memory.
inline Decoded decode(const Bytes &gif, int stop_after_rows = -1) {
  Decoded d;
  d.stop_after_rows = stop_after_rows;
  d.result = gif_decode(nullptr, gif.data(), static_cast<int32_t>(gif.size()), &kRecordOps, &d);
  return d;
}

// A source callback over a byte vector that gives at most `chunk` bytes a
// call and fails (-1) once `fail_at` bytes were given.
struct Feed {
  const Bytes *bytes;
  size_t at = 0;
  size_t chunk = 1;
  size_t fail_at = SIZE_MAX;
};

inline int32_t feed(void *user, uint8_t *buffer, int32_t count) {
  auto *f = static_cast<Feed *>(user);
  if (f->at >= f->fail_at) return -1;
  const size_t n = std::min({static_cast<size_t>(count), f->chunk, f->bytes->size() - f->at});
  std::memcpy(buffer, f->bytes->data() + f->at, n);
  f->at += n;
  return static_cast<int32_t>(n);
}

// Decodes `gif` through a source callback.
inline Decoded decode_fed(const Bytes &gif, size_t chunk, size_t fail_at = SIZE_MAX) {
  Decoded d;
  Feed f{&gif, 0, chunk, fail_at};
  d.result = gif_decode(feed, &f, static_cast<int32_t>(gif.size()), &kRecordOps, &d);
  return d;
}

// An encode of an Image: the chunks handed to the output callback.
struct Encoding {
  const Image *image;
  std::vector<Bytes> chunks;
  int32_t rows_refused_from = -1;  // the row slot answers 0 from this row on
  int output_result = 1;           // what the output callback answers
  int outputs_until_failure = -1;  // the output fails from this many calls on

  Bytes bytes() const {
    Bytes all;
    for (const Bytes &chunk : chunks) all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
  }
};

namespace encode_ops {
inline int info(void *object, int32_t *width, int32_t *height, int32_t *colours) {
  const Image *image = static_cast<Encoding *>(object)->image;
  *width = image->width;
  *height = image->height;
  *colours = image->colours();
  return 1;
}
inline int palette(void *object, uint8_t *entries) {
  const Image *image = static_cast<Encoding *>(object)->image;
  for (int32_t c = 0; c < image->colours(); c++) {
    std::memcpy(entries + 4 * c, image->palette.data() + 3 * c, 3);
  }
  return 1;
}
inline int row(void *object, int32_t n, uint8_t *pixels) {
  auto *e = static_cast<Encoding *>(object);
  if (e->rows_refused_from >= 0 && n >= e->rows_refused_from) return 0;
  std::memcpy(pixels, e->image->pixels.data() + static_cast<size_t>(n) * e->image->width,
              static_cast<size_t>(e->image->width));
  return 1;
}
inline int output(void *object, const uint8_t *bytes, int32_t length) {
  auto *e = static_cast<Encoding *>(object);
  if (e->outputs_until_failure >= 0 &&
      static_cast<int>(e->chunks.size()) >= e->outputs_until_failure) {
    return 0;
  }
  e->chunks.emplace_back(bytes, bytes + length);
  return e->output_result;
}
}  // namespace encode_ops

inline const GifEncodeOps kImageOps = {encode_ops::info, encode_ops::palette, encode_ops::row};

// Encodes `image`; the result of write_gif lands in `*result`.
inline Bytes encode(const Image &image, int *result = nullptr) {
  Encoding e{&image, {}};
  const int r = write_gif(&e, &kImageOps, encode_ops::output);
  if (result != nullptr) *result = r;
  return e.bytes();
}

// A GIF made by hand: its header, one colour table (global or local) and
// one image whose code stream is the listed codes, each at its own width.
struct Code {
  int32_t value;
  int width;
};

struct Handmade {
  int32_t width = 1;
  int32_t height = 1;
  Bytes table = {0, 0, 0, 255, 255, 255};  // red, green, blue per colour
  bool local_table = false;
  bool interlaced = false;
  uint8_t background = 0;
  uint8_t aspect = 0;
  uint8_t min_size = 2;
  std::vector<Code> codes;
  bool terminated = true;  // a zero-length sub-block and the trailer follow

  // The table-size field of `table`.
  uint8_t size_field() const {
    uint8_t field = 0;
    while ((2u << field) * 3 < table.size()) field++;
    return field;
  }

  Bytes bytes() const {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&out](int32_t v) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put_table = [&] {
      out.insert(out.end(), table.begin(), table.end());
      out.resize(out.size() + (2u << size_field()) * 3 - table.size(), 0);
    };
    u16(width);
    u16(height);
    out.push_back(static_cast<uint8_t>(local_table ? 0 : 0x80 | size_field()));
    out.push_back(background);
    out.push_back(aspect);
    if (!local_table) put_table();
    out.push_back(',');
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    out.push_back(
        static_cast<uint8_t>((local_table ? 0x80 | size_field() : 0) | (interlaced ? 0x40 : 0)));
    if (local_table) put_table();
    out.push_back(min_size);
    Bytes data;
    uint32_t bits = 0;
    int count = 0;
    for (const Code &code : codes) {
      bits |= static_cast<uint32_t>(code.value) << count;
      for (count += code.width; count >= 8; count -= 8, bits >>= 8) data.push_back(bits & 0xff);
    }
    if (count > 0) data.push_back(bits & 0xff);
    for (size_t at = 0; at < data.size(); at += 255) {
      const size_t n = std::min<size_t>(255, data.size() - at);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), data.begin() + at, data.begin() + at + n);
    }
    if (terminated) {
      out.push_back(0);
      out.push_back(';');
    }
    return out;
  }
};

// Codes that give `pixels` as literals, a clear code often enough that the
// code width never grows; with `end` the end code follows.
inline std::vector<Code> literal_codes(const Bytes &pixels, int min_size, bool end = true) {
  const int32_t clear = 1 << min_size;
  const int width = min_size + 1;
  std::vector<Code> codes;
  int since_clear = 0;
  for (uint8_t p : pixels) {
    if (codes.empty() || since_clear == clear - 2) {
      codes.push_back({clear, width});
      since_clear = 0;
    }
    codes.push_back({p, width});
    since_clear++;
  }
  if (end) codes.push_back({clear + 1, width});
  return codes;
}

}  // namespace gif_test

#endif
