// Damaged input for the decoders of our own, the X pixmap library behind
// ours, and the element reader: mutated fixtures and random bytes must
// fail cleanly or decode to a consistent bitmap. VORLA_FUZZ_SECONDS runs
// each longer and prints how many inputs it ran.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "graphics/img_decode.h"
#include "graphics/tests/img_test_util.h"

namespace {

using namespace img_test;

typedef int (*Target)(const Bytes &input);

// Runs `target` over mutations of the seeds: a few thousand inputs by
// default, or for VORLA_FUZZ_SECONDS seconds.
void fuzz(const std::vector<Bytes> &seeds, Target target) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 0);
  std::mt19937 rng(14);
  int i = 0;
  for (; i < 3000 || std::chrono::steady_clock::now() < until; i++) {
    Bytes input = seeds[i % seeds.size()];
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; e++) {
      switch (rng() % 4) {
        case 0:  // a byte changed
          if (!input.empty()) input[rng() % input.size()] = uint8_t(rng());
          break;
        case 1:  // cut short
          input.resize(input.size() * (rng() % 100) / 100);
          break;
        case 2:  // a header word made extreme
          if (input.size() >= 32) {
            const uint32_t v[] = {0, 1, 0x7fffffff, 0xffffffff, 65535, 65536};
            const size_t at = 4 * (rng() % 8);
            for (int k = 0; k < 4; k++) input[at + k] = uint8_t(v[rng() % 6] >> (24 - 8 * k));
          }
          break;
        default:  // random bytes appended
          for (int k = int(rng() % 16); k > 0; k--) input.push_back(uint8_t(rng()));
          break;
      }
    }
    target(input);
  }
  if (seconds != nullptr) std::printf("%d inputs\n", i);
}

void check_consistent(const PictRecord *picture) {
  for (const PictElement *e = picture->elements; e != nullptr; e = e->next) {
    if (e->kind != PICT_KIND_BITMAP) continue;
    const auto *image = static_cast<const ImageRecord *>(e->data);
    ASSERT_TRUE(image_indexes_valid(image));
    ASSERT_EQ(e->length, image_stored_length(image));
  }
}

int decode_with(int (*decoder)(PictRecord *, const uint8_t *, int32_t), const Bytes &input) {
  Picture p;
  int ok = decoder(&p.record, input.data(), int32_t(input.size()));
  check_consistent(&p.record);
  return ok;
}

TEST(ImgFuzz, SunRaster) {
  fuzz({fixture("colour8.ras"), fixture("colour8_rle.ras"), fixture("mono1.ras"),
        fixture("mono1_rle.ras")},
       [](const Bytes &input) { return decode_with(img_decode_sunraster, input); });
}

TEST(ImgFuzz, XPixmap) {
  fuzz({fixture("colour7x3.xpm"), fixture("colour300.xpm"), fixture("comment-cut.xpm")},
       [](const Bytes &input) { return decode_with(img_decode_xpm, input); });
}

TEST(ImgFuzz, Eps) {
  fuzz({fixture("preview.eps"), fixture("plain.eps")},
       [](const Bytes &input) { return decode_with(img_decode_eps, input); });
}

Bytes element_input;
size_t element_at = 0;

int read_input(uint8_t *destination, int32_t count) {
  if (count < 0 || element_input.size() - element_at < size_t(count)) return 0;
  std::memcpy(destination, element_input.data() + element_at, size_t(count));
  element_at += size_t(count);
  return 1;
}

// The element's kind and length come first, as the document holds them.
int read_element(const Bytes &input) {
  if (input.size() < 6) return 0;
  PictElement e{};
  std::memcpy(&e.length, input.data(), 4);
  std::memcpy(&e.kind, input.data() + 4, 2);
  element_input.assign(input.begin() + 6, input.end());
  element_at = 0;
  int ok = pict_element_read(&e, read_input);
  if (ok && e.kind == PICT_KIND_BITMAP) {
    PictRecord p{&e, 0, 0, 0};
    check_consistent(&p);
  }
  pict_element_free(&e);
  return ok;
}

Bytes element_seed(int16_t kind, const Bytes &body) {
  Bytes b(6);
  int32_t length = int32_t(body.size());
  std::memcpy(b.data(), &length, 4);
  std::memcpy(b.data() + 4, &kind, 2);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

TEST(ImgFuzz, ElementReader) {
  const Bytes bitmap = {3, 0, 2, 0, 2, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 1, 2, 1};
  fuzz({element_seed(PICT_KIND_BITMAP, bitmap), element_seed(PICT_KIND_EPS, fixture("plain.eps")),
        element_seed(PICT_KIND_EPS_PREVIEW, fixture("preview.eps"))},
       read_element);
}

}  // namespace
