/*
 * Runs rec_binding_check on seven building-block bindings and expects 1 from each, naming the key
 * of a binding that fails.
 */
#include <gtest/gtest.h>

#include "docfile/serializer.h"

namespace {

TEST(SerializerSmoke, BuildingBlockBindingsAgreeWithTheirTemplates) {
  for (const RecBinding *b :
       {&rec_style_binding, &rec_framed_style_binding, &rec_two_points_binding,
        &rec_header_block_binding, &rec_header_block_old_binding, &rec_literal_font_binding,
        &rec_four_reals_binding}) {
    EXPECT_EQ(rec_binding_check(b), 1) << b->key;
  }
}

}  // namespace
