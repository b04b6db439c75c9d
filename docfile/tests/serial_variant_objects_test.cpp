// Drawing objects through the variant codes: every kind in every version,
// the kind's template chosen on reading, polygons, pictures and charts.
#include <gtest/gtest.h>

#include "charts/chart_glue.h"
#include "docfile/tests/variant_fixture.h"
#include "foundation/errors.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"

namespace {

using namespace variant_test;

constexpr int kVersions[] = {2, 3, 10};

PictElement *element(int16_t kind, const std::string &data) {
  auto *e = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  e->kind = kind;
  e->length = static_cast<int32_t>(data.size());
  e->data = static_cast<uint8_t *>(mem_alloc_raw(data.size()));
  std::memcpy(e->data, data.data(), data.size());
  return e;
}

// A library chart of `type` over rows 1 to 5 and columns 0 to 2.
VtChart *make_chart(int type) {
  chart_glue_init();
  auto *grid = vt_new<VtDataGrid>();
  grid->SetSourceRange(GridRangeRecord{1, 5, 0, 2, -1}, nullptr);
  auto *chart = vt_new<VtChart>();
  EXPECT_EQ(chart->AttachDataGrid(grid), VT_OK);
  grid->Release();
  chart->SetChartType(type);
  return chart;
}

VtChart *chart_of(const DrawObject *o) { return static_cast<VtChart *>(o->data); }

GridRangeRecord source_of(const DrawObject *o) {
  GridRangeRecord range{};
  chart_of(o)->GetDataGrid()->GetSourceRangeRecord(&range);
  return range;
}

// An object of `kind` with the fields its template stores filled.
DrawObject *make_object(int kind, int version) {
  auto *o = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  for (int i = 0; i < 16; i++) o->head_bytes[i] = static_cast<uint8_t>(i + 1);
  o->id = 70000;
  o->fractions[2] = 9;
  o->first_row = 3;
  o->first_column = 4;
  o->last_row = 30;
  o->last_column = 8;
  o->type = static_cast<uint16_t>(kind);
  if (version >= 2) o->flags = OBJECT_HIDDEN;
  if (version >= 10) o->head_words[1] = 12;
  o->pen_raw[7] = 5;
  o->pen.raw[7] = 0x81;  // as old versions read it
  o->fill.group.raw[7] = 0x81;
  o->pen.value = 20;
  o->words[0] = 5;
  o->words[1] = 6;
  o->arc_point = RecPoint{100, 200};
  o->fill.value2 = 31;
  switch (kind) {
    case OBJECT_POLYGON:
      object_point_count(o) = 3;
      o->points = static_cast<RecPoint *>(mem_alloc_zero(3 * sizeof(RecPoint)));
      for (int i = 0; i < 3; i++) o->points[i] = RecPoint{i * 10, i * 20};
      break;
    case OBJECT_PICTURE:
      pict_append_element(&o->picture, element(PICT_KIND_STORED, "GIF89a-bytes"));
      pict_append_element(&o->picture, img_bitmap_element(image_record_new(2, 3, 1)));
      if (version >= 3) {
        o->picture.width = 640;
        o->picture.height = 480;
      }
      break;
    case OBJECT_CHART:
      o->data = make_chart(1);
      break;
    default:
      break;
  }
  return o;
}

Bytes write_object(MemoryMedium *m, DrawObject *o, int version, int *ok) {
  m->clear_output();
  *ok = rec_write_struct(0, o, object_kind_binding(o->type), 1, 0, static_cast<uint16_t>(version));
  return m->written();
}

// A new object read with the template every object is read with, or null.
DrawObject *read_object(MemoryMedium *m, const Bytes &bytes, int version) {
  m->set_input(bytes);
  auto *o = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  if (rec_read_struct(o, object_any_binding(), 1, static_cast<uint16_t>(version))) return o;
  object_free_parts(o);
  mem_free_and_null(&o);
  return nullptr;
}

void free_object(DrawObject *o) {
  object_free_parts(o);
  mem_free_and_null(&o);
}

TEST(VariantObjects, EveryKindRoundTrips) {
  MemoryMedium medium;
  const int kinds[] = {2, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int version : kVersions) {
    for (int kind : kinds) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " version " + std::to_string(version));
      DrawObject *o = make_object(kind, version);
      int ok = 0;
      Bytes first = write_object(&medium, o, version, &ok);
      ASSERT_EQ(ok, 1);
      DrawObject *back = read_object(&medium, first, version);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->type, kind);
      EXPECT_EQ(back->id, 70000);
      EXPECT_EQ(back->last_row, 30);
      EXPECT_EQ(back->first_column, 4);
      EXPECT_EQ(back->fractions[2], 9);
      EXPECT_EQ(back->flags, o->flags);
      EXPECT_EQ(back->head_words[1], o->head_words[1]);
      Bytes second = write_object(&medium, back, version, &ok);
      ASSERT_EQ(ok, 1);
      // Old versions read the chart's raw values with their eighth byte
      // set; the chart's own test compares its fields.
      if (kind != OBJECT_CHART || version > 2) {
        EXPECT_EQ(second, first);
      }
      free_object(back);
      free_object(o);
    }
  }
}

// Version 1 heads hold the kind alone: the word after it reads as 0.
TEST(VariantObjects, Version1HeadsReadWithoutTheWordAfterTheKind) {
  MemoryMedium medium;
  DrawObject *o = make_object(OBJECT_LINE, 2);
  int ok = 0;
  Bytes bytes = write_object(&medium, o, 2, &ok);
  const size_t after_kind = 16 + 4 + 4 + 8 + 2;
  bytes.erase(bytes.begin() + after_kind, bytes.begin() + after_kind + 2);
  DrawObject *back = read_object(&medium, bytes, 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->type, OBJECT_LINE);
  EXPECT_EQ(back->flags, 0);
  EXPECT_EQ(back->words[1], 6);
  EXPECT_EQ(medium.unread_input(), 0u);
  free_object(back);
  free_object(o);
}

TEST(VariantObjects, KindsWithoutATemplateFail) {
  MemoryMedium medium;
  DrawObject *o = make_object(OBJECT_LINE, 10);
  int ok = 0;
  Bytes bytes = write_object(&medium, o, 10, &ok);
  const size_t kind_at = 16 + 4 + 4 + 8;
  for (int kind : {0, 1, 3, 12, 911, -1}) {
    SCOPED_TRACE(kind);
    Bytes bad = bytes;
    bad[kind_at] = static_cast<uint8_t>(kind & 0xff);
    bad[kind_at + 1] = static_cast<uint8_t>((kind >> 8) & 0xff);
    EXPECT_EQ(read_object(&medium, bad, 10), nullptr);
  }
  free_object(o);
}

TEST(VariantObjects, KindReadChoosesTheTemplate) {
  MemoryMedium medium;
  DrawObject *o = make_object(OBJECT_POLYGON, 10);
  int ok = 0;
  Bytes bytes = write_object(&medium, o, 10, &ok);
  DrawObject *back = read_object(&medium, bytes, 10);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(object_point_count(back), 3);
  EXPECT_EQ(back->points[2].a, 20);
  EXPECT_EQ(back->points[2].b, 40);
  EXPECT_EQ(medium.unread_input(), 0u);
  free_object(back);
  // A negative point count fails.
  const size_t count_at = 16 + 4 + 4 + 8 + 8 + 1 + 8 + 10 + 4;
  bytes[count_at] = 0xff;
  bytes[count_at + 1] = 0xff;
  EXPECT_EQ(read_object(&medium, bytes, 10), nullptr);
  free_object(o);
}

TEST(VariantObjects, PicturesByVersionAndFlags) {
  MemoryMedium medium;
  struct Case {
    int version;
    uint16_t flags;
    int elements_back;
    uint16_t flags_back;
  } cases[] = {
      {10, 0, 2, 0},
      {3, 0, 2, 0},
      // Only the stored data is written; it does not decode here.
      {10, PICT_STORED_ONLY, 1, PICT_STORED_ONLY},
      {2, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    DrawObject *o = make_object(OBJECT_PICTURE, c.version);
    o->picture.flags = c.flags;
    int ok = 0;
    Bytes bytes = write_object(&medium, o, c.version, &ok);
    ASSERT_EQ(ok, 1);
    DrawObject *back = read_object(&medium, bytes, c.version);
    ASSERT_NE(back, nullptr);
    int count = 0;
    for (PictElement *e = back->picture.elements; e != nullptr; e = e->next) count++;
    EXPECT_EQ(count, c.elements_back);
    EXPECT_EQ(back->picture.flags, c.flags_back);
    PictElement *first = back->picture.elements;
    EXPECT_EQ(first->kind, PICT_KIND_STORED);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(first->data), first->length), "GIF89a-bytes");
    EXPECT_EQ(back->picture.width, c.version >= 3 ? 640 : 0);
    free_object(back);
    free_object(o);
  }
}

// An element length beyond the input fails without reading past it.
TEST(VariantObjects, PictureElementLengthsBeyondTheInputFail) {
  MemoryMedium medium;
  DrawObject *o = make_object(OBJECT_PICTURE, 10);
  int ok = 0;
  Bytes bytes = write_object(&medium, o, 10, &ok);
  const size_t length_at = 16 + 4 + 4 + 8 + 8 + 1 + 12;
  for (uint32_t length : {0x7fffffffu, 0x10000u, 0xffffffffu}) {
    Bytes bad = bytes;
    for (int i = 0; i < 4; i++) bad[length_at + i] = static_cast<uint8_t>(length >> (8 * i));
    EXPECT_EQ(read_object(&medium, bad, 10), nullptr);
  }
  free_object(o);
}

// An old version stores a record of the chart's type and source range,
// numbered after the object's id, and reads a chart of them back that
// knows its object. Library types 0 and 2 store old types 5 and 6, whose
// series count follows the third axis.
TEST(VariantObjects, ChartsOfOldVersions) {
  MemoryMedium medium;
  for (int version : {2, 3}) {
    for (int type : {0, 1, 2, 14}) {
      SCOPED_TRACE(version * 100 + type);
      DrawObject *o = make_object(OBJECT_CHART, version);
      chart_of(o)->SetChartType(type);
      int ok = 0;
      Bytes bytes = write_object(&medium, o, version, &ok);
      ASSERT_EQ(ok, 1);
      DrawObject *back = read_object(&medium, bytes, version);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->type, OBJECT_CHART);
      ASSERT_NE(chart_of(back), nullptr);
      EXPECT_EQ(chart_of(back)->GetChartType(), type);
      EXPECT_EQ(chart_of(back)->GetHostObject(), back);
      const GridRangeRecord source = source_of(back);
      EXPECT_EQ(source.firstRow, 1);
      EXPECT_EQ(source.lastRow, 5);
      EXPECT_EQ(source.firstCol, 0);
      EXPECT_EQ(source.lastCol, 2);
      free_object(back);
      free_object(o);
    }
  }
}

// A further view of a chart (a positive number) comes back marked to be
// dropped, holding no chart.
TEST(VariantObjects, AFurtherViewOfAnOldChartIsDropped) {
  MemoryMedium medium;
  for (int version : {2, 3}) {
    DrawObject *o = make_object(OBJECT_CHART, version);
    int ok = 0;
    const Bytes first = write_object(&medium, o, version, &ok);
    ASSERT_EQ(ok, 1);
    // The chart field closes the record: the number -1, then the body.
    medium.clear_output();
    RecCall call = serial_test::call_for(static_cast<uint16_t>(version), 1);
    call.object = o;
    ASSERT_EQ(rvar_chart_write(&call, reinterpret_cast<uint8_t *>(&o->data)), 1);
    ASSERT_EQ(rec_commit(&call), 1);
    const Bytes field = medium.written();
    ASSERT_LT(field.size(), first.size());
    const size_t at = first.size() - field.size();
    EXPECT_EQ(Bytes(first.begin() + static_cast<long>(at), first.end()), field);
    EXPECT_EQ(first[at], 0xff);
    EXPECT_EQ(first[at + 1], 0xff);
    // A positive number in its place: a further view, no body.
    Bytes view(first.begin(), first.begin() + static_cast<long>(at));
    view.push_back(1);
    view.push_back(0);
    DrawObject *back = read_object(&medium, view, version);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, OBJECT_DISCARD);
    EXPECT_EQ(back->data, nullptr);
    free_object(back);
    free_object(o);
  }
}

// Version 10 stores the chart's archive; what is read back stores the
// same bytes again.
TEST(VariantObjects, ChartsOfVersion10StoreTheirArchive) {
  MemoryMedium medium;
  DrawObject *o = make_object(OBJECT_CHART, 10);
  chart_of(o)->SetChartType(3);
  int ok = 0;
  const Bytes bytes = write_object(&medium, o, 10, &ok);
  ASSERT_EQ(ok, 1);
  DrawObject *back = read_object(&medium, bytes, 10);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(chart_of(back), nullptr);
  EXPECT_EQ(chart_of(back)->GetChartType(), 3);
  EXPECT_EQ(chart_of(back)->GetHostObject(), back);
  EXPECT_EQ(source_of(back).lastRow, 5);
  EXPECT_EQ(write_object(&medium, back, 10, &ok), bytes);
  free_object(back);
  free_object(o);
}

}  // namespace
