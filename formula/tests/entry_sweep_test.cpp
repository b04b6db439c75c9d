// Entering cells while memory runs out: every failure is error 21 with the
// cells as they were (or, for a range, as far as it was filled), nothing
// leaked, and the dependencies still right for the next recalculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tests/recalc_fixture.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/entry_line.h"
#include "sheet/range_walk.h"

namespace {

constexpr int kRows = 5;
constexpr int kColumns = 6;

class EntrySweepTest : public RecalcTest {
 protected:
  // The edit text and number of every cell of A1:F5.
  std::vector<std::string> snapshot() {
    std::vector<std::string> cells;
    for (int r = 0; r < kRows; r++) {
      for (int c = 0; c < kColumns; c++) {
        LenString text[EDIT_TEXT_BUFFER];
        cell_edit_text(doc_, 0, r, c, text);
        double value = 0;
        cell_number_value(doc_, 0, r, c, &value);
        cells.push_back(std::string(reinterpret_cast<const char *>(text + 1)) + " | " +
                        std::to_string(value));
      }
    }
    return cells;
  }

  // Enters `typed` into the range `first`..`last` (cells as typed).
  int enter_range(const char *first, const char *last, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{at(doc_, 0, first), nullptr, nullptr, nullptr};
    const RangeRef end = at(doc_, 0, last);
    request.range.last_row = end.last_row;
    request.range.last_column = end.last_column;
    if (typed[0] == '=') {
      request.formula = typed.c_str();
    } else {
      request.text = to_pstr(typed, buf);
    }
    const int result = enter_cell(&request);
    entry_release_held(nullptr);
    return result;
  }

  // Puts the cells of the range back to the edit texts of `cells`.
  void put_back(const char *first, const char *last, const std::vector<std::string> &cells) {
    const RangeRef a = at(doc_, 0, first), b = at(doc_, 0, last);
    for (int r = a.first_row; r <= b.first_row; r++) {
      for (int c = a.first_column; c <= b.first_column; c++) {
        const std::string &cell = cells[static_cast<size_t>(r * kColumns + c)];
        const std::string text = text_of(cell);
        if (text.empty()) {
          cell_clear(doc_, 0, r, c);
        } else {
          const std::string name =
              std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
          ASSERT_EQ(enter(name.c_str(), text), 1) << text;
        }
      }
    }
  }

  // Sweeps one entry; the entry is in place afterwards. The allocations it
  // made. A failed entry leaves the cells as they were, but a range entry
  // may fail while spreading its first cell: each cell of the range is
  // then as it was, empty or entered (its value not yet recalculated). A
  // run that got through all the same leaves the whole entry.
  long sweep(const char *first, const char *last, const std::string &typed, bool persistent) {
    const std::vector<std::string> before = snapshot();
    std::vector<std::pair<int, std::vector<std::string>>> failed;
    const long runs = mem_sweep(
        persistent, [&] { return enter_range(first, last, typed); },
        [&](int result) {
          expect_out_of_memory(result);
          failed.push_back({result, snapshot()});
          put_back(first, last, before);
        });
    const std::vector<std::string> after = snapshot();
    const RangeRef a = at(doc_, 0, first), b = at(doc_, 0, last);
    const bool many = a.first_row != b.first_row || a.first_column != b.first_column;
    for (const auto &[result, cells] : failed) {
      if (result != 0 || !many) {
        EXPECT_EQ(cells, result != 0 ? after : before);
        continue;
      }
      for (size_t i = 0; i < cells.size(); i++) {
        const int r = static_cast<int>(i) / kColumns, c = static_cast<int>(i) % kColumns;
        const bool inside =
            r >= a.first_row && r <= b.first_row && c >= a.first_column && c <= b.first_column;
        if (!inside) {
          EXPECT_EQ(cells[i], before[i]);
          continue;
        }
        const std::string t = text_of(cells[i]);
        EXPECT_TRUE(t == text_of(before[i]) || t == text_of(after[i]) || t.empty()) << i << t;
      }
    }
    return runs;
  }
  static std::string text_of(const std::string &cell) { return cell.substr(0, cell.find(" | ")); }
};

TEST_F(EntrySweepTest, EveryFailureLeavesTheCellsAsTheyWere) {
  struct Case {
    const char *first;
    const char *last;
    const char *typed;
    bool persistent;
  } cases[] = {
      {"A1", "A1", "2", false},
      {"A2", "A2", "3", true},
      {"B1", "B1", "a text too long to be kept in the cell's own slot", false},
      {"C1", "C1", "=A1*2+sum(A1..A3)", false},
      {"C2", "C2", "=C1+B1&\"x\"", true},
      {"C1", "C1", "=A1*3", false},
      {"D1", "E3", "=A1+1", false},
      {"F1", "F4", "=sum($A$1..A2)", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_GT(sweep(c.first, c.last, c.typed, c.persistent), 0);
    if (HasFailure()) return;
  }
  // The dependencies the failed entries touched (or left for the next run
  // to rebuild) lead to every user.
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(number("C1"), 15);
  EXPECT_EQ(number("D1"), 6);
  EXPECT_EQ(number("E3"), 1);
  EXPECT_EQ(number("D2"), 4);
  EXPECT_EQ(number("F1"), 8);
  EXPECT_EQ(number("F4"), 8);
}

}  // namespace
