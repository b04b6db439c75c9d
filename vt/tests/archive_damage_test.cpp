// Damaged archives: mutated and cut round-trip outputs of graphs of every
// kind are read as a root object; each read ends with a good graph or a
// failure and a null root, never harm (the sanitizers watch).
// VORLA_FUZZ_SECONDS runs the loop longer; VORLA_FUZZ_ROUNDS sets its
// rounds (1500 by default).
#include <chrono>
#include <cstdlib>
#include <random>

#include "testsupport/fuzz_rounds.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/tests/graph_fixture.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

bool goes_on(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

// Flips, overwrites with small numbers, drops, repeats or cuts bytes.
Bytes mutate(std::mt19937 &rng, Bytes b) {
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const int edits = 1 + static_cast<int>(below(4));
  for (int e = 0; e < edits && !b.empty(); e++) {
    const size_t at = below(b.size());
    switch (below(6)) {
      case 0:
        b[at] ^= static_cast<uint8_t>(1u << below(8));
        break;
      case 1:
        b[at] = static_cast<uint8_t>(below(4) == 0 ? 0xff : below(16));
        break;
      case 2:
        b.erase(b.begin() + static_cast<long>(at),
                b.begin() + static_cast<long>(std::min(b.size(), at + 1 + below(8))));
        break;
      case 3: {
        const size_t from = below(b.size());
        const size_t n = 1 + below(std::min<size_t>(16, b.size() - from));
        const Bytes piece(b.begin() + static_cast<long>(from),
                          b.begin() + static_cast<long>(from + n));
        b.insert(b.begin() + static_cast<long>(at), piece.begin(), piece.end());
        break;
      }
      case 4:
        b.resize(at);
        break;
      default:
        b[at] = static_cast<uint8_t>(rng());
        break;
    }
  }
  return b;
}

TEST_F(VtTest, DamagedArchivesFailCleanly) {
  std::vector<Bytes> seeds;
  for (int filler : {0, 3, 400}) {
    VtList *graph = vt_test::every_kind_graph(filler, 30);
    seeds.push_back(store(graph));
    vt_test::release_graph(graph);
  }
  // An axis with a fixed scale, a title and a scale label: whatever its
  // damaged bytes say, the counts it reads stay in their ranges.
  VtAxis axis;
  axis.Reset();
  axis.SetFixedScale(-1);
  axis.SetMajorDivisions(12);
  auto *label = vt_new<VtAxisScaleBlock>();
  axis.SetScaleLabel(1, label);
  label->Release();
  seeds.push_back(store(&axis));
  std::mt19937 rng(77);
  const int rounds = fuzz_rounds(1500);
  const auto start = std::chrono::steady_clock::now();
  int good = 0;
  for (int round = 0; goes_on(round, rounds, start); round++) {
    const Bytes input = mutate(rng, seeds[static_cast<size_t>(round) % seeds.size()]);
    int status = -1;
    VtObject *root =
        load(input, &VtObject::classInfo, &status, 512 + static_cast<int>(rng() % 4096));
    if (root != nullptr) {
      EXPECT_EQ(status, 0);
      good++;
      if (root->IsKindOf(&VtAxis::classInfo)) {
        const auto *read = static_cast<const VtAxis *>(root);
        EXPECT_GE(read->GetUserMajorDivisions(), 1);
        EXPECT_LE(read->GetUserMajorDivisions(), VtAxis::kMaxDivisions);
        EXPECT_GE(read->GetMajorUnitCount(), 1);
        EXPECT_GE(read->GetLabelInterval(), 1);
        EXPECT_GE(read->GetLogBase(), 2);
      }
      // What was read stores again.
      int stored = -1;
      store(root, &stored);
      EXPECT_EQ(stored, 0);
    } else {
      EXPECT_TRUE(status != 0 || (input.size() >= 4 && input[0] == 0xff)) << round;
    }
    vt_test::release_graph(root);
  }
  EXPECT_GT(good, 0);
}

}  // namespace
