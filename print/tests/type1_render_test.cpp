// Glyphs of real fonts rendered by the rasterizer: their shapes.
#include <gtest/gtest.h>

#include "print/tests/type1_fixture.h"

namespace {

using namespace t1test;

TEST(Type1Render, Dump) {
  FontFile f(std::string(kUrw) + "NimbusSans-Regular.t1");
  ASSERT_EQ(f.load(), 1);
  for (double size : {12.0, 24.0}) {
    Mask m = render(f, "O", size);
    printf("%dx%d off %d %d\n%s", m.width, m.height, m.x_offset, m.y_offset, m.art().c_str());
    m = render(f, "A", size);
    printf("%dx%d off %d %d\n%s", m.width, m.height, m.x_offset, m.y_offset, m.art().c_str());
  }
}

}  // namespace
