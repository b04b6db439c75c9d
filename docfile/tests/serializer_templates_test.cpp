// The template table: its keys, its kind and type tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "docfile/serializer.h"
#include "testsupport/precondition_stops.h"

namespace {

std::vector<uint8_t> pairs_of(const char *key) {
  std::vector<uint8_t> pairs;
  for (const uint8_t *p = rec_template(key); p[0] != 0; p += 2)
    pairs.insert(pairs.end(), {p[0], p[1]});
  return pairs;
}

TEST(SerializerTemplates, EveryKeyIsUniqueAndFindsItsTemplate) {
  std::set<std::string> seen;
  for (const char *const *key = rec_template_keys; *key != nullptr; key++) {
    EXPECT_TRUE(seen.insert(*key).second) << *key;
    ASSERT_NE(rec_template(*key), nullptr) << *key;
  }
  EXPECT_EQ(rec_template("no-such-template"), nullptr);
}

// Every binding names its template: a binding without a key has a bug, and
// the test build stops there.
TEST(SerializerTemplates, NoKeyStops) {
  EXPECT_PRECONDITION_STOPS(rec_template(nullptr), "key != nullptr");
}

TEST(SerializerTemplates, TheVersion10HeaderStoresWhatTheVersion3OneStores) {
  EXPECT_EQ(pairs_of("doc-header-10"), pairs_of("doc-header-3"));
  EXPECT_EQ(pairs_of("object-any"), pairs_of("object-kind-5"));
  EXPECT_EQ(pairs_of("script-text"), pairs_of("control-type-1"));
}

TEST(SerializerTemplates, ObjectKindsBeginWithTheObjectHead) {
  for (int kind = 0; kind < REC_OBJECT_KINDS; kind++) {
    const char *key = rec_object_kind_keys[kind];
    if (kind == 0 || kind == 1 || kind == 3) {
      EXPECT_EQ(key, nullptr) << kind;  // reading such a kind fails
      continue;
    }
    ASSERT_NE(key, nullptr) << kind;
    std::vector<uint8_t> pairs = pairs_of(key);
    ASSERT_GE(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], 1);
    EXPECT_EQ(pairs[1], REC_OBJECT_HEAD) << key;
  }
  // A polygon goes on with its own fields, not with a line's.
  EXPECT_NE(pairs_of(rec_object_kind_keys[9]), pairs_of("object-any"));
}

TEST(SerializerTemplates, ControlTypesRunFromTheHeadToTheEnd) {
  for (const char *const *table : {rec_control_type_keys, rec_control_type_keys_old}) {
    for (int type = 0; type < REC_CONTROL_TYPES; type++) {
      std::vector<uint8_t> pairs = pairs_of(table[type]);
      ASSERT_GE(pairs.size(), 4u) << type;
      EXPECT_EQ(pairs[1], REC_CONTROL_HEAD) << type;
      EXPECT_EQ(pairs[pairs.size() - 1], REC_CONTROL_END) << type;
    }
    // Types 16 to 18 store only the head.
    for (int type : {16, 17, 18}) EXPECT_STREQ(table[type], "control-only");
  }
  EXPECT_STRNE(rec_control_type_keys[2], rec_control_type_keys_old[2]);
  EXPECT_STREQ(rec_control_type_keys[4], rec_control_type_keys_old[4]);
}

}  // namespace
