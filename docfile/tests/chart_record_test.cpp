// The old chart record: a new record's defaults on monochrome and colour
// displays, what it owns and frees, and its byte form in version 2 and 3
// documents (written, read and written again it gives the same bytes).
#include "docfile/chart_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "docfile/chart_save_hooks.h"
#include "docfile/tests/variant_fixture.h"
#include "foundation/memory.h"
#include "sheet/chart_hooks.h"
#include "sheet/draw_object.h"

namespace {

using serial_test::call_for;
using variant_test::Bytes;
using variant_test::MemoryMedium;

// Keeps the chart hooks and answers the colour question as told.
class ChartRecordTest : public ::testing::Test {
 protected:
  // The hooks are global, so a colour answer left behind would change the defaults the next tests
  // see.
  void TearDown() override { chart_hooks = saved_; }
  void colour(bool on) {
    // Two functions without captures stand for the two answers, so the hook does not depend on the
    // argument after this call returns.
    chart_hooks.colour_display = on ? [] { return 1; } : [] { return 0; };
  }
  // The record comes from the program's own allocator because chart_record_free later releases the
  // record itself, not just what it holds.
  static ChartRecord *zero_record() {
    return static_cast<ChartRecord *>(mem_alloc_zero(sizeof(ChartRecord)));
  }
  // Copied while the fixture is built, before a test body can call colour().
  ChartHooks saved_ = chart_hooks;
};

// Widens the three bytes to int, so vectors can be compared whole and a failure prints numbers
// instead of characters.
std::vector<int> rgb(const uint8_t colour[3]) { return {colour[0], colour[1], colour[2]}; }

TEST_F(ChartRecordTest, ANewRecordHasTheDefaults) {
  colour(false);
  DataRef source{1, 9, 2, 5, DATAREF_CELLS, nullptr};
  // The defaults are laid over zeroed memory. The given range becomes source_range, and the seven
  // references in the list below stay unset.
  ChartRecord *record = chart_record_set_defaults(zero_record(), &source);
  EXPECT_EQ(record->title.placement, 4);
  EXPECT_EQ(record->title.margin_divisor, 2);
  EXPECT_EQ(record->footnote.placement, 1);
  EXPECT_EQ(record->legend.position, 1);
  EXPECT_EQ(record->margin, 240);
  EXPECT_EQ(record->arrangement, 1);
  EXPECT_EQ(record->size_mode, 1);
  EXPECT_EQ(record->pie_titles, 1);
  EXPECT_EQ(record->bar_width, 60);
  EXPECT_EQ(record->kept_bar_1, 1);
  const ViewRecord &v = record->view;
  EXPECT_EQ((std::vector<int>{v.rotation, v.elevation, v.viewX, v.viewY, v.viewZ}),
            (std::vector<int>{30, 30, 50, 50, 300}));
  EXPECT_EQ(record->surface_flags, 15);
  EXPECT_EQ(record->contour_flags, 0x3201);
  EXPECT_EQ(record->box_width, 175);
  EXPECT_EQ(record->box_depth, 175);
  EXPECT_EQ(record->chart_backdrop.fill.pattern, 20);
  EXPECT_EQ(record->chart_backdrop.fill.flags, 4);
  EXPECT_EQ(record->chart_backdrop.offset_x, 20);
  EXPECT_EQ(record->chart_backdrop.frame.width, 5);
  EXPECT_EQ(record->point_backdrop.frame.pattern, 0) << "point labels have no frame";
  EXPECT_EQ(record->kept_brush.flags, 0x40);
  EXPECT_EQ(record->source_range.kind, DATAREF_CELLS);
  EXPECT_EQ(record->source_range.last_col, 5);
  for (const DataRef *ref :
       {&record->data_range, &record->column_labels, &record->row_labels, &record->category_labels,
        &record->size_range, &record->series_names, &record->title.lines})
    EXPECT_EQ(chart_dataref_is_set(ref), 0);
  // The array index is one less than the axis number used in the messages: index 2 is axis 3 with
  // the turned title, index 3 is axis 4, whose major grid is not drawn.
  for (int id = 0; id < 4; id++) {
    SCOPED_TRACE(id + 1);
    const ChartAxis &axis = record->axes[id];
    EXPECT_EQ(axis.major_divisions, 10);
    EXPECT_EQ(axis.minor_divisions, 5);
    EXPECT_EQ(axis.log_base, 10.0);
    EXPECT_EQ(axis.tick_length, 180);
    EXPECT_EQ(axis.label_source, 2);
    EXPECT_EQ(axis.display, 2);
    EXPECT_EQ(axis.tick_style, 3);
    EXPECT_EQ(axis.label_option, 1);
    EXPECT_EQ(axis.title.rotation, id == 2 ? 1 : 0) << "axis 3's title starts vertical";
    EXPECT_EQ(axis.major_grid_pen.pattern, id == 3 ? 0 : 1);
    EXPECT_EQ(rgb(axis.major_grid_pen.colour), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(axis.minor_grid_pen.pattern, 0);
  }
  // Without colour the chart has full ambient light and no light entries, so the table pointer
  // must be null as well as the count 0.
  EXPECT_EQ(record->lighting.ambient, 1.0);
  EXPECT_EQ(record->lighting.edge_flag, 0);
  EXPECT_EQ(record->lighting.light_count, 0);
  EXPECT_EQ(record->lighting.lights, nullptr);
  EXPECT_EQ(rgb(record->floor_pen.colour), (std::vector<int>{0, 0, 0}));
  // Takes the address of the pointer and sets it to null, which the read helper further down
  // relies on to report a failure.
  chart_record_free(&record);
  EXPECT_EQ(record, nullptr);
}

TEST_F(ChartRecordTest, AColourDisplayColoursTheGridAndLightsTheChart) {
  colour(true);
  ChartRecord *record = chart_record_set_defaults(zero_record(), nullptr);
  EXPECT_EQ(chart_dataref_is_set(&record->source_range), 0);
  EXPECT_EQ(rgb(record->axes[0].major_grid_pen.colour), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(rgb(record->axes[0].minor_grid_pen.colour), (std::vector<int>{255, 255, 0}));
  // The minor grid gets its colour but keeps pattern 0, the same as on a monochrome display.
  EXPECT_EQ(record->axes[0].minor_grid_pen.pattern, 0);
  EXPECT_EQ(rgb(record->floor_pen.colour), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(record->lighting.ambient, 0.15);
  EXPECT_EQ(record->lighting.edge_flag, 128);
  // An ASSERT, because the next line reads the first entry and would go through a null table if
  // there were none.
  ASSERT_EQ(record->lighting.light_count, 1);
  const LightEntry &light = record->lighting.lights[0];
  EXPECT_EQ((std::vector<double>{light.x, light.y, light.z, light.intensity}),
            (std::vector<double>{0, 0, 1, 1}));
  chart_record_free(&record);

  // The documents' records drop that light.
  record = chart_record_new();
  EXPECT_EQ(record->lighting.light_count, 0);
  EXPECT_EQ(record->lighting.lights, nullptr);
  chart_record_free(&record);
}

TEST_F(ChartRecordTest, ARecordOwnsACopyOfALiteralAndEveryTableEntry) {
  colour(false);
  // The struct itself is on the stack and just its two strings are on the heap. That is why the
  // strings are freed one by one at the end.
  LiteralText literal{variant_test::heap_text("Sales"),
                      {},
                      HostFont{{}, 1, 10, 0, 0, variant_test::heap_text("Times")}};
  DataRef given{0, 0, 0, 0, DATAREF_LITERAL, &literal};
  ChartRecord *record = chart_record_set_defaults(zero_record(), &given);
  ASSERT_NE(record->source_range.literal, nullptr);
  EXPECT_NE(record->source_range.literal, &literal);
  // Capacity 3, count 2: all three entries' references are freed.
  record->series = static_cast<SeriesEntry *>(mem_alloc_zero(3 * sizeof(SeriesEntry)));
  record->series_capacity = 3;
  record->series_count = 2;
  // Entry 2 lies past the count of 2 but within the capacity of 3, and it owns a literal too.
  // Freeing by count would leave that one behind.
  for (int i = 0; i < 3; i++) chart_dataref_copy(&given, &record->series[i].name);
  chart_record_free(&record);
  EXPECT_EQ(serial_test::pstr_text(literal.text), "Sales") << "the given reference stays whole";
  EXPECT_EQ(serial_test::pstr_text(literal.font.name), "Times");
  mem_free_and_null(&literal.text);
  mem_free_and_null(&literal.font.name);
}

// A record whose every kept field holds a value of its own.
ChartRecord *sample_record(int version) {
  // Starts from a new record, so whatever is not set below keeps its default and is still written
  // and compared.
  ChartRecord *r = chart_record_new();
  int16_t next = 1;
  // Hands out 1, 2, 3 and so on, so two fields swapped by the reader or the writer show up as
  // different numbers. Braced lists evaluate from left to right, which keeps the values the same
  // in every run.
  auto word = [&] { return next++; };
  // Version 2 pens get the style bits that old documents read back. With other bits the second
  // write could differ from the first.
  auto pen = [&](HostPen *p) {
    *p =
        HostPen{{uint8_t(word()), 2, 3}, 1, {4, 5, 6}, uint8_t(version <= 2 ? 0x81 : 0x12), word()};
  };
  auto backdrop = [&](HostBackdrop *b) {
    b->fill = HostBrush{{uint8_t(word()), 1, 2}, 20, {3, 4, 5}, 4};
    b->shadow = HostBrush{{6, 7, 8}, 1, {9, 10, 11}, 255};
    pen(&b->frame);
    b->offset_x = word();
    // A negative offset checks that the sign survives the narrower stored form.
    b->offset_y = -word();
  };
  // Four values in the order first row, last row, first column, last column, with kind 6, which is
  // DATAREF_CELLS. If the next value is 10, the range is rows 10..11 and columns 12..13.
  auto cells = [&](DataRef *ref) { *ref = DataRef{word(), word(), word(), word(), 6, nullptr}; };
  backdrop(&r->title.backdrop);
  // Version 2 stores no literal, so just the version 3 sample has one. It is built on the heap
  // because the record owns it and frees it.
  if (version >= 3) {
    r->title.lines = DataRef{0, 0, 0, 0, DATAREF_LITERAL, nullptr};
    r->title.lines.literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
    *r->title.lines.literal =
        LiteralText{variant_test::heap_text("Turnover"),
                    {},
                    HostFont{{9, 8, 7}, 1, 14, 0, 3, variant_test::heap_text("Times")}};
  }
  r->title.rotation = 90;
  cells(&r->footnote.lines);
  for (HostBackdrop *b : {&r->chart_backdrop, &r->plot_backdrop, &r->point_backdrop}) backdrop(b);
  pen(&r->wall_pen);
  for (DataRef *ref : {&r->source_range, &r->data_range, &r->column_labels, &r->row_labels,
                       &r->category_labels, &r->size_range})
    cells(ref);
  // Left unset on purpose: in version 3 the writer puts a marker in this place, and the reader
  // must turn it back into an unset reference.
  r->series_names = DataRef{0, 0, 0, 0, DATAREF_NONE, nullptr};
  r->margin = 1000;
  for (int16_t *w : {&r->error, &r->chart_type, &r->kept_head_1, &r->point_count,
                     &r->values_per_series, &r->label_margin_divisor, &r->kept_head_2})
    *w = word();
  r->stacking = 2;
  r->arrangement = 3;
  backdrop(&r->legend.backdrop);
  r->legend.entries = word();
  r->legend.row_step = 7000;
  r->legend.position = 3;
  for (ChartAxis &axis : r->axes) {
    axis.minimum = -word();
    // Half of a whole number is exact in binary, so the stored real can be compared without a
    // tolerance.
    axis.maximum = 0.5 * word();
    cells(&axis.title.lines);
    pen(&axis.minor_grid_pen);
    axis.label_height = word();
    axis.scale_type = 2;
    // In version 2 the option keeps its default of 1, and the check after reading expects 1 there
    // and 4 in version 3.
    axis.label_option = uint8_t(version >= 3 ? 4 : 1);
  }
  r->pie_start_angle = 45;
  r->slice_order = 1;
  for (int16_t *w : {&r->base_type, &r->bar_slots, &r->kept_bar_2, &r->stacked}) *w = word();
  if (version >= 3) {
    // The count of 2 is set before the table exists, so the allocation and both entries must
    // follow before the record is written or freed.
    r->lighting = LightList{0.25, 128, 2, nullptr};
    r->lighting.lights = static_cast<LightEntry *>(mem_alloc_zero(2 * sizeof(LightEntry)));
    r->lighting.lights[0] = LightEntry{0.5, -0.5, 1, 70};
    r->lighting.lights[1] = LightEntry{1, 0, 0, 30};
    r->round_bars = 1;
  }
  r->view = ViewRecord{45, 20, 60, 70, 1001};
  pen(&r->surface_pen);
  r->smoothing_steps = 4;
  r->x_axis_hidden = -1;
  // Count and capacity are equal, so both entries are written and none is left over. The other
  // cases have a test of their own at the end.
  r->series_count = 2;
  r->series_capacity = 2;
  r->series = static_cast<SeriesEntry *>(mem_alloc_zero(2 * sizeof(SeriesEntry)));
  for (int i = 0; i < 2; i++) {
    SeriesEntry &s = r->series[i];
    s.fill = HostBrush{{1, 2, 3}, 1, {4, 5, 6}, 0};
    s.marker = HostMarker{{7, 8, 9}, 3, word(), 200};
    pen(&s.line_pen);
    pen(&s.border_pen);
    for (DataRef *ref : {&s.values, &s.values2, &s.values3}) cells(ref);
    // A series has its own name reference in version 3 alone, the fourth reference of the marked
    // template.
    if (version >= 3) cells(&s.name);
    s.combo_type = 1;
    s.explode = -word();
    s.shown = 2;
    s.value_axis = 1;
    s.label_mode = 0x21;
  }
  return r;
}

// Every pen as old documents read it back: style bits 0x81.
void old_pens(ChartRecord *r) {
  // Lists the pens the sample leaves at their defaults too, such as the floor pen and the axes'
  // line and major grid pens. One pen with other bits could make the rewritten bytes differ. A pen
  // added to the record belongs in this list.
  std::vector<HostPen *> pens = {&r->title.backdrop.frame,
                                 &r->footnote.backdrop.frame,
                                 &r->chart_backdrop.frame,
                                 &r->plot_backdrop.frame,
                                 &r->point_backdrop.frame,
                                 &r->legend.backdrop.frame,
                                 &r->wall_pen,
                                 &r->floor_pen,
                                 &r->surface_pen};
  for (ChartAxis &axis : r->axes) {
    for (HostPen *pen :
         {&axis.title.backdrop.frame, &axis.line_pen, &axis.major_grid_pen, &axis.minor_grid_pen})
      pens.push_back(pen);
  }
  // Goes by the capacity, so entries past the count are changed as well.
  for (int i = 0; i < r->series_capacity; i++) {
    pens.push_back(&r->series[i].line_pen);
    pens.push_back(&r->series[i].border_pen);
  }
  for (HostPen *pen : pens) pen->style_bits = 0x81;
}

class ChartRecordBytes : public ChartRecordTest {
 protected:
  // Empties the output first, so the result holds this record alone. rec_commit runs when the
  // record was written without error, and ok is 1 when both succeed. Bytes come back after a
  // failure too, so check ok before using them.
  Bytes write(ChartRecord *record, int version, int *ok) {
    medium_.clear_output();
    RecCall call = call_for(static_cast<uint16_t>(version), 1);
    *ok = chart_record_write(&call, record) && rec_commit(&call);
    return medium_.written();
  }
  // Reads into a new record that the caller must free. On failure the record is freed here, which
  // nulls the pointer, so the null returned is the sign of a failed read.
  ChartRecord *read(const Bytes &bytes, int version) {
    medium_.set_input(bytes);
    RecCall call = call_for(static_cast<uint16_t>(version), 0);
    ChartRecord *record = chart_record_new();
    if (chart_record_read(&call, record) != 1) chart_record_free(&record);
    return record;
  }
  MemoryMedium medium_;
};

TEST_F(ChartRecordBytes, WrittenReadAndWrittenAgainTheBytesStay) {
  colour(false);
  // The body's bytes: head (a 23-byte literal after the title's reference
  // in version 3), legend, four axes, pie, bar and 3D groups (two lights
  // of 32 bytes in version 3), two series of three or four references.
  const struct {
    int version;
    // The head in version 3 is 2 * 48 + 3 * 34 + 8 + 10 + 7 * 10 + 2 + 4 + 16 + 2 = 310 bytes. In
    // version 2 it is 2 * 42 + 3 * 30 + 8 + 10 + 7 * 8 + 2 + 2 + 16 + 2 = 270, since references
    // and wide numbers are shorter. The whole records come to 1008 and 1239 bytes.
    size_t size;
  } cases[] = {{2, 270 + 50 + 4 * 113 + 8 + 14 + 68 + 2 * 73},
               {3, 310 + 23 + 64 + 4 * 124 + 8 + 14 + 82 + 2 * 32 + 2 * 89}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version);
    ChartRecord *record = sample_record(c.version);
    // Must come before the first write, so that the first bytes already hold what an old document
    // gives back.
    if (c.version <= 2) old_pens(record);
    int ok = 0;
    const Bytes first = write(record, c.version, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(first.size(), c.size);
    ChartRecord *back = read(first, c.version);
    ASSERT_NE(back, nullptr);
    // Nothing may be left over: a reader that stopped early could still return the right fields
    // from the front of the record.
    EXPECT_EQ(medium_.unread_input(), 0u);
    const Bytes second = write(back, c.version, &ok);
    ASSERT_EQ(ok, 1);
    // Equal bytes also cover the fields that are not compared by name below. The named checks are
    // still needed, since a reader and a writer that swap the same two fields would pass this one.
    EXPECT_EQ(second, first);

    // The fields come back by name.
    EXPECT_EQ(back->margin, 1000);
    EXPECT_EQ(back->chart_type, record->chart_type);
    EXPECT_EQ(back->series_count, 2);
    EXPECT_EQ(back->series_capacity, 2);
    EXPECT_EQ(back->arrangement, 3);
    EXPECT_EQ(back->view.viewZ, 1001);
    EXPECT_EQ(back->legend.row_step, 7000);
    EXPECT_EQ(back->axes[3].label_height, record->axes[3].label_height);
    EXPECT_EQ(back->axes[1].title.lines.last_col, record->axes[1].title.lines.last_col);
    EXPECT_EQ(back->series[1].explode, record->series[1].explode);
    EXPECT_EQ(back->series[1].values3.first_row, record->series[1].values3.first_row);
    EXPECT_EQ(back->series[0].marker.width, record->series[0].marker.width);
    EXPECT_EQ(back->series_names.kind, DATAREF_NONE) << "the marker does not stay";
    EXPECT_EQ(back->axes[0].label_option, c.version >= 3 ? 4 : 1);
    if (c.version >= 3) {
      ASSERT_NE(back->title.lines.literal, nullptr);
      EXPECT_EQ(serial_test::pstr_text(back->title.lines.literal->text), "Turnover");
      EXPECT_EQ(serial_test::pstr_text(back->title.lines.literal->font.name), "Times");
      EXPECT_EQ(back->series[1].name.kind, DATAREF_CELLS) << "marked: each series its name";
      ASSERT_EQ(back->lighting.light_count, 2);
      EXPECT_EQ(back->lighting.lights[1].intensity, 30);
    } else {
      EXPECT_EQ(back->title.lines.kind, DATAREF_NONE) << "no literal in old documents";
      // The light list takes no bytes in version 2, so this 255 does not come from the file. The
      // sample leaves the lighting alone for that version.
      EXPECT_EQ(back->lighting.edge_flag, 255);
      EXPECT_EQ(back->series[1].name.kind, DATAREF_NONE);
    }
    chart_record_free(&back);
    chart_record_free(&record);
  }
}

TEST_F(ChartRecordBytes, TheHeadComesFirstInTheDocumentsOrder) {
  colour(false);
  ChartRecord *record = chart_record_new();
  record->footnote.lines = DataRef{5, 4, 3, 2, DATAREF_CELLS, nullptr};
  int ok = 0;
  const Bytes bytes = write(record, 3, &ok);
  ASSERT_EQ(ok, 1);
  // The title block (34-byte backdrop, 10-byte reference, rotation,
  // margin divisor, placement), then the footnote's.
  EXPECT_EQ(bytes[34 + 10 + 2 + 1], 4) << "the title's placement";
  // The footnote's block begins at 48 and its reference follows the 34-byte backdrop, at byte 82.
  const size_t footnote_ref = 48 + 34;
  // Each number is 16 bits with the low byte first. The bounds run backwards, 5..4 and 3..2, and
  // are stored as they are, not put in order.
  EXPECT_EQ(Bytes(bytes.begin() + footnote_ref, bytes.begin() + footnote_ref + 10),
            (Bytes{5, 0, 4, 0, 3, 0, 2, 0, 6, 0}))
      << "first row, last row, first column, last column, kind";
  // The unset series names carry the marker in version 3.
  const size_t series_names = 2 * 48 + 3 * 34 + 8 + 10 + 6 * 10;
  EXPECT_EQ(Bytes(bytes.begin() + series_names + 8, bytes.begin() + series_names + 10),
            (Bytes{0x9a, 0x02}));
  // The marker goes to the file alone, and the record in memory still says unset.
  EXPECT_EQ(record->series_names.kind, DATAREF_NONE);
  chart_record_free(&record);
}

// Versions 1 and 2 store the by-rows bit the charts' hook sets: one byte,
// 0x11 instead of 1, cleared again in memory once written. Version 3
// does not call the hook.
TEST_F(ChartRecordBytes, AnOldSaveStoresTheArrangementTheChartsSet) {
  colour(false);
  const ChartSaveHooks saved = chart_save_hooks;
  ChartRecord *record = chart_record_new();
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    int ok = 0;
    // Reset in each round, because the round before left its own hook in place.
    chart_save_hooks.prepare_old_save = nullptr;
    const Bytes plain = write(record, version, &ok);
    ASSERT_EQ(ok, 1);
    chart_save_hooks.prepare_old_save = [](ChartRecord *r) { r->arrangement |= 0x10; };
    const Bytes marked = write(record, version, &ok);
    ASSERT_EQ(ok, 1);
    // Holds for version 3 as well, where the hook is not called and the value was never changed.
    EXPECT_EQ(record->arrangement, 1);
    // The loop below indexes both vectors by the length of the first, so the sizes must agree
    // before it runs.
    ASSERT_EQ(marked.size(), plain.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < plain.size(); i++)
      if (plain[i] != marked[i]) differ.push_back(i);
    if (version == 3) {
      EXPECT_TRUE(differ.empty());
      continue;
    }
    ASSERT_EQ(differ.size(), 1u);
    EXPECT_EQ(plain[differ[0]], 0x01);
    EXPECT_EQ(marked[differ[0]], 0x11);
  }
  chart_save_hooks = saved;
  chart_record_free(&record);
}

TEST_F(ChartRecordBytes, AChartIdOfZeroOrMoreHasNoBodyAndDropsItsObject) {
  for (int16_t id : {0, 1, 7}) {
    SCOPED_TRACE(id);
    DrawObject object{};
    VtChart *chart = nullptr;
    // The id is two bytes, low byte first. The 0xee after it is a byte the reader must leave
    // alone.
    medium_.set_input(Bytes{static_cast<uint8_t>(id), 0, 0xee});
    RecCall call = call_for(3, 0);
    call.object = &object;
    // The function gets the address of the chart pointer as raw bytes, the place in the structure
    // where a chart would go. It answers 1 although there is no chart, so the caller learns of it
    // from the null pointer and the discarded object.
    ASSERT_EQ(rvar_chart_read(&call, reinterpret_cast<uint8_t *>(&chart)), 1);
    EXPECT_EQ(chart, nullptr);
    EXPECT_EQ(object.type, OBJECT_DISCARD);
    EXPECT_EQ(medium_.unread_input(), 1u) << "nothing after the id is read";
  }
}

TEST_F(ChartRecordBytes, ATruncatedRecordFailsAndFreesWhatItRead) {
  colour(false);
  ChartRecord *record = sample_record(3);
  int ok = 0;
  const Bytes bytes = write(record, 3, &ok);
  ASSERT_EQ(ok, 1);
  // The reads below need just the bytes, so the sample can go before them.
  chart_record_free(&record);
  // Byte 10 is inside the title's backdrop. Byte 100 is in the footnote's backdrop, after the
  // title's literal was read and has to be freed. Half of 1239 is 619, in the second axis, and the
  // last cut lacks one byte of the last series.
  for (size_t cut : {size_t{10}, size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(read(Bytes(bytes.begin(), bytes.begin() + cut), 3), nullptr);
  }
}

// Values a 16-bit item cannot hold are stored at its limits: a pen of
// 40000 twips as 32767, a margin of 100000 in version 2 as 32767, a
// marker size of -5 as 0; version 3 keeps the margin whole.
TEST_F(ChartRecordBytes, WideValuesAreStoredAtTheirLimits) {
  colour(false);
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    ChartRecord *record = chart_record_new();
    record->margin = 100000;
    record->wall_pen.width = 40000;
    // Count and capacity are both needed: a count above the capacity would be cut to the entries
    // there are, and here that would leave none to check.
    record->series_count = record->series_capacity = 1;
    record->series = static_cast<SeriesEntry *>(mem_alloc_zero(sizeof(SeriesEntry)));
    record->series[0].marker.size = -5;
    record->series[0].marker.width = 70000;
    int ok = 0;
    const Bytes bytes = write(record, version, &ok);
    ASSERT_EQ(ok, 1);
    ChartRecord *back = read(bytes, version);
    ASSERT_NE(back, nullptr);
    // The margin is an I32_16 field, 2 bytes in version 2 and 4 in version 3. Pen and marker
    // widths have 16 bits in both versions, so they stay at 32767 whichever version is written.
    EXPECT_EQ(back->margin, version >= 3 ? 100000 : 32767);
    EXPECT_EQ(back->wall_pen.width, 32767);
    EXPECT_EQ(back->series[0].marker.size, 0);
    EXPECT_EQ(back->series[0].marker.width, 32767);
    chart_record_free(&back);
    chart_record_free(&record);
  }
}

// A series count above the table's entries writes the entries there are
// and a head that says as many; a negative count writes none.
TEST_F(ChartRecordBytes, TheHeadCountsTheEntriesWritten) {
  colour(false);
  // 5 is above the capacity of 2 and gives two entries, while -3 gives none.
  for (int16_t count : {int16_t{5}, int16_t{-3}}) {
    SCOPED_TRACE(count);
    ChartRecord *record = chart_record_new();
    record->series_capacity = 2;
    record->series = static_cast<SeriesEntry *>(mem_alloc_zero(2 * sizeof(SeriesEntry)));
    record->series_count = count;
    int ok = 0;
    const Bytes bytes = write(record, 3, &ok);
    ASSERT_EQ(ok, 1);
    // The limit applies to the stored head alone, so saving does not change the record the program
    // goes on using.
    EXPECT_EQ(record->series_count, count) << "kept in memory";
    ChartRecord *back = read(bytes, 3);
    ASSERT_NE(back, nullptr);
    // If the head said 5 with two entries behind it, the read would run out of bytes. If it said
    // fewer than were written, some would remain here.
    EXPECT_EQ(medium_.unread_input(), 0u);
    EXPECT_EQ(back->series_count, count > 0 ? 2 : 0);
    chart_record_free(&back);
    chart_record_free(&record);
  }
}

}  // namespace
