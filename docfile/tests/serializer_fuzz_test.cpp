// rec_read_struct over random and mutated bytes, every template and
// version: it fails or succeeds, never reads beyond the window, never
// leaks (the sanitizers watch). VORLA_FUZZ_SECONDS runs it longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "docfile/object_bindings.h"
#include "docfile/serial_variant.h"
#include "docfile/tests/serializer_fixture.h"
#include "docfile/tests/serializer_layout.h"
#include "objects/control.h"
#include "objects/control_head.h"
#include "objects/object_list.h"
#include "sheet/draw_object.h"

namespace {

using serial_test::Bytes;
using serial_test::free_field;
using serial_test::Layout;
using serial_test::MemoryMedium;
using serial_test::P;

bool fuzz_goes_on(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

struct Case {
  Layout layout;
  Bytes valid[11];  // by version; empty where a layout cannot hold the template
};

// A structure whose texts and names hold characters, written by version.
Bytes valid_bytes(const Layout &layout, uint16_t version) {
  std::vector<uint64_t> block(layout.binding.stride / 8 + 1);
  auto *base = reinterpret_cast<uint8_t *>(block.data());
  P text("some text");
  for (size_t k = 0; k < layout.slots.size(); k++) {
    uint8_t *field = base + layout.slots[k].offset;
    if (layout.codes[k] == REC_TEXT) *reinterpret_cast<LenString **>(field) = text;
    if (layout.codes[k] == REC_FONT) reinterpret_cast<FontSpec *>(field)->name = text;
  }
  MemoryMedium medium;
  if (!rec_write_struct(0, base, &layout.binding, 1, 0, version)) return {};
  return medium.written();
}

// Random bytes of random length, or a mutation of `seed`.
Bytes fuzz_input(std::mt19937 &rng, const Bytes &seed, bool random) {
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  Bytes input = seed;
  if (input.empty() || random) {
    input.resize(below(400));
    for (uint8_t &b : input) b = static_cast<uint8_t>(rng());
    return input;
  }
  for (int e = 0, edits = 1 + static_cast<int>(below(4)); e < edits && !input.empty(); e++) {
    switch (below(3)) {
      case 0:
        input[below(input.size())] = static_cast<uint8_t>(rng());
        break;
      case 1:
        input.resize(below(input.size() + 1));
        break;
      default:
        input.insert(input.begin() + static_cast<ptrdiff_t>(below(input.size() + 1)),
                     static_cast<uint8_t>(rng()));
    }
  }
  return input;
}

// A window of exactly the input's bytes.
void read_from(MemoryMedium **medium, const Bytes &input) {
  delete *medium;
  *medium = new MemoryMedium(1664, std::max<uint32_t>(1, static_cast<uint32_t>(input.size())));
  (*medium)->set_input(input);
}

// Templates of fixed codes and self-contained variant fields, through
// test layouts.
TEST(SerializerFuzz, RandomAndMutatedRecords) {
  std::vector<Case> cases;
  for (const char *const *key = rec_template_keys; *key != nullptr; key++) {
    Case c{Layout(*key), {}};
    bool any = false;
    for (uint16_t version : {1, 2, 3, 10}) {
      if (!serial_test::layout_fits(rec_template(*key), version)) continue;
      c.valid[version] = valid_bytes(c.layout, version);
      any = true;
    }
    if (any) cases.push_back(std::move(c));
  }
  std::mt19937 rng(20261213);  // fixed: a failure reproduces
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const uint16_t versions[] = {1, 2, 3, 10};
  const auto start = std::chrono::steady_clock::now();
  MemoryMedium *medium = nullptr;
  for (int round = 0; fuzz_goes_on(round, 20000, start); round++) {
    const Case &c = cases[below(cases.size())];
    const uint16_t version = versions[below(4)];
    if (c.valid[version].empty()) continue;  // not for a layout in this version
    read_from(&medium, fuzz_input(rng, c.valid[version], round % 3 == 0));
    const int count = 1 + static_cast<int>(below(2));
    std::vector<uint64_t> block(c.layout.binding.stride * count / 8 + 1);
    rec_read_struct(block.data(), &c.layout.binding, static_cast<int16_t>(count), version);
    for (int i = 0; i < count; i++) {
      auto *base = reinterpret_cast<uint8_t *>(block.data()) + i * c.layout.binding.stride;
      for (size_t k = 0; k < c.layout.slots.size(); k++) {
        free_field(c.layout.codes[k], base + c.layout.slots[k].offset);
      }
    }
  }
  delete medium;
}

// Objects and controls as their readers read them: any kind or type the
// bytes name.
TEST(SerializerFuzz, RandomObjectsAndControls) {
  std::mt19937 rng(1312);
  const uint16_t versions[] = {1, 2, 3, 10};
  const auto start = std::chrono::steady_clock::now();
  MemoryMedium *medium = nullptr;
  for (int round = 0; fuzz_goes_on(round, 6000, start); round++) {
    const uint16_t version = versions[rng() % 4];
    read_from(&medium, fuzz_input(rng, {}, true));
    if (round % 2 == 0) {
      DrawObject object{};
      rec_read_struct(&object, object_any_binding(), 1, version);
      object_free_parts(&object);
    } else {
      ControlRecord control{};
      rec_read_struct(&control, control_only_binding(), 1, version);
      control_free_parts(&control);
    }
  }
  delete medium;
}

// Every binding of the program agrees with its template.
TEST(SerializerFuzz, EveryBindingAgreesWithItsTemplate) {
  for (const RecBinding *const *list :
       {object_all_bindings, control_all_bindings, rvar_all_bindings}) {
    for (const RecBinding *const *b = list; *b != nullptr; b++) {
      EXPECT_EQ(rec_binding_check(*b), 1) << (*b)->key;
    }
  }
}

}  // namespace
