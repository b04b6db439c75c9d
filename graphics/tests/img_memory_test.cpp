// Memory running out at each allocation in turn: every decoder and the
// element reader fail cleanly, leaving the picture as it was and nothing
// allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "foundation/mem_fault.h"
#include "graphics/img_decode.h"
#include "graphics/tests/img_test_util.h"

namespace {

using namespace img_test;

// Runs `op` with the nth allocation failing for n = 1, 2, ... until it
// gets through without a failure. With `strict` each failing run must
// give 0; decoding may instead go on to a later decoder that succeeds.
void sweep(const std::function<int()> &op, bool strict) {
  for (long n = 1; n < 1000; n++) {
    mem_fault_arm(n, false);
    const int ok = op();
    if (mem_fault_disarm() == 0) {
      EXPECT_EQ(ok, 1) << "no failure reached at " << n;
      return;
    }
    if (strict) {
      EXPECT_EQ(ok, 0) << "allocation " << n;
    }
  }
  ADD_FAILURE() << "the sweep did not end";
}

TEST(ImgMemory, DecodersFailCleanly) {
  for (const char *name : {"colour8.ras", "colour8_rle.ras", "mono1.ras", "preview.eps",
                           "plain.eps", "mono16x2.xbm", "colour7x3.xpm"}) {
    SCOPED_TRACE(name);
    const Bytes file = fixture(name);
    sweep(
        [&] {
          Picture p;
          const int status = img_decode_memory(&p.record, file.data(), int32_t(file.size()));
          EXPECT_EQ(p.first() != nullptr, status == IMG_OK);
          return status == IMG_OK ? 1 : 0;
        },
        false);
  }
}

Bytes input;
size_t input_at = 0;

int read_input(uint8_t *destination, int32_t count) {
  if (count < 0 || input.size() - input_at < size_t(count)) return 0;
  std::memcpy(destination, input.data() + input_at, size_t(count));
  input_at += size_t(count);
  return 1;
}

TEST(ImgMemory, ElementReaderFailsCleanly) {
  const struct {
    int16_t kind;
    Bytes bytes;
  } cases[] = {
      {PICT_KIND_BITMAP, {2, 0, 2, 0, 1, 0, 255, 255, 255, 0, 0, 0, 0, 0, 1, 0}},
      {PICT_KIND_EPS_PREVIEW, fixture("preview.eps")},
      {5, {1, 2, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    sweep(
        [&] {
          input = c.bytes;
          input_at = 0;
          PictElement e{nullptr, int32_t(c.bytes.size()), c.kind, nullptr, nullptr};
          const int ok = pict_element_read(&e, read_input);
          EXPECT_EQ(e.data != nullptr, ok != 0);
          pict_element_free(&e);
          return ok;
        },
        true);
  }
}

}  // namespace
