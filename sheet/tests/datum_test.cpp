// Datums: making them into values, sizes, comparison, copies, numbers, the
// write and read helpers, and what a released handle leaves behind.
#include "sheet/datum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"

namespace {

// The fixture keeps a copy of each handle that make() hands out and releases them after the test
// body. A test may therefore change the size or type of its own Datum without touching the copy
// that is released.
class DatumTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Datum &d : made_) datum_release(&d);
    // The pending error is global, so it is reset here or one test's failure would still be set in
    // the next.
    pending_error = PendingError{};
  }

  // Goes through a ValueRecord, the way a datum travels as a value, and then lifts the handle out
  // of it. The checks are EXPECT and not ASSERT because ASSERT can only be used in a function
  // returning void.
  Datum make(void *data, int16_t type) {
    ValueRecord v{};
    EXPECT_EQ(datum_make(&v, data, type), 1);
    EXPECT_EQ(v.tag, VAL_DATUM);
    Datum d;
    datum_from_value(&v, &d);
    made_.push_back(d);
    return d;
  }

 private:
  std::vector<Datum> made_;
};

TEST_F(DatumTest, MakeSetsTheSizeByType) {
  char text[] = "abc";
  double pair[2] = {1, 2};
  int object = 0;
  unsigned char bytes[4] = {1, 2, 3, 4};
  // Byte strings count their NUL, so "abc" gives 4. A pair gives 8 and an object -1, whatever they
  // point to.
  struct Case {
    void *data;
    int16_t type;
    int32_t size;
  } cases[] = {
      {text, DATUM_BYTES, 4},
      {pair, DATUM_COMPLEX, 8},
      {&object, DATUM_OBJECT, -1},
      {bytes, 9, 0},  // unknown types keep their size
  };
  for (const Case &c : cases) {
    Datum d = make(c.data, c.type);
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.size, c.size);
    EXPECT_EQ(d.unused, 0);
    // The handle refers to the caller's own storage, not a copy. Later tests rely on this when
    // they change an array and look through the datum.
    EXPECT_EQ(datum_data(&d), c.data);
  }
}

// Byte strings compare by content, pairs by both numbers and objects by address. p and r differ
// only in their second number.
TEST_F(DatumTest, Equality) {
  char a[] = "same", b[] = "same", c[] = "other";
  double p[2] = {1, 0}, q[2] = {1, 0}, r[2] = {1, 1};
  int o1 = 0, o2 = 0;
  Datum da = make(a, DATUM_BYTES), db = make(b, DATUM_BYTES), dc = make(c, DATUM_BYTES);
  Datum dp = make(p, DATUM_COMPLEX), dq = make(q, DATUM_COMPLEX), dr = make(r, DATUM_COMPLEX);
  Datum d1 = make(&o1, DATUM_OBJECT), d1b = make(&o1, DATUM_OBJECT), d2 = make(&o2, DATUM_OBJECT);
  EXPECT_TRUE(datum_equal(&da, &db));
  EXPECT_FALSE(datum_equal(&da, &dc));
  EXPECT_TRUE(datum_equal(&dp, &dq));
  EXPECT_FALSE(datum_equal(&dp, &dr));
  EXPECT_TRUE(datum_equal(&d1, &d1b));
  EXPECT_FALSE(datum_equal(&d1, &d2));  // equal contents, other objects
  EXPECT_FALSE(datum_equal(&dp, &da));  // types differ, whatever the bytes

  unsigned char x[3] = {1, 2, 3}, y[3] = {1, 2, 3};
  Datum dx = make(x, 7), dy = make(y, 7);
  // An unknown type is made with size 0, so the size is set by hand to give the comparison three
  // bytes to look at.
  dx.size = dy.size = 3;
  EXPECT_TRUE(datum_equal(&dx, &dy));
  y[2] = 4;
  EXPECT_FALSE(datum_equal(&dx, &dy));
  // The first two bytes still agree, but the sizes are now 2 and 3.
  dy.size = 2;
  EXPECT_FALSE(datum_equal(&dx, &dy));
}

// The identity test itself: one object is equal to itself only.
TEST_F(DatumTest, IdentityIsTheSameAddressNotEqualContents) {
  const double a = 1.5, b = 1.5;
  EXPECT_EQ(value_identity_equal(&a, &a), 1);
  EXPECT_EQ(value_identity_equal(&a, &b), 0);
  // Two nulls count as the same address, while null against a real address does not.
  EXPECT_EQ(value_identity_equal(nullptr, nullptr), 1);
  EXPECT_EQ(value_identity_equal(&a, nullptr), 0);
}

TEST_F(DatumTest, CopyToBufferKeepsRoomForTheNul) {
  char text[] = "ab";
  Datum d = make(text, DATUM_BYTES);
  ASSERT_EQ(d.size, 3);
  // Two bytes of room hold one character and the NUL, so "ab" arrives as "a" and the call still
  // reports success. The buffer starts as 'x' so that a missing NUL would show.
  char buf[2] = {'x', 'x'};
  EXPECT_EQ(datum_copy_to_buffer(&d, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "a");
  char big[8];
  EXPECT_EQ(datum_copy_to_buffer(&d, big, sizeof big), 1);
  EXPECT_STREQ(big, "ab");
  // With no room even for the NUL the copy is refused.
  EXPECT_EQ(datum_copy_to_buffer(&d, big, 0), 0);
  double pair[2] = {1, 2};
  Datum p = make(pair, DATUM_COMPLEX);
  EXPECT_EQ(datum_copy_to_buffer(&p, big, sizeof big), 0);
}

TEST_F(DatumTest, CopiesOnlyByteStrings) {
  char text[] = "hello";
  Datum d = make(text, DATUM_BYTES);
  // The second argument picks the allocator: a copy made with 1 goes back through
  // mem_free_and_null, one made with 0 through free.
  char *app = datum_copy(&d, 1);
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app, "hello");
  mem_free_and_null(&app);
  char *sys = datum_copy(&d, 0);
  ASSERT_NE(sys, nullptr);
  EXPECT_STREQ(sys, "hello");
  std::free(sys);

  // A size that claims less than the string: the copy still ends in a NUL.
  d.size = 3;
  char *cut = datum_copy(&d, 1);
  // Three bytes claimed means "h", "e" and a NUL in place of the first "l".
  EXPECT_STREQ(cut, "he");
  mem_free_and_null(&cut);

  double pair[2] = {1, 2};
  Datum p = make(pair, DATUM_COMPLEX);
  EXPECT_EQ(datum_copy(&p, 1), nullptr);
}

TEST_F(DatumTest, NumbersAndEmptiness) {
  char text[] = "12.5";
  double real[2] = {3, 0}, complex[2] = {3, 1};
  int object = 0;
  Datum t = make(text, DATUM_BYTES), r = make(real, DATUM_COMPLEX),
        c = make(complex, DATUM_COMPLEX);
  Datum o = make(&object, DATUM_OBJECT);
  // The -1 is a marker: it shows whether a call wrote to n at all.
  double n = -1;
  EXPECT_EQ(datum_to_number(&t, &n), 1);
  EXPECT_EQ(n, 12.5);
  EXPECT_EQ(datum_to_number(&r, &n), 1);
  EXPECT_EQ(n, 3);
  // A pair with a second number other than zero still returns 1, but the result is NaN. Callers
  // must test the number as well as the return value.
  EXPECT_EQ(datum_to_number(&c, &n), 1);
  EXPECT_TRUE(std::isnan(n));
  n = -1;
  EXPECT_EQ(datum_to_number(&o, &n), 0);
  EXPECT_EQ(n, -1);

  EXPECT_FALSE(datum_is_empty(&t));
  // Only a byte string can be empty, and its size decides; a pair with size 0 is not.
  t.size = 0;
  EXPECT_TRUE(datum_is_empty(&t));
  r.size = 0;
  EXPECT_FALSE(datum_is_empty(&r));
  EXPECT_FALSE(datum_is_empty(&o));
}

std::string written;
int write_bytes(const void *bytes, int32_t count) {
  // Each call replaces the text, so a test sees the last write only. A count of 0 never looks at
  // the pointer.
  written = count ? std::string(static_cast<const char *>(bytes), count) : std::string();
  return 1;
}
std::string to_read;
int read_bytes(void *bytes, int32_t count) {
  // All or nothing: too little data fails before a byte is copied. Nothing is used up, so each
  // call reads from the front again.
  if (static_cast<size_t>(count) > to_read.size()) return 0;
  std::memcpy(bytes, to_read.data(), count);
  return 1;
}

TEST_F(DatumTest, WriteAndRead) {
  char text[] = "xyz";
  Datum t = make(text, DATUM_BYTES);
  EXPECT_EQ(datum_write(&t, write_bytes, 0), 1);
  EXPECT_EQ(written, std::string("xyz", 4));  // size bytes, the NUL included

  double pair[2] = {1.5, -2};
  Datum p = make(pair, DATUM_COMPLEX);
  EXPECT_EQ(datum_write(&p, write_bytes, 0), 1);
  ASSERT_EQ(written.size(), 16u);  // the size says 8, a pair moves 16
  EXPECT_EQ(std::memcmp(written.data(), pair, 16), 0);

  int object = 0;
  Datum o = make(&object, DATUM_OBJECT);
  written = "untouched";
  // An object is refused before the writer is called, which is why the marker text survives.
  EXPECT_EQ(datum_write(&o, write_bytes, 0), 0);
  EXPECT_EQ(written, "untouched");

  double other[2] = {7, 8};
  to_read.assign(reinterpret_cast<const char *>(other), 16);
  EXPECT_EQ(datum_read(&p, read_bytes, 0), 1);
  EXPECT_EQ(pair[0], 7);
  EXPECT_EQ(pair[1], 8);
  to_read = "short";  // a failed read leaves the pair alone
  EXPECT_EQ(datum_read(&p, read_bytes, 0), 0);
  EXPECT_EQ(pair[0], 7);

  to_read = "abc";
  EXPECT_EQ(datum_read(&t, read_bytes, 0), 0);  // four bytes wanted
  to_read = std::string("abc", 4);
  EXPECT_EQ(datum_read(&t, read_bytes, 0), 1);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(datum_read(&o, read_bytes, 0), 0);
}

TEST_F(DatumTest, AReleasedHandleReadsAsNoData) {
  char text[] = "gone";
  // Not made through make(), because the test releases the handle itself and TearDown would
  // release it again.
  ValueRecord v{};
  ASSERT_EQ(datum_make(&v, text, DATUM_BYTES), 1);
  Datum owner, copy;
  datum_from_value(&v, &owner);
  copy = owner;
  datum_release(&owner);
  EXPECT_EQ(datum_data(&copy), nullptr);
  EXPECT_EQ(datum_copy(&copy, 1), nullptr);
  char buf[8] = "x";
  // Here a released handle counts as success with an empty string, whereas datum_copy returns null
  // for it.
  EXPECT_EQ(datum_copy_to_buffer(&copy, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  written = "untouched";
  EXPECT_EQ(datum_write(&copy, write_bytes, 0), 1);
  EXPECT_EQ(written, "");
  // Works the size out again in place: the copy still carried the old one.
  datum_size(&copy);
  EXPECT_EQ(copy.size, 0);
}

TEST_F(DatumTest, TakingAnObjectDatum) {
  int object = 0;
  char text[] = "t";
  ValueRecord v{};
  ASSERT_EQ(datum_make(&v, &object, DATUM_OBJECT), 1);
  datum_from_value(&v, &taken_object_datum);
  // Taking the object turns v into the number 0, so this copy keeps the handle for the release.
  Datum owner = taken_object_datum;
  void *out = nullptr;
  EXPECT_EQ(value_take_object_datum(&v, &out), 1);
  EXPECT_EQ(out, &object);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 0);
  datum_release(&owner);

  ASSERT_EQ(datum_make(&v, text, DATUM_BYTES), 1);
  datum_from_value(&v, &owner);
  out = nullptr;
  // A byte string is not handed out, yet the call leaves its handle in taken_object_datum, as the
  // type checked below shows.
  EXPECT_EQ(value_take_object_datum(&v, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(taken_object_datum.type, DATUM_BYTES);
  datum_release(&owner);

  v = ValueRecord{};
  v.number = 4;
  // A plain number is refused too, and its 4 still becomes 0.
  EXPECT_EQ(value_take_object_datum(&v, &out), 0);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 0);
}

}  // namespace
