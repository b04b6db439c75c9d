// Drawing objects in native files: a group is its record, its members'
// records and a record 15; the reader rebuilds the nesting, and a record
// 15 with no group open leaves the sheet's own list alone. (Object
// records carry the lengths of the old layouts, which the reader does not
// use: the tests read the records back rather than walk them.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docfile/native_writer.h"
#include "docfile/serializer.h"
#include "docfile/tests/native_reader_fixture.h"
#include "foundation/memory.h"
#include "objects/draw_object.h"
#include "objects/object_list.h"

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

}  // namespace
