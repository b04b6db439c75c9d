// A rebuild registers every formula cell at once, most of them straight
// through their rows: what it leaves must be what registering the formulas
// one by one as they are entered leaves (each cell's dependents, the
// roots), and the edits after it must reach every dependent.
#include "formula/rebuild_register.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formula/tests/recalc_fixture.h"

namespace {

struct RegisterCase {
  const char *what;
  std::vector<std::pair<const char *, const char *>> cells;  // entered in this order
  std::vector<const char *> looked_at;                       // beside the cells entered
  // After the rebuild: a cell typed anew and the values that follow.
  std::pair<const char *, const char *> edit;
  std::vector<std::pair<const char *, double>> values;
};

const RegisterCase kCases[] = {
    {"cells of the own sheet",
     {{"A1", "1"},
      {"A2", "=A1+1"},
      {"A3", "=A2+A2"},  // one cell named twice counts twice
      {"B1", "=$A$1*2"},
      {"B2", "=A$1+B1"},
      {"B3", "=$A2+B2"},
      {"C1", "=2+3"}},  // no reference: a root nobody reads
     {},
     {"A1", "10"},
     {{"A2", 11}, {"A3", 22}, {"B1", 20}, {"B2", 30}, {"B3", 41}, {"C1", 5}}},
    // A formula shared down a column, each cell reading the one above.
    {"a record shared down a column",
     {{"D1", "1"}, {"D2", "=D1+1"}, {"D3", "=D2+1"}, {"D4", "=D3+1"}, {"E4", "=D4*D1"}},
     {},
     {"D1", "5"},
     {{"D4", 8}, {"E4", 40}}},
    // Formulas filled along rows: each row's run reads runs of cells,
    // made when they hold nothing yet.
    {"records shared along rows",
     {{"A1", "1"},
      {"B1", "=A1+1"},
      {"C1", "=B1+1"},
      {"D1", "=C1+1"},
      {"A2", "=A1*2"},
      {"B2", "=B1*2"},
      {"C2", "=C1*2"},
      {"A3", "=B5+A$1"},
      {"B3", "=C5+B$1"},
      {"C3", "=$A$1+C2"}},
     {"B5", "C5"},
     {"A1", "10"},
     {{"D1", 13}, {"A2", 20}, {"C2", 24}, {"A3", 10}, {"B3", 11}, {"C3", 34}}},
    // Cells named that hold nothing yet are made, and reached once typed.
    {"cells not yet made",
     {{"A1", "=F9+1"}, {"A2", "=A1+G20"}},
     {"F9", "G20"},
     {"G20", "4"},
     {{"A1", 1}, {"A2", 5}}},
    // Ranges go the general way; cells beside them the fast one.
    {"ranges beside cells",
     {{"A1", "1"},
      {"A2", "2"},
      {"A3", "=sum(A1..A2)"},
      {"B1", "=A3+A1"},
      {"C1", "=sum(H1..H12)"},
      {"C2", "=H3*2"},
      {"H3", "3"}},
     {"H1", "H12"},
     {"H3", "7"},
     {{"A3", 3}, {"B1", 4}, {"C1", 7}, {"C2", 14}}},
    // A cell read before the formula that reads it is registered.
    {"read from above and below",
     {{"A1", "=A3+1"}, {"A2", "=A1+1"}, {"A3", "1"}, {"A4", "=A2+A1"}},
     {},
     {"A3", "2"},
     {{"A1", 3}, {"A2", 4}, {"A4", 7}}},
};

// A queued root keeps its queue entry where others keep their count.
struct Registered {
  int dependents;
  bool queued;
  bool operator==(const Registered &) const = default;
};

class RebuildRegisterTest : public RecalcTest, public ::testing::WithParamInterface<RegisterCase> {
 protected:
  Registered registered(const char *cell) {
    return {queued(cell) ? 0 : dependents(cell), queued(cell)};
  }
  std::vector<Registered> registered(const RegisterCase &c) {
    std::vector<Registered> out;
    for (const auto &[cell, typed] : c.cells) out.push_back(registered(cell));
    for (const char *cell : c.looked_at) out.push_back(registered(cell));
    return out;
  }
};

TEST_P(RebuildRegisterTest, ARebuildRegistersAsEntryDidAndEditsReachTheirDependents) {
  const RegisterCase &c = GetParam();
  recalc_switches.keep_orders = 1;
  for (const auto &[cell, typed] : c.cells) ASSERT_EQ(enter(cell, typed), 1) << cell;
  run();
  const std::vector<Registered> entered = registered(c);
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  EXPECT_EQ(registered(c), entered);
  EXPECT_EQ(live(0) + live(1) + live(2) + live(3),
            static_cast<int>(std::count_if(entered.begin(), entered.end(),
                                           [](const Registered &r) { return r.queued; })));
  ASSERT_EQ(enter(c.edit.first, c.edit.second), 1);
  run();
  for (const auto &[cell, value] : c.values) EXPECT_EQ(number(cell), value) << cell;
}

INSTANTIATE_TEST_SUITE_P(Sheets, RebuildRegisterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RegisterCase> &info) {
                           std::string name;
                           for (const char *p = info.param.what; *p != '\0'; p++)
                             if (*p != ' ') name += *p;
                           return name;
                         });

}  // namespace
