// Documents of versions 1 and 3 whose charts hold hostile values, read by
// the document reader: label rectangles and axis lengths at the ends of
// the int range, an old record naming tens of thousands of series or a
// negative first column. Each reads, and each of its charts is drawn; the
// sanitizers judge. The charts stored as version 3 and read again keep no
// range the reader refused. The files and what each holds:
// tests/data/hostile/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "docfile/docio.h"
#include "docfile/tests/native_reader_fixture.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_list_free.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/lib/data_grid.h"
#include "vt/tests/render_log.h"

namespace {

using native_test::Bytes;

struct HostileFile {
  const char *name;
  int version;
};

class HostileChartFiles : public native_test::NativeReaderTest,
                          public ::testing::WithParamInterface<HostileFile> {
 protected:
  void SetUp() override {
    NativeReaderTest::SetUp();
    chart_glue_init();
  }
  // Draws every chart of the document's current sheet; the number drawn.
  int draw_charts() const {
    vt_test::RenderLog log;
    VtRenderDriver render(&VtNullTextDriver::Instance, &log);
    VtDisplayDriver display;
    const VtRect2i target(VtPoint2i(0, 0), VtPoint2i(640, 480));
    int drawn = 0;
    for (DrawObject *o = doc->sheets[0].objects; o != nullptr; o = o->next) {
      VtChart *chart = chart_glue_chart(o);
      if (chart == nullptr) continue;
      chart->DrawWith(&render, &display, target);
      log.calls.clear();
      drawn++;
    }
    return drawn;
  }
  // The least first row and column of any chart's source range (-1 for a
  // chart without one).
  int least_corner() const {
    int least = 0;
    for (DrawObject *o = doc->sheets[0].objects; o != nullptr; o = o->next) {
      VtChart *chart = chart_glue_chart(o);
      if (chart == nullptr || chart->GetDataGrid() == nullptr) continue;
      GridRangeRecord source{};
      chart->GetDataGrid()->GetSourceRangeRecord(&source);
      least =
          std::min({least, static_cast<int>(source.firstRow), static_cast<int>(source.firstCol)});
    }
    return least;
  }
};

TEST_P(HostileChartFiles, ReadDrawStoreAndReadAgain) {
  const HostileFile &file = GetParam();
  const Bytes bytes = read_all(std::string(VORLA_TEST_DATA_DIR) + "/hostile/" + file.name);
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(read_bytes(bytes, nullptr, file.version), 1) << pending_error.pending_code;
  EXPECT_GT(draw_charts(), 0);
  EXPECT_GE(least_corner(), -1) << "a negative corner names no cells";
  int ok = 0;
  const Bytes objects = write_objects(doc->sheets[0].objects, NATIVE_V3, &ok);
  ASSERT_EQ(ok, 1);
  objects_free_list(&doc->sheets[0].objects);
  ASSERT_EQ(read(native_test::FileBuilder(NATIVE_V3).raw(objects).end()), 1);
  EXPECT_GE(least_corner(), -1);
  draw_charts();
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileChartFiles,
    ::testing::Values(HostileFile{"chartdoc-v3-label-position-overflow.vpd", NATIVE_V3},
                      HostileFile{"chartdoc-v1-axis-title-overflow.vpd", NATIVE_V1},
                      HostileFile{"chartdoc-v1-negative-column-17667-series.vpd", NATIVE_V1},
                      HostileFile{"chartdoc-v1-25199-series.vpd", NATIVE_V1},
                      HostileFile{"chartdoc-sweep-t1-v3.vpd", NATIVE_V3}));

}  // namespace
