// Charts of documents of versions 1, 2 and 3: a chart field laid out byte
// by byte in each version's form, read by the document reader's chart
// field into a library chart (type, titles, legend, axes, series and
// their colours), written again in the same version and read back; a
// second store of what was read gives the same bytes. Damaged fields
// fail their read, or drop only their chart, and never crash.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>

#include "charts/chart_convert.h"
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "charts/chart_record_codes.h"
#include "data/messages.h"
#include "docfile/chart_record.h"
#include "docfile/native_writer.h"
#include "docfile/serial_variant.h"
#include "docfile/tests/native_reader_fixture.h"
#include "docfile/tests/serializer_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/mem_sweep.h"
#include "objects/object_list.h"
#include "sheet/draw_object.h"
#include "testsupport/fuzz_rounds.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/chart_text.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/method_set.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"

namespace {

using serial_test::Bytes;
using serial_test::call_for;
using serial_test::MemoryMedium;

// A chart field in a version's byte form, item by item: little-endian;
// "word" items are 16 bits before version 3 and 32 bits from it.
class ChartField {
 public:
  explicit ChartField(int version) : version_(version) {}
  const Bytes &bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

  ChartField &i16(int v) {
    put(static_cast<uint16_t>(v), 2);
    return *this;
  }
  ChartField &word(int v) {
    put(static_cast<uint32_t>(v), version_ >= 3 ? 4 : 2);
    return *this;
  }
  ChartField &byte(int v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  ChartField &real(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    put(bits, 8);
    return *this;
  }
  ChartField &text(const std::string &s) {
    byte(static_cast<int>(s.size()));
    for (char c : s) byte(c);
    return *this;
  }
  // Foreground, pattern, background, flags.
  ChartField &brush(int r, int g, int b, int pattern, int r2 = 255, int g2 = 255, int b2 = 255,
                    int flags = 0) {
    return byte(r).byte(g).byte(b).byte(pattern).byte(r2).byte(g2).byte(b2).byte(flags);
  }
  // Colour, visible byte, second colour, style bits, width.
  ChartField &pen(int r, int g, int b, int width) {
    return byte(r).byte(g).byte(b).byte(width > 0).byte(255).byte(255).byte(255).byte(1).i16(width);
  }
  ChartField &backdrop() {
    return brush(0, 0, 0, 20, 255, 255, 255, 4)
        .brush(0, 0, 0, 1, 255, 255, 255, 255)
        .pen(0, 0, 0, 5)
        .word(20)
        .word(20);
  }
  // A cell range: old versions column first, the kind in the first row.
  ChartField &cells(int r1, int r2, int c1, int c2) {
    if (version_ >= 3) return i16(r1).i16(r2).i16(c1).i16(c2).i16(6);
    return i16(c1).i16(r1).i16(c2).i16(r2);
  }
  // Unset; version 3 may carry a marker kind instead of 0.
  ChartField &unset(int kind = 0) {
    if (version_ >= 3) return i16(0).i16(0).i16(0).i16(0).i16(kind);
    return i16(0).i16(-2).i16(0).i16(0);
  }
  // Version 3 only: a literal text with its font.
  ChartField &literal(const std::string &s, int size, const std::string &face) {
    i16(0).i16(0).i16(0).i16(0).i16(7).text(s).i16(0);
    return byte(10).byte(20).byte(30).i16(size).byte(1).text(face);
  }
  ChartField &block_tail(int rotation, int placement) {
    return i16(rotation).byte(2).byte(placement);
  }

 private:
  void put(uint64_t v, int n) {
    for (int i = 0; i < n; i++) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  int version_;
  Bytes bytes_;
};

// A field and where some of its items stand.
struct Field {
  Bytes bytes;
  size_t series_count_at;
  size_t chart_type_at;
  size_t title_placement_at;
  size_t horizontal_at;
  size_t box_width_at;
  size_t source_at;

  void put16(size_t at, int value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
  }
};

// The field of a 2D bar chart of A1:C4 (two series down the columns,
// named in row 1) with a title, a legend at code 0, a fixed Y scale of 0
// to 100 and two coloured series. Version 3 marks the unset series names
// 666: each series carries its own.
Field bar_chart_field(int version, int chart_type = 0) {
  constexpr int kSeries = 2;
  ChartField f(version);
  f.i16(-1);
  // Head: title (a literal in version 3, cell A6 before), footnote.
  f.backdrop();
  if (version >= 3) {
    f.literal("Sales", 14, "Times");
  } else {
    f.cells(5, 5, 0, 0);
  }
  f.block_tail(0, 4);
  const size_t title_placement_at = f.size() - 1;
  f.backdrop().unset().block_tail(0, 1);
  f.backdrop().backdrop().backdrop();
  f.brush(0, 0, 0, 0).pen(0, 0, 0, 5);
  const size_t source_at = f.size();
  f.cells(0, 3, 0, 2).cells(1, 3, 1, 2).unset().unset().unset().unset().unset(666);
  f.i16(0).word(240);
  f.i16(0);
  const size_t chart_type_at = f.size();
  f.i16(chart_type).i16(0).i16(3).i16(1);
  const size_t series_count_at = f.size();
  f.i16(kSeries).i16(0).i16(0);
  f.byte(0).byte(version <= 2 ? 0x11 : 1);
  // Legend.
  f.backdrop().i16(2).i16(1).i16(2).word(0).word(0).word(0).word(0).word(0).i16(0).byte(0).byte(0);
  // Axes 1 to 4; the Y axis (3) a fixed 0 to 100.
  for (int id = 1; id <= 4; id++) {
    f.real(0).real(id == 3 ? 100 : 0).real(10);
    f.backdrop().unset().block_tail(id == 3, 0);
    f.pen(0, 0, 0, 5).pen(0, 0, 0, 5).pen(0, 0, 0, 0);
    f.i16(0).word(0).word(180).i16(10).i16(5);
    f.byte(0).byte(id == 1 ? 2 : 1).byte(id == 1 ? 1 : 2).byte(0).byte(id == 3).byte(2).byte(3);
    if (version >= 3) f.byte(1);
  }
  // Pie and bar groups.
  f.i16(0).i16(0).i16(1).byte(0).byte(1);
  f.i16(0).i16(kSeries).i16(60);
  const size_t horizontal_at = f.size();
  f.i16(0).i16(1).i16(0).i16(0);
  // 3D group: one light of intensity 1 (stored x 100) in version 3.
  if (version >= 3) f.real(0.5).i16(128).i16(1).real(0).real(0).real(1).real(100);
  f.i16(30).i16(30).i16(50).i16(50).i16(300);
  f.brush(255, 255, 255, 1, 0, 0, 0).brush(255, 255, 255, 1, 0, 0, 0).brush(0, 0, 0, 1);
  f.pen(255, 255, 255, 5).pen(0, 0, 0, 5);
  f.i16(0).i16(0).i16(15).i16(0x3201);
  const size_t box_width_at = f.size();
  f.i16(175).i16(175).i16(0);
  if (version >= 3) f.i16(0);
  // The series: red and blue bars.
  const int colours[kSeries][3] = {{200, 10, 10}, {10, 10, 200}};
  for (const int *c : colours) {
    const int column = c == colours[0] ? 1 : 2;
    f.brush(0, 0, 0, 20, c[0], c[1], c[2]);
    f.byte(c[0]).byte(c[1]).byte(c[2]).byte(0).i16(0).i16(200);
    f.pen(c[0], c[1], c[2], 20).pen(0, 0, 0, 5);
    f.cells(1, 3, column, column).unset().unset();
    if (version >= 3) f.cells(0, 0, column, column);
    f.i16(0).i16(1).i16(0).i16(0).i16(0).byte(2).byte(1).byte(0);
  }
  return Field{f.bytes(),     series_count_at, chart_type_at, title_placement_at,
               horizontal_at, box_width_at,    source_at};
}

class ChartRecordConvert : public vt_test::GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    chart_glue_init();
    const char *names[] = {"", "North", "South"};
    for (int c = 0; c < 3; c++) enter(0, c, names[c]);
    for (int r = 1; r <= 3; r++) {
      enter(r, 0, "Q" + std::to_string(r));
      enter(r, 1, std::to_string(10 * r));
      enter(r, 2, std::to_string(5 * r));
    }
    enter(5, 0, "Turnover");
  }
  void TearDown() override {
    for (DrawObject &o : objects_) chart_glue_free(reinterpret_cast<VtChart **>(&o.data));
    GridSheetTest::TearDown();
  }

  // The field read as the reader reads an object's chart; the object
  // keeps the chart. The reader's answer in `ok`.
  DrawObject *read(const Bytes &bytes, int version, int *ok) {
    objects_.push_back(DrawObject{});
    DrawObject *object = &objects_.back();
    object->type = OBJECT_CHART;
    medium_.set_input(bytes);
    RecCall call = call_for(static_cast<uint16_t>(version), 0);
    call.object = object;
    *ok = rvar_chart_read(&call, reinterpret_cast<uint8_t *>(&object->data));
    return object;
  }
  Bytes write(DrawObject *object, int version, int *ok) {
    medium_.clear_output();
    RecCall call = call_for(static_cast<uint16_t>(version), 1);
    call.object = object;
    *ok = rvar_chart_write(&call, reinterpret_cast<uint8_t *>(&object->data)) && rec_commit(&call);
    return medium_.written();
  }
  static VtChart *chart(const DrawObject *o) { return static_cast<VtChart *>(o->data); }
  // The fixture's title: a literal with its font in version 3, the text
  // of cell A6 before.
  static void expect_fixture_title(VtChart *c, int version) {
    VtChartTitle *title = c->GetTitle();
    ASSERT_NE(title, nullptr);
    if (version >= 3) {
      ASSERT_NE(title->GetText(), nullptr);
      EXPECT_STREQ(title->GetText()->GetText(), "Sales");
      EXPECT_FLOAT_EQ(title->GetFont().GetSize(), 14.0f);
      return;
    }
    ASSERT_NE(title->GetTextLink(), nullptr);
    GridRangeRecord cell{};
    c->GetDataGrid()->GetTitleRangeRecord(&cell);
    EXPECT_EQ(cell.firstRow, 5);
    EXPECT_EQ(cell.firstCol, 0);
  }
  static VtSeries *series(const DrawObject *o, int i) {
    return static_cast<VtSeries *>(chart(o)->GetSeriesArray()->GetAt(i));
  }

  MemoryMedium medium_{8192, 8192};
  std::deque<DrawObject> objects_;
};

TEST_F(ChartRecordConvert, EachVersionsChartOpensAsTheChartItDescribes) {
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    int ok = 0;
    const Bytes field = bar_chart_field(version).bytes;
    DrawObject *object = read(field, version, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(medium_.unread_input(), 0u) << "the whole field is read";
    ASSERT_NE(chart(object), nullptr);
    VtChart *c = chart(object);
    EXPECT_EQ(c->GetHostObject(), object);
    EXPECT_EQ(c->GetChartType(), 1) << "old type 0 is the 2D bar";

    // The title: a literal with its font, or the text of cell A6.
    VtChartTitle *title = c->GetTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->IsShown(), 0);
    EXPECT_EQ(title->GetPosition(), VT_SECTION_TOP);
    expect_fixture_title(c, version);
    EXPECT_EQ(c->GetFootnote()->IsShown(), 0) << "no text";
    EXPECT_EQ(c->GetLegend()->GetPosition(), 3) << "legend code 0";

    // The series of the source range, down its columns, with their colours.
    VtDataGrid *grid = c->GetDataGrid();
    ASSERT_EQ(grid->GetSeriesCount(), 2);
    GridRangeRecord second{};
    grid->GetSeriesRange(1, &second);
    EXPECT_EQ(second.firstCol, 2);
    EXPECT_EQ(second.lastCol, 2);
    EXPECT_EQ(second.firstRow, 1);
    EXPECT_EQ(second.lastRow, 3);
    ASSERT_EQ(c->GetSeriesArray()->GetSize(), 2);
    HostBrush fill{};
    series(object, 0)->GetBrush().ToHostBrush(&fill);
    EXPECT_EQ(fill.background[0], 200);
    series(object, 1)->GetBrush().ToHostBrush(&fill);
    EXPECT_EQ(fill.background[2], 200);
    EXPECT_EQ(series(object, 0)->GetBarSides(), 4);

    // The fixed Y scale; the light of version 3, none before.
    VtChartPlot *plot = c->GetPlot();
    ASSERT_NE(plot, nullptr);
    VtAxis *y = plot->GetAxis(3);
    ASSERT_NE(y, nullptr);
    EXPECT_NE(y->IsFixedScale(), 0);
    EXPECT_DOUBLE_EQ(y->GetMaximum(), 100.0);
    // Old versions read ambient 1.0 and edge flag 255 (off), no lights.
    EXPECT_EQ(plot->GetLight().GetLightCount(), version >= 3 ? 1 : 0);
    EXPECT_FLOAT_EQ(plot->GetLight().GetAmbient(), version >= 3 ? 0.5f : 1.0f);
    EXPECT_EQ(plot->GetLight().GetEdgesOn() != 0, version >= 3);
    EXPECT_FLOAT_EQ(plot->GetWidthRatio(), 1.75f);
  }
}

// Stored again in its own version the chart starts with -1 and a body;
// read back and stored once more the bytes do not change.
TEST_F(ChartRecordConvert, StoredAgainTheChartKeepsItsBytes) {
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    int ok = 0;
    DrawObject *object = read(bar_chart_field(version).bytes, version, &ok);
    ASSERT_EQ(ok, 1);
    const Bytes first = write(object, version, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], 0xff);
    EXPECT_EQ(first[1], 0xff);
    DrawObject *back = read(first, version, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(medium_.unread_input(), 0u);
    EXPECT_EQ(chart(back)->GetChartType(), 1);
    EXPECT_EQ(chart(back)->GetSeriesArray()->GetSize(), 2);
    // The literal title keeps its text and font; the linked one its cell.
    expect_fixture_title(chart(back), version);
    const Bytes second = write(back, version, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(second, first);
  }
}

// Every library type survives an old save, the z-clustered 3D bar too;
// proportions, the hidden X axis and round bars come back as stored.
TEST_F(ChartRecordConvert, TypesAndThreeDSettingsSurviveAnOldSave) {
  int ok = 0;
  DrawObject *object = read(bar_chart_field(3).bytes, 3, &ok);
  ASSERT_EQ(ok, 1);
  for (int version : {1, 2, 3}) {
    for (int type = 0; type < kVtChartTypeCount; type++) {
      SCOPED_TRACE(std::to_string(version) + " type " + std::to_string(type));
      chart(object)->SetChartType(type);
      const Bytes bytes = write(object, version, &ok);
      ASSERT_EQ(ok, 1);
      DrawObject *back = read(bytes, version, &ok);
      ASSERT_EQ(ok, 1);
      EXPECT_EQ(chart(back)->GetChartType(), type);
    }
  }
  VtChart *c = chart(object);
  c->SetChartType(0);
  c->GetPlot()->SetWidthRatio(2.5f);
  c->GetPlot()->SetDepthRatio(0.333f);
  c->GetPlot()->GetAxis(1)->SetHidden(-1);
  series(object, 0)->SetBarSides(20);
  const Bytes bytes = write(object, 3, &ok);
  ASSERT_EQ(ok, 1);
  DrawObject *back = read(bytes, 3, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_FLOAT_EQ(chart(back)->GetPlot()->GetWidthRatio(), 2.5f);
  EXPECT_FLOAT_EQ(chart(back)->GetPlot()->GetDepthRatio(), 0.33f);
  EXPECT_NE(chart(back)->GetPlot()->GetAxis(1)->IsHidden(), 0);
  EXPECT_EQ(series(back, 1)->GetBarSides(), 20);
}

// Old types that read as one library type, the horizontal flag of a bar
// chart, a hidden title and the plot's lower limit on proportions.
TEST_F(ChartRecordConvert, OldFieldsReadAsTheirLibrarySettings) {
  const struct {
    int old_type, horizontal, library_type;
  } types[] = {{0, 1, 11},  {5, 0, 0},   {13, 0, 0},  {14, 0, 16}, {16, 0, 16}, {18, 0, 23},
               {20, 0, 23}, {30, 0, 18}, {31, 0, 12}, {32, 0, 20}, {1, 1, 3}};
  for (const auto &t : types) {
    SCOPED_TRACE(std::to_string(t.old_type) + " horizontal " + std::to_string(t.horizontal));
    Field field = bar_chart_field(3, t.old_type);
    field.put16(field.horizontal_at, t.horizontal);
    int ok = 0;
    DrawObject *object = read(field.bytes, 3, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_NE(chart(object), nullptr);
    EXPECT_EQ(chart(object)->GetChartType(), t.library_type);
  }
  Field field = bar_chart_field(3);
  field.bytes[field.title_placement_at] = CHART_PLACEMENT_HIDDEN;
  field.put16(field.box_width_at, 1);
  int ok = 0;
  DrawObject *object = read(field.bytes, 3, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(chart(object)->GetTitle()->IsShown(), 0) << "hidden with a text";
  EXPECT_FLOAT_EQ(chart(object)->GetPlot()->GetWidthRatio(), 0.05f);
}

// Title and footnote placements 0 to 5 read as their positions and are
// written back as codes that read as the same positions.
TEST_F(ChartRecordConvert, PlacementsReadAndWriteBack) {
  for (int footnote : {0, 1}) {
    for (uint8_t placement = 0; placement <= 7; placement++) {
      SCOPED_TRACE(std::to_string(footnote) + " placement " + std::to_string(placement));
      const int position = chart_position_of_placement(placement, footnote);
      EXPECT_EQ(position < 0, placement >= CHART_PLACEMENT_HIDDEN);
      const uint8_t code = chart_placement_of_position(position, position >= 0, footnote);
      EXPECT_EQ(chart_position_of_placement(code, footnote), position);
    }
  }
  EXPECT_EQ(chart_placement_of_position(VT_SECTION_TOP, 1, 0), 4) << "the title's default";
  EXPECT_EQ(chart_placement_of_position(VT_SECTION_BOTTOM_RIGHT, 1, 0), 4);
  EXPECT_EQ(chart_placement_of_position(VT_SECTION_BOTTOM, 1, 1), 2);
}

// A record that takes its labels from its cells and names no title takes
// the corner label of its source range as its linked title; a number in
// the corner, another arrangement or a title of its own keep theirs.
TEST_F(ChartRecordConvert, AnAutomaticRecordWithoutATitleTakesItsCornerLabel) {
  const struct {
    const char *corner;
    uint8_t arrangement;
    bool own_title;
    int title_row;  // -1: no linked title
  } cases[] = {
      {"Sales", 1, false, 0},  {"7", 1, false, -1},   {"Sales", 2, false, -1},
      {"Sales", 0, false, -1}, {"Sales", 1, true, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.corner) + " arrangement " + std::to_string(c.arrangement));
    enter(0, 0, c.corner);
    ChartRecord *record = chart_record_new();
    ASSERT_NE(record, nullptr);
    record->chart_type = 0;
    record->arrangement = c.arrangement;
    record->source_range = DataRef{0, 3, 0, 2, DATAREF_CELLS, nullptr};
    if (c.own_title) record->title.lines = DataRef{5, 5, 0, 0, DATAREF_CELLS, nullptr};
    objects_.push_back(DrawObject{});
    DrawObject *object = &objects_.back();
    object->type = OBJECT_CHART;
    VtChart *made = nullptr;
    EXPECT_EQ(chart_glue_from_record(record, &made, object), CHART_RECORD_CONVERTED);
    chart_record_free(&record);
    object->data = made;
    ASSERT_NE(made, nullptr);
    VtChartTitle *title = made->GetTitle();
    EXPECT_EQ(title->GetTextLink() != nullptr, c.title_row >= 0);
    EXPECT_EQ(title->IsShown() != 0, c.title_row >= 0);
    if (c.title_row < 0) continue;
    GridRangeRecord cell{};
    made->GetDataGrid()->GetTitleRangeRecord(&cell);
    EXPECT_EQ(cell.firstRow, c.title_row);
    EXPECT_EQ(cell.firstCol, 0);
  }
}

// Old types outside the table drop their chart, once said; a cut field
// or lying counts fail the read. Nothing is kept of either.
TEST_F(ChartRecordConvert, DamagedFieldsFailOrDropTheirChart) {
  for (int type : {33, 666, -1}) {
    SCOPED_TRACE(type);
    int ok = 0;
    DrawObject *object = read(bar_chart_field(3, type).bytes, 3, &ok);
    EXPECT_EQ(ok, 1) << "the rest of the document reads";
    EXPECT_EQ(object->type, OBJECT_DROPPED);
    EXPECT_EQ(object->data, nullptr);
  }
  const Bytes whole = bar_chart_field(2).bytes;
  for (size_t cut : {size_t{1}, size_t{40}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    int ok = 1;
    DrawObject *object = read(Bytes(whole.begin(), whole.begin() + cut), 2, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(object->data, nullptr);
  }
  for (int count : {-1, -32768, 3, 32767}) {
    SCOPED_TRACE(count);
    int ok = 1;
    const Field lying = bar_chart_field(3);
    Bytes field = lying.bytes;
    const size_t series_count = lying.series_count_at;
    field[series_count] = static_cast<uint8_t>(count);
    field[series_count + 1] = static_cast<uint8_t>(count >> 8);
    DrawObject *object = read(field, 3, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(object->data, nullptr);
  }
}

// Random bytes over a valid field: the reader either reads a chart,
// drops it or fails, and what it made can be stored again.
TEST_F(ChartRecordConvert, ScrambledFieldsNeverCrash) {
  std::mt19937 random(86);
  const int rounds = fuzz_rounds(20);
  for (int round = 0; round < rounds; round++) {
    const int version = 1 + round % 3;
    Bytes field = bar_chart_field(version).bytes;
    for (int n = 0; n < 6; n++) field[2 + random() % (field.size() - 2)] = uint8_t(random());
    int ok = 0;
    DrawObject *object = read(field, version, &ok);
    if (ok == 1 && object->data != nullptr) {
      write(object, version, &ok);
      EXPECT_EQ(ok, 1);
    }
    pending_error = PendingError{};
  }
}

// A source range with a negative first row or column names no cells: the
// chart keeps no source range (-1 stands for none), and stored again and
// read back it names none either.
TEST_F(ChartRecordConvert, ANegativeCornerGivesNoSourceRange) {
  const struct {
    int version;
    int row, column;
  } cases[] = {{1, 0, -17664}, {2, -5, 0}, {3, -1, -1}, {3, 2, -300}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.row << " " << c.column);
    Field field = bar_chart_field(c.version);
    // Old versions store the column first.
    const bool column_first = c.version < 3;
    field.put16(field.source_at, column_first ? c.column : c.row);
    field.put16(field.source_at + 2, column_first ? c.row : 3);
    field.put16(field.source_at + 4, column_first ? 2 : c.column);
    int ok = 0;
    DrawObject *object = read(field.bytes, c.version, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_NE(chart(object), nullptr);
    GridRangeRecord source{};
    chart(object)->GetDataGrid()->GetSourceRangeRecord(&source);
    EXPECT_EQ(source.firstRow, -1);
    EXPECT_EQ(source.firstCol, -1);
    const Bytes again = write(object, 3, &ok);
    ASSERT_EQ(ok, 1);
    DrawObject *reread = read(again, 3, &ok);
    ASSERT_EQ(ok, 1);
    chart(reread)->GetDataGrid()->GetSourceRangeRecord(&source);
    EXPECT_EQ(source.firstCol, -1);
  }
}

// Memory running out anywhere while an old chart is read fails the read
// with error 21 and leaves no chart; series that cannot be made are not
// used.
TEST_F(ChartRecordConvert, MemoryRunningOutFailsTheReadWithItsError) {
  const Bytes field = bar_chart_field(1).bytes;
  DrawObject *object = nullptr;
  const long allocations = mem_sweep(
      true,
      [&] {
        int ok = 0;
        object = read(field, 1, &ok);
        return ok;
      },
      [&](int ok) {
        if (ok == 0) {
          EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
          EXPECT_EQ(object->data, nullptr);
        }
      });
  EXPECT_GT(allocations, 0);
  ASSERT_NE(chart(object), nullptr);
  EXPECT_EQ(chart(object)->GetSeriesArray()->GetSize(), 2);
}

// Whole documents of versions 2 and 3 with three charts, two of them of
// an old type no version writes: the reader keeps the first chart, drops
// the other two, says so once and reads on to the end.
class OldChartDocument : public native_test::NativeReaderTest {
 protected:
  void SetUp() override {
    NativeReaderTest::SetUp();
    chart_glue_init();
  }

  // A chart object of id `id` holding a 3D bar chart of A1:C4.
  static DrawObject *chart_object(int32_t id) {
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    object->type = OBJECT_CHART;
    object->id = id;
    object->last_row = 4;
    object->last_column = 3;
    ChartRecord *record = chart_record_new();
    record->chart_type = 5;
    record->source_range = DataRef{0, 3, 0, 2, DATAREF_CELLS, nullptr};
    VtChart *chart = nullptr;
    EXPECT_EQ(chart_glue_from_record(record, &chart, object), CHART_RECORD_CONVERTED);
    chart_record_free(&record);
    object->data = chart;
    return object;
  }

  Bytes write_list(DrawObject *list, int version) {
    int ok = 0;
    Bytes bytes = write_objects(list, version, &ok);
    EXPECT_EQ(ok, 1);
    return bytes;
  }
};

TEST_F(OldChartDocument, AChartOfAnUnknownTypeDropsOnlyItsObjectSaidOnce) {
  for (int version : {NATIVE_V2, NATIVE_V3}) {
    SCOPED_TRACE(version);
    DrawObject *list = chart_object(1);
    list->next = chart_object(2);
    list->next->next = chart_object(3);
    Bytes bytes = write_list(list, version);
    // The old chart type: the first of the chart's bytes that differ when
    // the type does (the three charts store alike, the ids apart).
    const Bytes bars = write_list(list->next->next, version);
    chart_glue_chart(list->next->next)->SetChartType(14);
    const Bytes pies = write_list(list->next->next, version);
    objects_free_list(&list);
    ASSERT_EQ(bars.size(), pies.size());
    size_t type_at = 0;
    while (type_at < bars.size() && bars[type_at] == pies[type_at]) type_at++;
    ASSERT_LT(type_at, bars.size());
    ASSERT_EQ(bytes.size(), 3 * bars.size());
    for (size_t object : {1, 2}) bytes[object * bars.size() + type_at] = 40;

    pending_error = PendingError{};
    ASSERT_EQ(read(native_test::FileBuilder(version).raw(bytes).end()), 1);
    DrawObject *kept = doc->sheets[0].objects;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id, 1);
    EXPECT_EQ(kept->next, nullptr);
    ASSERT_NE(chart_glue_chart(kept), nullptr);
    EXPECT_EQ(chart_glue_chart(kept)->GetChartType(), 0);
    GridRangeRecord source{};
    chart_glue_chart(kept)->GetDataGrid()->GetSourceRangeRecord(&source);
    EXPECT_EQ(source.sheet, doc->current_sheet) << "the document's own sheet";
    EXPECT_EQ(chart_glue_chart(kept)->GetDataGrid()->GetSeriesCount(), 3);
    EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED);
    EXPECT_EQ(pending_error.error_count, 1);
    objects_free_list(&doc->sheets[0].objects);
    doc->objects = nullptr;  // the document mirrored the freed list
  }
}

}  // namespace
