// The templates new objects start from: each kind's own code, the default
// style's colour words where the records keep them, the arc's quarter,
// the polygon's pentagon.
#include "objects/object_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/chart_glue.h"
#include "foundation/byteorder.h"
#include "sheet/draw_object.h"

namespace {

// Fills the template table from the standard defaults and checks what a new object of each kind
// starts with. The fixture runs both initialisers before each test, and the tests then look
// templates up by kind code and read their raw bytes. The name test stands apart: it needs no
// table and writes into a zeroed object.
class ObjectTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    init_object_templates(object_defaults_standard());
    chart_glue_init();
  }
};

TEST_F(ObjectTemplates, EachKindHasItsOwnCode) {
  // Both ends count, so every code between the two enumerators must have a template that carries
  // that same code.
  for (int type = OBJECT_CONTROL_HOST; type <= OBJECT_PICTURE; type++) {
    const DrawObject *t = object_template(type);
    ASSERT_NE(t, nullptr) << type;
    EXPECT_EQ(t->type, type);
  }
  // A group is refused like the codes outside the range. The int{} casts give the list one element
  // type.
  for (int type : {0, 1, int{OBJECT_GROUP}, 12, int{OBJECT_DISCARD}})
    EXPECT_EQ(object_template(type), nullptr);
}

TEST_F(ObjectTemplates, ShapesTakeTheDefaultStyle) {
  struct Case {
    int type;
    uint32_t fill, pen;
    int32_t width;
  } const cases[] = {
      {OBJECT_LINE, 0x14000000, 0x01000000, 5},
      {OBJECT_ARC, 0x00000000, 0x01000000, 5},  // an arc starts unfilled
      {OBJECT_KIND_7, 0x14000000, 0x01000000, 5},
      {OBJECT_POLYGON, 0x14000000, 0x01000000, 5},
      {OBJECT_PICTURE, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const DrawObject *t = object_template(c.type);
    // The fill word is read from pen_raw and the pen word from pen.raw, whatever the field names
    // suggest.
    EXPECT_EQ(le_get_u32(t->pen_raw), c.fill) << c.type;
    EXPECT_EQ(le_get_u32(t->pen.raw), c.pen) << c.type;
    EXPECT_EQ(t->pen.value, c.width) << c.type;
  }
  EXPECT_EQ(le_get_u32(object_template(OBJECT_LINE)->pen_raw + 4), 0x01ffffffu);
}

TEST_F(ObjectTemplates, KindFields) {
  const DrawObject *line = object_template(OBJECT_LINE);
  EXPECT_EQ(line->words[0], 540);
  EXPECT_EQ(line->words[1], 0);
  const DrawObject *arc = object_template(OBJECT_ARC);
  EXPECT_EQ(arc->arc_point.a, 16383);
  EXPECT_EQ(arc->arc_point.b, 0);
  EXPECT_EQ(arc->words[0], 0);
  EXPECT_EQ(arc->words[1], 900);
  const DrawObject *polygon = object_template(OBJECT_POLYGON);
  EXPECT_EQ(polygon->words[0], SHAPE_CLOSED);
  EXPECT_EQ(polygon->words[1], 540);
  // Fatal on failure, because the count must cover the points indexed below, up to points[4].
  ASSERT_EQ(polygon->words[2], 5);
  EXPECT_EQ(polygon->points[2].a, 15000);
  EXPECT_EQ(polygon->points[4].b, 7500);
  const DrawObject *box = object_template(OBJECT_KIND_8);
  EXPECT_EQ(le_get_u32(box->fill.raw1), 0x14000000u);
  EXPECT_EQ(le_get_u32(box->fill.group.raw), 0x01000000u);  // the face colour
  EXPECT_EQ(box->fill.value2, 20);
}

TEST(ObjectName, ClipsToFifteenCharacters) {
  struct Case {
    const char *name, *stored;
  } const cases[] = {{"", ""}, {"Oval", "Oval"}, {"Sixteen letters!", "Sixteen letters"}};
  for (const Case &c : cases) {
    DrawObject o{};
    // Element 0 takes the length and the rest become zero; the characters follow without a
    // terminator.
    LenString name[64] = {static_cast<LenString>(std::strlen(c.name))};
    std::memcpy(name + 1, c.name, name[0]);
    object_set_name(&o, name);
    // Read back by the stored length: 16 characters come back as 15, without the exclamation mark.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(o.head_bytes + 1), o.head_bytes[0]), c.stored);
  }
}

}  // namespace
