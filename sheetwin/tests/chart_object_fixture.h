// Charts as drawing objects of the test's worksheet window: a table of
// three series to chart, and a chart made of it as the object creation
// command makes one.
#ifndef VORLA_SHEETWIN_TESTS_CHART_OBJECT_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_CHART_OBJECT_FIXTURE_H

#include <string>

#include "charts/chart_object.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "vt/lib/data_grid.h"

class ChartSheetTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_for_objects();
  }

  // B2:E6: series names in C2:E2, point names in B3:B6, numbers below,
  // and `corner` in B2.
  void fill_table(const std::string &corner) {
    if (!corner.empty()) enter("B2", corner);
    const char *names[] = {"C2", "D2", "E2"};
    for (int i = 0; i < 3; i++) enter(names[i], "S" + std::to_string(i + 1));
    for (int r = 3; r <= 6; r++) {
      enter(("B" + std::to_string(r)).c_str(), "P" + std::to_string(r));
      for (char c : {'C', 'D', 'E'})
        enter((std::string(1, c) + std::to_string(r)).c_str(), std::to_string(r * 10 + c - 'A'));
    }
  }

  // A chart of rows first..last and columns first..last (0-based), anchored
  // over rows 8 to 20 and columns 1 to 6; the new object.
  DrawObject *create(int16_t r1, int16_t r2, int16_t c1, int16_t c2) {
    const GridRangeRecord range{r1, r2, c1, c2, doc_->current_sheet};
    const int16_t anchor[4] = {8, 20, 1, 6};
    const uint8_t fractions[4] = {1, 2, 3, 4};
    EXPECT_EQ(chart_glue_create(range, anchor, fractions), -1);
    return doc_->objects;
  }
};

#endif
