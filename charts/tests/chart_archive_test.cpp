// A chart object's chart in a native document: stored by the writer's
// object records through the chart library's archive and read back by the
// reader, across the writer's hand-overs and the reader's refills
// wherever they fall. The graphs ride along in the chart's auxiliary
// list.
#include <gtest/gtest.h>

#include <string>

#include "charts/chart_convert.h"
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "docfile/native_writer.h"
#include "docfile/tests/native_reader_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/object_list.h"
#include "sheet/cell_entry.h"
#include "sheet/draw_object.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_text.h"
#include "vt/graphics/font.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"
#include "vt/tests/graph_fixture.h"
#include "vt/tests/vt_fixture.h"

namespace {

using native_test::Bytes;
using native_test::FileBuilder;
using native_test::NativeReaderTest;

// A chart object whose chart holds `graph` (taking the creator's count)
// in its auxiliary list, and `grid` (or an empty one) as its data grid.
DrawObject *chart_object(VtObject *graph, VtDataGrid *grid = nullptr) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  object->type = OBJECT_CHART;
  object->id = 1;
  object->last_row = 4;
  object->last_column = 3;
  auto *chart = vt_new<VtChart>();
  // Made as a chart object's chart is, attached to a grid.
  VtDataGrid *attached = grid != nullptr ? grid : vt_new<VtDataGrid>();
  EXPECT_EQ(chart->AttachDataGrid(attached), VT_OK);
  if (grid == nullptr) attached->Release();
  if (graph != nullptr) vt_test::give(chart->GetAuxiliaryObjects(), graph);
  object->data = chart;
  return object;
}

VtChart *chart_of(const DrawObject *object) { return static_cast<VtChart *>(object->data); }

// The graph the chart read back holds.
VtObject *graph_of(const DrawObject *object) {
  VtList *auxiliary = chart_of(object)->GetAuxiliaryObjects();
  return auxiliary->GetCount() > 0 ? auxiliary->GetAtIndex(0) : nullptr;
}

class ChartArchive : public NativeReaderTest {
 protected:
  void SetUp() override {
    NativeReaderTest::SetUp();
    chart_glue_init();
  }

  Bytes write_list(DrawObject *list, int *ok) { return write_objects(list, NATIVE_V10, ok); }

  // Writes the list, frees it and reads the bytes back into the document:
  // whether both went well.
  bool write_and_read_back(DrawObject *written) {
    int ok = 0;
    const Bytes bytes = write_list(written, &ok);
    objects_free_list(&written);
    return ok == 1 && read(FileBuilder().raw(bytes).end()) == 1;
  }
};

TEST_F(ChartArchive, AGraphOfEveryKindRoundTripsThroughADocument) {
  // The lead text moves the archive's bytes over the writer's and the
  // reader's limits; the graph is larger than either buffer.
  for (int filler : {0, 1, 2, 3, 190, 381, 382, 383, 384, 1000}) {
    SCOPED_TRACE(filler);
    VtList *graph = vt_test::every_kind_graph(filler, 1500);
    graph->AddRef();
    DrawObject *written = chart_object(graph);
    int ok = 0;
    const Bytes bytes = write_list(written, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_GT(bytes.size(), size_t{DOCSAVE_BUFFER_SIZE});
    objects_free_list(&written);

    ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1);
    DrawObject *back = doc->sheets[0].objects;
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->type, OBJECT_CHART);
    ASSERT_NE(back->data, nullptr);
    EXPECT_EQ(chart_of(back)->GetHostObject(), back);
    ASSERT_NE(graph_of(back), nullptr);
    EXPECT_TRUE(graph_of(back)->IsEqual(graph));

    // The string shared by the array, the map and both lists is one object.
    auto *root = static_cast<VtList *>(graph_of(back));
    auto *numbers = static_cast<VtArray *>(root->GetAtIndex(1));
    auto *nested = static_cast<VtList *>(root->GetAtIndex(8));
    EXPECT_EQ(numbers->GetAt(1501), nested->GetAtIndex(1));
    // Storing what was read gives the same bytes.
    EXPECT_EQ(write_list(back, &ok), bytes);
    graph->Release();
    objects_free_list(&doc->sheets[0].objects);
  }
}

// A chart's data grid comes back with its layout, its ranges listening
// on the cells of the document read into.
TEST_F(ChartArchive, ADataGridReadBackListensOnTheDocument) {
  auto *grid = vt_new<VtDataGrid>();
  grid->SetSourceRange({1, 4, 1, 3, doc->current_sheet}, doc);
  DrawObject *written = chart_object(nullptr, grid);
  grid->SetOrientation(VT_GRID_COLUMNS);
  ASSERT_TRUE(write_and_read_back(written));
  DrawObject *back = doc->sheets[0].objects;
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->data, nullptr);
  VtDataGrid *read_back = chart_of(back)->GetDataGrid();
  ASSERT_NE(read_back, nullptr);
  EXPECT_EQ(read_back->Compare(grid), 0);
  EXPECT_EQ(read_back->GetOrientation(), VT_GRID_COLUMNS);
  ASSERT_EQ(read_back->GetSeriesCount(), 3);
  EXPECT_GE(read_back->GetSeriesRangeAt(2)->GetListener(), 0);
  EXPECT_EQ(read_back->GetDocument(), doc);
  grid->Release();
  objects_free_list(&doc->sheets[0].objects);
}

// A document read from its file shows its charts wherever the current
// sheet's objects are looked for: in the sheet's record and in the
// document's list that lookups of the chart, its visibility and the HTML
// export walk.
TEST_F(ChartArchive, AReadChartIsInTheCurrentSheetsObjects) {
  ASSERT_TRUE(write_and_read_back(chart_object(nullptr)));
  DrawObject *back = doc->sheets[0].objects;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->type, OBJECT_CHART);
  EXPECT_EQ(doc->objects, back);
  objects_free_list(&doc->sheets[0].objects);
}

// Texts linked to cells come back linked to them, so that they follow
// later edits. A literal put over a linked title keeps its own text.
TEST_F(ChartArchive, TextsReadBackFollowTheirCells) {
  const int16_t sheet = doc->current_sheet;
  const auto type = [&](int16_t column, const char *text) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{};
    request.range = RangeRef{0, 0, column, column, doc, sheet, sheet};
    request.text = to_pstr(text, buf);
    ASSERT_EQ(enter_cell(&request), 1) << text;
    entry_release_held(nullptr);
  };
  type(0, "Sales");
  type(1, "Note");
  type(2, "Units");
  auto *grid = vt_new<VtDataGrid>();
  grid->SetSourceRange({1, 4, 1, 3, sheet}, doc);
  DrawObject *written = chart_object(nullptr, grid);
  VtChart *chart = chart_of(written);
  const auto cell = [sheet](int16_t column) {
    return GridRangeRecord{0, 0, column, column, sheet};
  };
  grid->SetTitleRange(cell(0));
  chart->GetTitle()->SetTextLink(grid, grid->GetTitleRange());
  grid->SetFootnoteRange(cell(1));
  chart->GetFootnote()->SetTextLink(grid, grid->GetFootnoteRange());
  VtRef<VtString> own;
  own.Adopt(vt_new<VtString>());
  own->AppendText("Own words");
  chart->GetFootnote()->SetText(own.Get());
  grid->SetAxisTitleRange(3, cell(2));
  ASSERT_NE(chart->GetPlot(), nullptr);
  chart->GetPlot()->GetAxis(3)->SetTitleLink(grid);
  int ok = 0;
  const Bytes bytes = write_list(written, &ok);
  ASSERT_EQ(ok, 1);
  objects_free_list(&written);
  grid->Release();

  ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1);
  ASSERT_NE(doc->sheets[0].objects, nullptr);
  VtChart *back = chart_of(doc->sheets[0].objects);
  VtDataGrid *cells = back->GetDataGrid();
  ASSERT_NE(cells, nullptr);
  // Linked again to the grid's ranges, which listen on the cells.
  EXPECT_EQ(back->GetTitle()->GetTextLink(), cells->GetTitleRange());
  EXPECT_GE(cells->GetTitleRange()->GetListener(), 0);
  EXPECT_EQ(back->GetPlot()->GetAxis(3)->GetTitle().GetTextLink(), cells->GetAxisTitleRange(3));
  EXPECT_GE(cells->GetAxisTitleRange(3)->GetListener(), 0);
  // The literal stays unlinked, over a range that still listens.
  EXPECT_EQ(back->GetFootnote()->GetTextLink(), nullptr);
  const VtString *footnote = back->GetFootnote()->GetText();
  ASSERT_NE(footnote, nullptr);
  EXPECT_STREQ(footnote->GetText(), "Own words");
  EXPECT_STREQ(back->GetTitle()->GetText()->GetText(), "Sales");
  objects_free_list(&doc->sheets[0].objects);
}

// An object that lost its chart stores nothing.
TEST_F(ChartArchive, AChartObjectWithoutAChartFailsTheWrite) {
  DrawObject *object = chart_object(nullptr);
  auto *chart = chart_of(object);
  chart_glue_free(&chart);
  object->data = nullptr;
  int ok = 1;
  write_list(object, &ok);
  EXPECT_EQ(ok, 0);
  objects_free_list(&object);
}

TEST_F(ChartArchive, ACutGraphFailsTheRead) {
  VtList *graph = vt_test::every_kind_graph(5, 600);
  DrawObject *written = chart_object(graph);
  int ok = 0;
  Bytes bytes = write_list(written, &ok);
  objects_free_list(&written);
  bytes.resize(bytes.size() - 40);
  EXPECT_EQ(read(FileBuilder().raw(bytes).end()), 0);
}

TEST_F(ChartArchive, FontsSharingAFaceRoundTripThroughADocument) {
  auto *fonts = vt_new<VtList>();
  auto *times = vt_new<VtFont>("Times", 10.7f, 1, VtFont::kAutomatic, VtColor(1, 2, 3, 4));
  auto *bold = vt_new<VtFont>(*times);
  bold->SetStyle(3);
  vt_test::give(fonts, times);
  vt_test::give(fonts, bold);
  vt_test::give(fonts, vt_new<VtFont>("Courier", 8.0f, 0, 0, VtColor::Blue));
  fonts->AddRef();
  DrawObject *written = chart_object(fonts);
  int ok = 0;
  const Bytes bytes = write_list(written, &ok);
  ASSERT_EQ(ok, 1);
  objects_free_list(&written);

  ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1);
  ASSERT_NE(graph_of(doc->sheets[0].objects), nullptr);
  auto *root = static_cast<VtList *>(graph_of(doc->sheets[0].objects));
  ASSERT_EQ(root->GetCount(), 3);
  auto *first = static_cast<VtFont *>(root->GetAtIndex(0));
  auto *second = static_cast<VtFont *>(root->GetAtIndex(1));
  auto *third = static_cast<VtFont *>(root->GetAtIndex(2));
  // The shared face is stored once and read back as one string.
  EXPECT_EQ(first->GetName(), second->GetName());
  EXPECT_STREQ(first->GetName()->GetText(), "Times");
  EXPECT_FLOAT_EQ(first->GetSize(), 10.7f);
  EXPECT_EQ(second->GetStyle(), 3);
  EXPECT_EQ(first->GetColor().GetFlag(), 4);
  EXPECT_STREQ(third->GetName()->GetText(), "Courier");
  EXPECT_EQ(third->GetFlags(), 0);
  EXPECT_EQ(write_list(doc->sheets[0].objects, &ok), bytes);
  fonts->Release();
  objects_free_list(&doc->sheets[0].objects);
}

}  // namespace

namespace {

using vt_test::VtTest;

// A stored chart class the library does not know yet, or a root that is
// not a chart, stops the load with "not available"; a chart loads, and
// the reader's cursor moves past the archive.
TEST_F(VtTest, TheGlueLoadsAChartOrSaysNotAvailable) {
  pending_error = PendingError{};
  // Object 0, class 0 "VtUnknown" (stored from its NUL back), schema 6.
  const Bytes unknown{0,   0,   0,   0,   0,   0,   0,   0,   10,  0, 0,
                      'n', 'w', 'o', 'n', 'k', 'n', 'U', 't', 'V', 6, 0};
  VtString text;
  text.SetText("root");
  for (const Bytes &stored : {unknown, store(&text)}) {
    medium.begin_read(stored, 1024);
    VtChart *slot = nullptr;
    EXPECT_EQ(chart_glue_load(&rec_io.in_pos, &slot, nullptr), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
    pending_error = PendingError{};
  }

  VtChart chart;
  chart.SetChartType(5);
  Bytes stored = store(&chart);
  const size_t length = stored.size();
  stored.insert(stored.end(), {0x11, 0x22});
  uint8_t *start = medium.begin_read(stored, 1024);
  VtChart *slot = nullptr;
  ASSERT_EQ(chart_glue_load(&rec_io.in_pos, &slot, nullptr), 1);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetChartType(), 5);
  EXPECT_EQ(rec_io.in_pos - start, static_cast<long>(length));
  chart_glue_free(&slot);
}

}  // namespace
