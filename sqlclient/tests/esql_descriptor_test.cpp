/*
 * Takes named descriptor areas through allocation, setting and reading of entries, deep copy and
 * release. Values pass through arrays of requests, each naming a host variable, an item, a host
 * type and a length; an item list ends with an empty request. The entry number picks an entry from
 * 1 upwards, or ESQL_DESCRIPTOR_COUNT picks the count of the whole area. Areas are found by name
 * and outlive the call that made them, so the fixture drops "d1" after each test.
 */
#include "sqlclient/esql/esql_descriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/tests/message_files_fixture.h"

namespace {

class EsqlDescriptor : public MessageFiles {
 protected:
  void SetUp() override {
    MessageFiles::SetUp();
    ASSERT_NE(esql_current_connection(), nullptr);
  }
  // Were "d1" left behind, the next test's allocation of it would be refused as a duplicate. Where
  // a test has no "d1" the release itself reports an error, so the errors are cleared after it and
  // not before.
  void TearDown() override {
    esql_deallocate_descriptor("d1");
    esql_clear_errors(esql_current_connection());
    MessageFiles::TearDown();
  }
  // Starts from -1 so that a call that writes nothing cannot pass for a count of 0.
  static int Count(const char *name) {
    int16_t count = -1;
    // The count is asked for with DESC_END as the item, so this array needs no empty request to
    // close it.
    const DescriptorRequest request[] = {{&count, DESC_END, HOST_SHORT, 2}};
    EXPECT_EQ(esql_get_descriptor(name, ESQL_DESCRIPTOR_COUNT, request, 0), 0);
    return count;
  }
};

// The cases run in order and the last leans on the one before: the 18-character name is still
// allocated when it comes again with two blanks. Those blanks are not counted, so the 20
// characters give -480 for a duplicate and not -483 for a name too long.
TEST_F(EsqlDescriptor, AllocateChecksNameAndMaximum) {
  const struct {
    const char *name;
    int max;
    int result;
  } cases[] = {
      {"d1", 0, -470},
      {"d1", -3, -470},
      {nullptr, 2, -471},
      {"   ", 2, -471},
      {"abcdefghijklmnopqrs", 2, -483},   // 19 characters
      {"abcdefghijklmnopqr", 2, 0},       // 18
      {"abcdefghijklmnopqr  ", 2, -480},  // the same name, blanks trailing
  };
  for (const auto &c : cases) {
    EXPECT_EQ(esql_allocate_descriptor(c.name, c.max), c.result) << (c.name ? c.name : "null");
    EXPECT_EQ(sqlca.sqlcode, c.result);
  }
  EXPECT_EQ(esql_deallocate_descriptor("abcdefghijklmnopqr"), 0);
  EXPECT_EQ(esql_deallocate_descriptor("abcdefghijklmnopqr"), -469);
  EXPECT_EQ(esql_deallocate_descriptor(""), -471);
}

TEST_F(EsqlDescriptor, NewEntriesHaveNoTypeAndANullIndicator) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 3), 0);
  EXPECT_EQ(Count("d1"), 3);
  // The look-up drops trailing blanks just as the allocation does.
  const SqlDescriptorArea *area = esql_find_descriptor("d1  ");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->max_count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(area->vars[i].type, -1);
    EXPECT_EQ(area->vars[i].ind_type, -1);
    // The indicator is reached through a pointer, so each entry must have storage for it from the
    // start, before anything is set.
    EXPECT_EQ(*area->vars[i].indicator, -1);
  }
}

// Entries count from 1: with two of them, 0 and 3 are both outside. The count selector is refused
// as well when the request asks for an item of an entry.
TEST_F(EsqlDescriptor, ItemIndexOutsideTheEntriesIsRefused) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 2), 0);
  int32_t type = 0;
  const DescriptorRequest items[] = {{&type, DESC_TYPE, HOST_LONG, 4}, {}};
  EXPECT_EQ(esql_get_descriptor("d1", 0, items, 0), -472);
  EXPECT_EQ(esql_get_descriptor("d1", 3, items, 0), -472);
  EXPECT_EQ(esql_get_descriptor("d1", ESQL_DESCRIPTOR_COUNT, items, 0), -472);
  EXPECT_EQ(esql_get_descriptor("nosuch", 1, items, 0), -469);
  // The entry exists here, so the refusal is for the unknown item number alone.
  const DescriptorRequest bad[] = {{&type, 42, HOST_LONG, 4}, {}};
  EXPECT_EQ(esql_get_descriptor("d1", 1, bad, 0), -474);
}

TEST_F(EsqlDescriptor, SetThenGetAnEntry) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 2), 0);
  int32_t type = SQL_TYPE_DECIMAL;
  int32_t precision = 10;
  int32_t scale = 2;
  char text[] = "123.45";
  char name[] = "amount";
  // The name is given with 6 characters and no NUL, the data with 7 bytes, its NUL included; both
  // read back as plain strings below.
  const DescriptorRequest set[] = {
      {&type, DESC_TYPE, HOST_LONG, 4},   {&precision, DESC_PRECISION, HOST_LONG, 4},
      {&scale, DESC_SCALE, HOST_LONG, 4}, {name, DESC_NAME, HOST_CHAR, 6},
      {text, DESC_DATA, HOST_CHAR, 7},    {}};
  ASSERT_EQ(esql_set_descriptor("d1", 1, set, 0), 0);
  int32_t got_type = -1, got_precision = -1, got_scale = -1, nullable = -1;
  int16_t indicator = -1, length = 0;
  char got_name[20] = {};
  char got_data[20] = {};
  const DescriptorRequest get[] = {{&got_type, DESC_TYPE, HOST_LONG, 4},
                                   {&length, DESC_LENGTH, HOST_SHORT, 2},
                                   {&got_precision, DESC_PRECISION, HOST_LONG, 4},
                                   {&got_scale, DESC_SCALE, HOST_LONG, 4},
                                   {&nullable, DESC_NULLABLE, HOST_LONG, 4},
                                   {&indicator, DESC_INDICATOR, HOST_SHORT, 2},
                                   {got_name, DESC_NAME, HOST_STRING, 20},
                                   {got_data, DESC_DATA, HOST_STRING, 20},
                                   {}};
  ASSERT_EQ(esql_get_descriptor("d1", 1, get, 0), 0);
  EXPECT_EQ(got_type, SQL_TYPE_DECIMAL);
  // A decimal's length packs precision and scale into two bytes: 10 * 256 + 2 = 2562, which is
  // 0x0A02. It was never set directly but follows from the two items.
  EXPECT_EQ(length, 0x0A02);
  EXPECT_EQ(got_precision, 10);
  EXPECT_EQ(got_scale, 2);
  EXPECT_EQ(nullable, 1);
  // Setting data without an indicator makes the entry not null; a new entry starts at -1.
  EXPECT_EQ(indicator, 0);
  EXPECT_STREQ(got_name, "amount");
  EXPECT_STREQ(got_data, "123.45");
  // The standard codes: DECIMAL is 3.
  const DescriptorRequest standard[] = {{&got_type, DESC_TYPE, HOST_LONG, 4}, {}};
  // The last argument 1 asks for standard type codes; the 0 above gave the library's own.
  ASSERT_EQ(esql_get_descriptor("d1", 1, standard, 1), 0);
  EXPECT_EQ(got_type, 3);
}

TEST_F(EsqlDescriptor, SetRulesOfLengthTypeAndCount) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 2), 0);
  int32_t char_type = SQL_TYPE_CHAR, varchar_type = SQL_TYPE_VARCHAR, length = 300, bad = 9;
  const DescriptorRequest no_length[] = {{&char_type, DESC_TYPE, HOST_LONG, 4}, {}};
  // CHAR has no length of its own, and with neither LENGTH nor DATA in the request there is
  // nothing to take it from.
  EXPECT_EQ(esql_set_descriptor("d1", 1, no_length, 0), -476);
  const DescriptorRequest long_varchar[] = {
      {&varchar_type, DESC_TYPE, HOST_LONG, 4}, {&length, DESC_LENGTH, HOST_LONG, 4}, {}};
  EXPECT_EQ(esql_set_descriptor("d1", 1, long_varchar, 0), -650);
  const DescriptorRequest no_type[] = {{&length, DESC_LENGTH, HOST_LONG, 4}, {}};
  // Entry 2 has never been given a type, so a length alone has nothing to belong to.
  EXPECT_EQ(esql_set_descriptor("d1", 2, no_type, 0), -478);
  const DescriptorRequest bad_standard[] = {{&bad, DESC_TYPE, HOST_LONG, 4}, {}};
  EXPECT_EQ(esql_set_descriptor("d1", 1, bad_standard, 1), -473);
  // CHAR without LENGTH takes the length of its data, less the NUL.
  char text[] = "abc";
  const DescriptorRequest from_data[] = {
      {&char_type, DESC_TYPE, HOST_LONG, 4}, {text, DESC_DATA, HOST_CHAR, 4}, {}};
  ASSERT_EQ(esql_set_descriptor("d1", 1, from_data, 0), 0);
  // The four bytes hold "abc" and its NUL, which leaves 3.
  EXPECT_EQ(esql_find_descriptor("d1")->vars[0].length, 3);
  int32_t one = 1, three = 3;
  const DescriptorRequest count_one[] = {{&one, DESC_END, HOST_LONG, 4}};
  const DescriptorRequest count_three[] = {{&three, DESC_END, HOST_LONG, 4}};
  // The count may go down but not above the maximum fixed at allocation, which is 2 here.
  EXPECT_EQ(esql_set_descriptor("d1", ESQL_DESCRIPTOR_COUNT, count_three, 0), -472);
  EXPECT_EQ(esql_set_descriptor("d1", ESQL_DESCRIPTOR_COUNT, count_one, 0), 0);
  EXPECT_EQ(Count("d1"), 1);
}

TEST_F(EsqlDescriptor, DataOfANullEntryNeedsTheIndicator) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 1), 0);
  int32_t type = SQL_TYPE_INTEGER;
  int16_t null = -1;
  const DescriptorRequest set[] = {{&type, DESC_TYPE, HOST_LONG, 4}, {}};
  ASSERT_EQ(esql_set_descriptor("d1", 1, set, 0), 0);
  const DescriptorRequest set_null[] = {{&null, DESC_INDICATOR, HOST_SHORT, 2}, {}};
  ASSERT_EQ(esql_set_descriptor("d1", 1, set_null, 0), 0);
  int32_t value = 0;
  const DescriptorRequest data_only[] = {{&value, DESC_DATA, HOST_LONG, 4}, {}};
  // Data alone is refused because the caller could not tell a null from a value. With the
  // indicator in the same request the call succeeds, even though it stands after the data in the
  // list.
  EXPECT_EQ(esql_get_descriptor("d1", 1, data_only, 0), -475);
  int16_t indicator = 0;
  const DescriptorRequest both[] = {
      {&value, DESC_DATA, HOST_LONG, 4}, {&indicator, DESC_INDICATOR, HOST_SHORT, 2}, {}};
  EXPECT_EQ(esql_get_descriptor("d1", 1, both, 0), 0);
  EXPECT_EQ(indicator, -1);
}

TEST_F(EsqlDescriptor, NameLongerThanItsDestination) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 1), 0);
  char name[] = "a_long_name";
  const DescriptorRequest set[] = {{name, DESC_NAME, HOST_CHAR, 11}, {}};
  ASSERT_EQ(esql_set_descriptor("d1", 1, set, 0), 0);
  char got[8] = {};
  const DescriptorRequest get[] = {{got, DESC_NAME, HOST_FIXCHAR, 4}, {}};
  // The name is cut and still delivered along with the error. HOST_FIXCHAR fills its four bytes
  // without a NUL, so the check builds the string from an explicit length.
  EXPECT_EQ(esql_get_descriptor("d1", 1, get, 0), -477);
  EXPECT_EQ(std::string(got, 4), "a_lo");
}

TEST_F(EsqlDescriptor, DeepCopyOwnsItsParts) {
  ASSERT_EQ(esql_allocate_descriptor("d1", 2), 0);
  int32_t type = SQL_TYPE_CHAR;
  char text[] = "hello";
  char name[] = "c";
  const DescriptorRequest set[] = {{&type, DESC_TYPE, HOST_LONG, 4},
                                   {text, DESC_DATA, HOST_CHAR, 6},
                                   {name, DESC_NAME, HOST_CHAR, 1},
                                   {}};
  ASSERT_EQ(esql_set_descriptor("d1", 1, set, 0), 0);
  SqlDescriptorArea *area = esql_find_descriptor("d1");
  SqlDescriptorArea *copy = esql_copy_area(area, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, "d1");
  EXPECT_EQ(copy->count, 2);
  // Equal contents are not enough: a shared pointer would be freed twice, by esql_free_area_copy()
  // here and by the release of "d1" in TearDown().
  EXPECT_NE(copy->vars[0].data, area->vars[0].data);
  EXPECT_EQ(std::string(copy->vars[0].data, 5), "hello");
  EXPECT_STREQ(copy->vars[0].name, "c");
  EXPECT_EQ(*copy->vars[0].indicator, 0);
  EXPECT_EQ(*copy->vars[1].indicator, -1);
  esql_free_area_copy(copy);
}

}  // namespace
