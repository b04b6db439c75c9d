// An object's head as read from a file: its name bytes are kept when the
// length fits them, and a damaged length past them reads as no name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "docfile/object_bindings.h"
#include "sheet/draw_object.h"

namespace {

TEST(ObjectHeadRead, ANameLengthPastItsBytesIsNoName) {
  const struct {
    uint8_t length;
    uint8_t kept;
  } cases[] = {{5, 5}, {15, 15}, {16, 0}, {255, 0}};
  for (const auto &c : cases) {
    ObjectHeadFile head{};
    head.bytes[0] = c.length;
    std::memcpy(head.bytes + 1, "Arrow of fifteen", 15);
    head.id = 7;
    DrawObject object{};
    object_head_from_file(&head, &object);
    EXPECT_EQ(object.head_bytes[0], c.kept) << int(c.length);
    EXPECT_EQ(object.id, 7);
  }
}

}  // namespace
