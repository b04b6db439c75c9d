// Images: decoding a 4,000 x 3,000 Sun raster file and drawing it scaled
// into 800 x 600 on a private X server, beside ImageMagick resizing the
// same file (`convert IN.ras -resize 800x600! OUT.ppm`, run as a
// subprocess and timed whole, start-up included).
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/img_decode.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_image.h"
#include "testsupport/xvfb_fixture.h"

namespace {

constexpr uint32_t SRC_W = 4000, SRC_H = 3000, DST_W = 800, DST_H = 600;

void put_be32(std::vector<uint8_t> *b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b->push_back(uint8_t(v >> shift));
}

// A depth-8 file with a 256-entry map: bands of colour, runs of 16 equal
// bytes (so the byte-encoded form has runs to expand).
std::vector<uint8_t> make_raster(bool encoded) {
  std::vector<uint8_t> rows;
  rows.reserve(size_t{SRC_W} * SRC_H);
  for (uint32_t y = 0; y < SRC_H; y++) {
    for (uint32_t x = 0; x < SRC_W; x++) rows.push_back(uint8_t((x / 16 + y / 16) & 0xff));
  }
  std::vector<uint8_t> data;
  if (encoded) {
    for (size_t i = 0; i < rows.size();) {
      size_t n = 1;
      while (i + n < rows.size() && rows[i + n] == rows[i] && n < 256) n++;
      if (n >= 3 || rows[i] == 0x80) {
        data.insert(data.end(), {0x80, uint8_t(n - 1), rows[i]});
      } else {
        data.insert(data.end(), n, rows[i]);
      }
      i += n;
    }
  } else {
    data = rows;
  }
  std::vector<uint8_t> file;
  for (uint32_t v :
       {0x59a66a95u, SRC_W, SRC_H, 8u, uint32_t(data.size()), encoded ? 2u : 1u, 1u, 768u}) {
    put_be32(&file, v);
  }
  for (int channel = 0; channel < 3; channel++) {
    for (int i = 0; i < 256; i++) file.push_back(uint8_t(i * (channel + 3)));
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

const std::vector<uint8_t> &raster(bool encoded) {
  static const std::vector<uint8_t> plain = make_raster(false);
  static const std::vector<uint8_t> runs = make_raster(true);
  return encoded ? runs : plain;
}

// Through img_decode_memory (the other formats are asked first) with
// range(1) 0, the Sun raster decoder alone with 1.
void BM_SunRasterDecode(benchmark::State &state) {
  const std::vector<uint8_t> &file = raster(state.range(0) != 0);
  for (auto _ : state) {
    PictRecord picture{};
    const int ok = state.range(1) != 0
                       ? img_decode_sunraster(&picture, file.data(), int32_t(file.size()))
                       : img_decode_memory(&picture, file.data(), int32_t(file.size())) == IMG_OK;
    if (!ok) {
      state.SkipWithError("not decoded");
      break;
    }
    pict_free(&picture);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_SunRasterDecode)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Decoding and drawing stretched into 800 x 600 (the server has drawn
// when XSync returns).
void BM_SunRasterDecodeAndDrawScaled(benchmark::State &state) {
  if (!test_device_start(XVFB_TRUECOLOR)) {
    state.SkipWithError("no X server");
    return;
  }
  Pixmap pixmap = XCreatePixmap(xdisplay.display, xdisplay.root, DST_W, DST_H, xdisplay.depth);
  Port port{};
  port.drawable = pixmap;
  port.clip_region = xl_rect_region(DST_W, DST_H);
  current_port = &port;
  const std::vector<uint8_t> &file = raster(false);
  for (auto _ : state) {
    PictRecord picture{};
    img_decode_memory(&picture, file.data(), int32_t(file.size()));
    picture.flags = 0;  // stretched into the rectangle
    if (!xdev_draw_picture(&picture, nullptr, 0, 0, DST_H - 1, DST_W - 1)) {
      state.SkipWithError("not drawn");
      break;
    }
    XSync(xdisplay.display, False);
    pict_free(&picture);
  }
  current_port = nullptr;
  xl_destroy_region(port.clip_region);
  XFreePixmap(xdisplay.display, pixmap);
}
BENCHMARK(BM_SunRasterDecodeAndDrawScaled)->Unit(benchmark::kMillisecond);

// ImageMagick on the same file, for comparison.
void BM_ImageMagickResize(benchmark::State &state) {
  const std::string in = "/tmp/vorla_bench_image.ras";
  const std::string out = "/tmp/vorla_bench_image.ppm";
  const std::vector<uint8_t> &file = raster(false);
  std::FILE *f = std::fopen(in.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  const std::string command = "convert " + in + " -resize 800x600! " + out + " 2>/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("convert failed or is missing");
      break;
    }
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}
BENCHMARK(BM_ImageMagickResize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
