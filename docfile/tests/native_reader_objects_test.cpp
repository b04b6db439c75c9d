// Drawing objects in native files: a group is its record, its members'
// records and a record 15; the reader rebuilds the nesting, and a record
// 15 with no group open leaves the sheet's own list alone; groups nest no
// deeper than they can be made; every kind but the chart reads back as it
// was written; mutated records read or fail without harm. (Object
// records carry the lengths of the old layouts, which the reader does not
// use: the tests read the records back rather than walk them.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "docfile/native_writer.h"
#include "docfile/serializer.h"
#include "docfile/tests/native_reader_fixture.h"
#include "foundation/memory.h"
#include "objects/control_ops.h"
#include "objects/frames/anchor.h"
#include "objects/object_list.h"
#include "sheet/draw_object.h"

namespace {

using native_test::body;
using native_test::Bytes;
using native_test::FileBuilder;
using native_test::NativeReaderTest;

DrawObject *new_object(uint16_t kind, int32_t id, DrawObject *members = nullptr) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  object->type = kind;
  object->id = id;
  object->first_row = static_cast<int16_t>(id);
  object->last_row = static_cast<int16_t>(id + 2);
  object->first_column = 1;
  object->last_column = 3;
  object->data = members;
  return object;
}

DrawObject *chain(std::vector<DrawObject *> objects) {
  for (size_t i = 0; i + 1 < objects.size(); i++) objects[i]->next = objects[i + 1];
  return objects.empty() ? nullptr : objects[0];
}

// The list as text: ids, a group's members in brackets.
std::string shape(const DrawObject *list) {
  std::string out;
  for (const DrawObject *o = list; o != nullptr; o = o->next) {
    if (!out.empty()) out += " ";
    out += std::to_string(o->id);
    if (o->type == OBJECT_GROUP) out += "[" + shape(static_cast<DrawObject *>(o->data)) + "]";
  }
  return out;
}

class ObjectRecords : public NativeReaderTest {
 protected:
  void TearDown() override {
    objects_free_list(&written_);
    NativeReaderTest::TearDown();
  }

  // The records write_object_list writes for `list` (kept until the end).
  Bytes write_list(DrawObject *list) {
    objects_free_list(&written_);
    written_ = list;
    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, path("objects"), true));
    docsave_begin(&s);
    EXPECT_EQ(write_object_list(list, NATIVE_V10), 1);
    EXPECT_EQ(docsave_end(0), 1);
    stream_close(&s);
    stream_dispose(&s);
    return read_all(path("objects"));
  }

 private:
  DrawObject *written_ = nullptr;
};

TEST_F(ObjectRecords, GroupsNestAndAStrayEndIsIgnored) {
  // 1[2[3]] 4: records 14, 14, 14, 15, 15, 14.
  DrawObject *inner = new_object(OBJECT_GROUP, 2, new_object(OBJECT_LINE, 3));
  const Bytes bytes =
      write_list(chain({new_object(OBJECT_GROUP, 1, inner), new_object(OBJECT_LINE, 4)}));
  const Bytes last = write_list(new_object(OBJECT_LINE, 5));

  FileBuilder file;
  file.raw(bytes).record(NREC_GROUP_END).raw(last).end();
  ASSERT_EQ(read(file), 1);
  EXPECT_EQ(shape(doc->sheets[0].objects), "1[2[3]] 4 5");
}

TEST_F(ObjectRecords, AGroupOfTwoIsFollowedByMoreObjects) {
  const Bytes bytes = write_list(chain(
      {new_object(OBJECT_GROUP, 1, chain({new_object(OBJECT_LINE, 2), new_object(OBJECT_LINE, 3)})),
       new_object(OBJECT_LINE, 4)}));
  ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1);
  EXPECT_EQ(shape(doc->sheets[0].objects), "1[2 3] 4");
}

TEST_F(ObjectRecords, EachSheetTakesTheObjectsAfterItsSelector) {
  const Bytes first = write_list(new_object(OBJECT_LINE, 1));
  const Bytes second = write_list(new_object(OBJECT_LINE, 2));
  FileBuilder file;
  file.record(NREC_SHEET_SELECT, Bytes{0, 0})
      .raw(first)
      .record(NREC_SHEET_SELECT, Bytes{1, 0})
      .raw(second)
      .end();
  ASSERT_EQ(read(file), 1);
  EXPECT_EQ(shape(doc->sheets[0].objects), "1");
  EXPECT_EQ(shape(doc->sheets[1].objects), "2");
}

TEST_F(ObjectRecords, AnObjectOfAKindWithoutATemplateFails) {
  Bytes bytes = write_list(new_object(OBJECT_LINE, 1));
  // The kind word follows the header, 16 bytes, the id, 4 bytes and the
  // rectangle.
  const size_t kind_at = 4 + 16 + 4 + 4 + 8;
  ASSERT_EQ(bytes[kind_at], OBJECT_LINE);
  bytes[kind_at] = 3;
  EXPECT_EQ(read(FileBuilder().raw(bytes).end()), 0);
  EXPECT_EQ(doc->sheets[0].objects, nullptr);
}

// `depth` groups, each the only member of the one outside it, around a
// line.
DrawObject *nested_groups(int depth) {
  DrawObject *inner = new_object(OBJECT_LINE, 1);
  for (int d = 1; d <= depth; d++) inner = new_object(OBJECT_GROUP, 1 + d, inner);
  return inner;
}

TEST_F(ObjectRecords, GroupsDeeperThanTheLimitAreDamage) {
  struct Case {
    int depth, result;
  } const cases[] = {{OBJECT_GROUP_DEPTH_MAX, 1}, {OBJECT_GROUP_DEPTH_MAX + 1, 0}};
  for (const Case &c : cases) {
    const Bytes bytes = write_list(nested_groups(c.depth));
    objects_free_list(&doc->sheets[0].objects);
    pending_error = PendingError{};
    EXPECT_EQ(read(FileBuilder().raw(bytes).end()), c.result) << c.depth;
    if (c.result == 0) {
      EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED);
    }
  }
}

TEST_F(ObjectRecords, ReadIdsRaiseTheDocumentsCounter) {
  const Bytes bytes = write_list(chain(
      {new_object(OBJECT_LINE, 40), new_object(OBJECT_GROUP, 7, new_object(OBJECT_LINE, 90))}));
  ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1);
  EXPECT_EQ(doc->object_counter, 90);
}

// One object of each kind that documents store, but the chart (whose
// record belongs to the chart's own code), with its kind's fields set.
DrawObject *every_kind() {
  std::vector<DrawObject *> all;
  auto *host = new_object(OBJECT_CONTROL_HOST, 1);
  host->data = create_text_box(nullptr, nullptr);
  all.push_back(host);
  auto *line = new_object(OBJECT_LINE, 2);
  line->words[0] = 540;
  line->words[1] = 0x0043;
  line->pen.value = 5;
  line->pen_raw[3] = 20;
  all.push_back(line);
  auto *arc = new_object(OBJECT_ARC, 3);
  arc->arc_point = RecPoint{16383, 0};
  arc->words[0] = 450;
  arc->words[1] = -900;
  all.push_back(arc);
  all.push_back(new_object(OBJECT_KIND_7, 4));
  auto *box = new_object(OBJECT_KIND_8, 5);
  box->fill.value1 = 20;
  box->fill.group.value = 5;
  all.push_back(box);
  auto *polygon = new_object(OBJECT_POLYGON, 6);
  polygon->words[0] = 3;
  polygon->words[1] = 300;
  object_point_count(polygon) = 3;
  polygon->points = static_cast<RecPoint *>(mem_alloc_zero(3 * sizeof(RecPoint)));
  for (int i = 0; i < 3; i++) polygon->points[i] = RecPoint{i * 8000, 16383 - i * 8000};
  all.push_back(polygon);
  all.push_back(new_object(OBJECT_PICTURE, 7));
  all.push_back(new_object(OBJECT_GROUP, 8,
                           chain({new_object(OBJECT_LINE, 9), new_object(OBJECT_KIND_7, 10)})));
  for (DrawObject *o : all) o->flags = OBJECT_LOCKED;
  all[3]->flags = OBJECT_HIDDEN;
  return chain(all);
}

TEST_F(ObjectRecords, EveryKindButTheChartReadsBackAsWritten) {
  const Bytes bytes = write_list(every_kind());
  ASSERT_EQ(read(FileBuilder().raw(bytes).end()), 1) << pending_error.pending_code;
  EXPECT_EQ(shape(doc->sheets[0].objects), "1 2 3 4 5 6 7 8[9 10]");
  std::vector<int> kinds;
  for (const DrawObject *o = doc->sheets[0].objects; o != nullptr; o = o->next)
    kinds.push_back(o->type);
  EXPECT_EQ(kinds, (std::vector<int>{2, 5, 6, 7, 8, 9, 10, 11}));
  // Written again, the records are the same bytes.
  DrawObject *back = doc->sheets[0].objects;
  doc->sheets[0].objects = nullptr;
  EXPECT_EQ(write_list(back), bytes);
}

// Changes `count` bytes of the object records to values that sit on the
// edges of the fields: counts and anchors past 0x7fff, frame units past
// 16383, kinds and nesting out of place.
Bytes mutate(Bytes bytes, std::mt19937 &random, int count) {
  static const uint8_t edges[] = {0x00, 0x01, 0x3f, 0x40, 0x7f, 0x80, 0xfe, 0xff, 0x0b, 0x0f};
  for (int i = 0; i < count; i++) {
    const size_t at = random() % bytes.size();
    bytes[at] = edges[random() % sizeof edges];
  }
  return bytes;
}

// What a read left is used as the program would: every frame worked out
// down the groups, inside a frame past 16 bits.
void use_frames(const DrawObject *list, const int32_t frame[4]) {
  for (const DrawObject *o = list; o != nullptr; o = o->next) {
    int32_t member[4];
    group_object_frame(frame, o, member);
    for (int i = 0; i < o->words[2] && o->type == OBJECT_POLYGON && o->points != nullptr; i++) {
      EXPECT_GE(rel_to_abs(o->points[i].a, member[0], member[2]), INT32_MIN);
    }
    if (o->type == OBJECT_GROUP) use_frames(static_cast<const DrawObject *>(o->data), member);
  }
}

TEST_F(ObjectRecords, MutatedObjectRecordsReadOrFailCleanly) {
  const Bytes clean = write_list(chain({nested_groups(3), every_kind()}));
  const char *more = std::getenv("VORLA_FUZZ_SECONDS");
  const int rounds = more != nullptr ? 4000 : 120;
  std::mt19937 random(42);
  int loaded = 0;
  for (int round = 0; round < rounds; round++) {
    const Bytes damaged = mutate(clean, random, 1 + round % 4);
    objects_free_list(&doc->sheets[0].objects);
    loaded += read(FileBuilder().raw(damaged).end());
    const int32_t frame[4] = {-2000000000, -2000000000, 2000000000, 2000000000};
    use_frames(doc->sheets[0].objects, frame);
    DrawObject *back = doc->sheets[0].objects;
    doc->sheets[0].objects = nullptr;
    write_list(back);
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
