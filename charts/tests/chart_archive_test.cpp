// A chart object's object graph in a native document: stored by the
// writer's object records through the chart library's archive and read
// back by the reader, across the writer's hand-overs and the reader's
// refills wherever they fall.
#include <gtest/gtest.h>

#include "charts/chart_record.h"
#include "docfile/native_writer.h"
#include "docfile/tests/native_reader_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/object_list.h"
#include "sheet/draw_object.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/font.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/library_startup.h"
#include "vt/tests/graph_fixture.h"
#include "vt/tests/vt_fixture.h"

namespace {

using native_test::Bytes;
using native_test::FileBuilder;
using native_test::NativeReaderTest;

DrawObject *chart_object(VtObject *root) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  object->type = OBJECT_CHART;
  object->id = 1;
  object->last_row = 4;
  object->last_column = 3;
  auto *chart = static_cast<ChartRecord *>(mem_alloc_zero(sizeof(ChartRecord)));
  chart->use_count = 1;
  chart->root = root;
  object->data = chart;
  return object;
}

class ChartArchive : public NativeReaderTest {
 protected:
  void SetUp() override {
    NativeReaderTest::SetUp();
    VtChartLibraryStartup();
  }

  // The object records of `list` as the writer stores them; 0 in `ok` when
  // writing failed.
  Bytes write_list(DrawObject *list, int *ok) {
    const std::string file = path("objects" + std::to_string(++files_));
    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, file, true));
    docsave_begin(&s);
    *ok = write_object_list(list, NATIVE_V10);
    EXPECT_EQ(docsave_end(0), 1);
    stream_close(&s);
    stream_dispose(&s);
    return read_all(file);
  }

 private:
  int files_ = 0;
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
    auto *chart = static_cast<ChartRecord *>(back->data);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->root, nullptr);
    EXPECT_TRUE(chart->root->IsEqual(graph));

    // The string shared by the array, the map and both lists is one object.
    auto *root = static_cast<VtList *>(chart->root);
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
  grid->SetOrientation(VT_GRID_COLUMNS);
  grid->AddRef();
  DrawObject *written = chart_object(grid);
  int ok = 0;
  const Bytes bytes = write_list(written, &ok);
  ASSERT_EQ(ok, 1);
  objects_free_list(&written);

  ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1);
  DrawObject *back = doc->sheets[0].objects;
  ASSERT_NE(back, nullptr);
  auto *chart = static_cast<ChartRecord *>(back->data);
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->root, nullptr);
  ASSERT_TRUE(chart->root->IsKindOf(&VtDataGrid::classInfo));
  auto *read_back = static_cast<VtDataGrid *>(chart->root);
  EXPECT_EQ(read_back->Compare(grid), 0);
  EXPECT_EQ(read_back->GetOrientation(), VT_GRID_COLUMNS);
  ASSERT_EQ(read_back->GetSeriesCount(), 3);
  EXPECT_GE(read_back->GetSeriesRangeAt(2)->GetListener(), 0);
  EXPECT_EQ(read_back->GetDocument(), doc);
  grid->Release();
  objects_free_list(&doc->sheets[0].objects);
}

TEST_F(ChartArchive, AChartWithoutAGraphIsNotAvailable) {
  DrawObject *object = chart_object(nullptr);
  int ok = 1;
  write_list(object, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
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
  auto *chart = static_cast<ChartRecord *>(doc->sheets[0].objects->data);
  ASSERT_NE(chart->root, nullptr);
  auto *root = static_cast<VtList *>(chart->root);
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

// A stored chart class the library does not know yet stops the load with
// "not available"; a known one gives a record holding the root, and the
// reader's cursor moves past the archive.
TEST_F(VtTest, TheGlueLoadsARootOrSaysNotAvailable) {
  pending_error = PendingError{};
  // Object 0, class 0 "VtUnknown" (stored from its NUL back), schema 6.
  const Bytes chart{0,   0,   0,   0,   0,   0,   0,   0,   10,  0, 0,
                    'n', 'w', 'o', 'n', 'k', 'n', 'U', 't', 'V', 6, 0};
  medium.begin_read(chart, 1024);
  ChartRecord *slot = nullptr;
  EXPECT_EQ(chart_glue_load(&rec_io.in_pos, &slot), 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
  pending_error = PendingError{};

  VtString text;
  text.SetText("root");
  Bytes stored = store(&text);
  const size_t length = stored.size();
  stored.insert(stored.end(), {0x11, 0x22});
  uint8_t *start = medium.begin_read(stored, 1024);
  ASSERT_EQ(chart_glue_load(&rec_io.in_pos, &slot), 1);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->root->IsEqual(&text));
  EXPECT_EQ(rec_io.in_pos - start, static_cast<long>(length));
  chart_record_free(&slot);
}

}  // namespace
