/*
 * Feeds hand-built argument blocks to the attribute decoders and compares the records they fill
 * with worked values. A block holds raw selector bytes, then a number, text or expression where
 * the clause takes one; the decoder moves a cursor through it and returns 1, or 0 for a clause it
 * can't take. Early cases call single decoders, later ones go through arg_read_attribute, whose
 * leading byte picks a record from an AttributeSlots. Steps often reuse one record, so their order
 * matters, and cases that replace program-wide state restore it at their end.
 */
#include "script/arg_attributes.h"

#include <gtest/gtest.h>

#include "charts/chart_dataref.h"
#include "formula/tests/fn_fixture.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "script/dispatch_impl.h"
#include "script/run_script.h"
#include "script/tests/arg_test_util.h"
#include "sheet/sheets.h"

namespace {

class ArgAttributesTest : public FunctionTest {
 protected:
  // Returns the decoder's own result, so a case can expect a failure too. The cursor must stand at
  // the block's end either way: a clause read short or long would make the next one in a script
  // start at the wrong byte.
  template <typename Decoder, typename Record>
  int read(const ArgBlock &block, Decoder decoder, Record *record) {
    const uint8_t *cursor = block.data();
    int ok = decoder(&cursor, record);
    EXPECT_EQ(cursor, block.end());
    return ok;
  }
};

// One view runs through all the steps, because a second byte of 1 makes the number relative to the
// value left before. Rotation wraps: 370 gives 10, then -30 more gives -20, kept as 340, and an
// absolute -725 plus three turns is 355. Elevation clamps instead: 90 less 200 is held at -90, and
// 30 more gives -60.
TEST_F(ArgAttributesTest, ViewAnglesWrapAndClamp) {
  View3dAttr view{};
  const struct {
    ArgBlock block;
    int16_t View3dAttr::*field;
    int16_t expected;
  } steps[] = {
      {ArgBlock().raw({0, 0}).number(370), &View3dAttr::rotation, 10},
      {ArgBlock().raw({0, 1}).number(-30), &View3dAttr::rotation, 340},
      {ArgBlock().raw({0, 0}).number(-725), &View3dAttr::rotation, 355},
      {ArgBlock().raw({1, 0}).number(100), &View3dAttr::elevation, 90},
      {ArgBlock().raw({1, 1}).number(-200), &View3dAttr::elevation, -90},
      {ArgBlock().raw({1, 1}).number(30), &View3dAttr::elevation, -60},
      {ArgBlock().raw({2}).number(10), &View3dAttr::distance, 50},
      {ArgBlock().raw({2}).number(5000), &View3dAttr::distance, 1001},
      {ArgBlock().raw({3}).number(150), nullptr, 100},
      // Each bound is kept, one past it comes back to it.
      {ArgBlock().raw({1, 0}).number(90), &View3dAttr::elevation, 90},
      {ArgBlock().raw({1, 0}).number(91), &View3dAttr::elevation, 90},
      {ArgBlock().raw({1, 0}).number(-90), &View3dAttr::elevation, -90},
      {ArgBlock().raw({1, 0}).number(-91), &View3dAttr::elevation, -90},
      {ArgBlock().raw({2}).number(50), &View3dAttr::distance, 50},
      {ArgBlock().raw({2}).number(49), &View3dAttr::distance, 50},
      {ArgBlock().raw({2}).number(1001), &View3dAttr::distance, 1001},
      {ArgBlock().raw({2}).number(1002), &View3dAttr::distance, 1001},
      {ArgBlock().raw({3}).number(100), nullptr, 100},
      {ArgBlock().raw({3}).number(101), nullptr, 100},
      {ArgBlock().raw({3}).number(0), nullptr, 0},
      {ArgBlock().raw({3}).number(-1), nullptr, 0},
  };
  for (const auto &s : steps) {
    ASSERT_EQ(read(s.block, arg_read_view3d_attr, &view), 1);
    // A null field stands for the first entry of percents, an array element that a plain member
    // pointer to int16_t can't name.
    EXPECT_EQ(s.field ? view.*s.field : view.percents[0], s.expected);
  }
  const ArgBlock unknown = ArgBlock().raw({5});
  EXPECT_EQ(read(unknown, arg_read_view3d_attr, &view), 0);
}

// The width is held to 0..32767, the positive range of 16 bits. Selectors 2, 3 and 4 each fill
// their own part of the one style byte and must leave the others alone: 0x0B, then 2 as 0x20, then
// 3 as 0xC0, together 0xEB.
TEST_F(ArgAttributesTest, LineWidthAndStyleFields) {
  LineAttr line{};
  read(ArgBlock().raw({0}).number(40000), arg_read_line_attr, &line);
  EXPECT_EQ(line.width, 32767);
  read(ArgBlock().raw({0}).number(-5), arg_read_line_attr, &line);
  EXPECT_EQ(line.width, 0);
  ASSERT_EQ(read(ArgBlock().raw({2, 0x0B}), arg_read_line_attr, &line), 1);
  ASSERT_EQ(read(ArgBlock().raw({3, 2}), arg_read_line_attr, &line), 1);
  ASSERT_EQ(read(ArgBlock().raw({4, 3}), arg_read_line_attr, &line), 1);
  EXPECT_EQ(line.style, 0xEB);
  ASSERT_EQ(read(ArgBlock().raw({1, 0}).number(0xFF), arg_read_line_attr, &line), 1);
  // The lowest byte of a colour number is its red part.
  EXPECT_EQ(line.color.first.red, 0xFF);
}

TEST_F(ArgAttributesTest, BoxAndFill) {
  BoxAttr box{};
  // The style clause carries two bytes, bits to clear and bits to set: 0xF0 without 0x30 is 0xC0,
  // and with 0x01 it is 0xC1. Starting from zero would not show the clearing.
  box.style = 0xF0;
  ASSERT_EQ(read(ArgBlock().raw({0, 0x30, 0x01}), arg_read_box_attr, &box), 1);
  EXPECT_EQ(box.style, 0xC1);
  // Selector byte 2 addresses the second value alone. Unlike a line width, a negative number is
  // kept here.
  ASSERT_EQ(read(ArgBlock().raw({1, 2}).number(-7), arg_read_box_attr, &box), 1);
  EXPECT_EQ(box.values[0], 0);
  EXPECT_EQ(box.values[1], -7);
  ASSERT_EQ(read(ArgBlock().raw({3}).number(400), arg_read_box_attr, &box), 1);
  EXPECT_EQ(box.byte_value, 255);

  FillAttr fill{};
  // A pattern past 15 falls back to 0 instead of being clamped to 15, so 16 and 15 have quite
  // different results.
  read(ArgBlock().raw({3}).number(16), arg_read_fill_attr, &fill);
  EXPECT_EQ(fill.pattern, 0);
  read(ArgBlock().raw({3}).number(15), arg_read_fill_attr, &fill);
  EXPECT_EQ(fill.pattern, 15);
  // The number is too large for 16 bits, which shows that fill values are kept at full width.
  read(ArgBlock().raw({2}).number(-100000), arg_read_fill_attr, &fill);
  EXPECT_EQ(fill.values[1], -100000);
}

TEST_F(ArgAttributesTest, FontClauses) {
  FontSpec font{};
  // An empty name asks for the default font and is no error.
  ASSERT_EQ(read(ArgBlock().raw({1}).text(""), arg_read_font_attr, &font), 1);
  EXPECT_EQ(from_pstr(font.name), from_pstr(attr_default_font_name));
  ASSERT_EQ(read(ArgBlock().raw({1}).text("Courier"), arg_read_font_attr, &font), 1);
  EXPECT_EQ(from_pstr(font.name), "Courier");
  // The name is memory the record holds, so the case releases it once the names are checked; the
  // size and style clauses below don't need it.
  mem_free_and_null(&font.name);
  read(ArgBlock().raw({2}).number(0), arg_read_font_attr, &font);
  EXPECT_EQ(font.size, app_default_font_points);
  read(ArgBlock().raw({2}).number(5000), arg_read_font_attr, &font);
  EXPECT_EQ(font.size, ATTR_FONT_SIZE_MAX);
  // Zero and negative sizes mean the default size, while sizes that are too large are cut to the
  // maximum: 1638 is kept and 1639 comes back to it.
  const struct {
    int32_t given, kept;
  } sizes[] = {{1, 1}, {-1, app_default_font_points}, {1638, 1638}, {1639, 1638}};
  for (const auto &c : sizes) {
    read(ArgBlock().raw({2}).number(c.given), arg_read_font_attr, &font);
    EXPECT_EQ(font.size, c.kept) << c.given;
  }
  // The letters edit the style and don't replace it: from 0x03, "bU" takes away 0x01 and adds
  // 0x04, while 0x02 stays, giving 0x06.
  font.style = 0x03;
  ASSERT_EQ(read(ArgBlock().raw({3}).text("bU"), arg_read_font_attr, &font), 1);
  EXPECT_EQ(font.style, 0x06);
}

// Each row of the range becomes one entry and each column a number in it, so A1..D2 gives two
// entries of four. The second row has just its first cell filled, to show what blanks become.
TEST_F(ArgAttributesTest, ValuesTableAndCode) {
  number_cell(0, 0, 0, 1);
  number_cell(0, 0, 1, 2);
  number_cell(0, 0, 2, 3);
  number_cell(0, 0, 3, 4);
  number_cell(0, 1, 0, 5);
  ValuesAttr values{};
  ASSERT_EQ(read(ArgBlock().raw({1}).expr("indirect(\"A1..D2\")"), arg_read_values_attr, &values),
            1);
  ASSERT_EQ(values.entry_count, 2);
  EXPECT_EQ(values.entries[0][3], 4);
  EXPECT_EQ(values.entries[1][0], 5);
  EXPECT_EQ(values.entries[1][1], 0) << "an empty cell is a blank zero";
  // Any other value empties the table.
  ASSERT_EQ(read(ArgBlock().raw({1}).number(3), arg_read_values_attr, &values), 1);
  EXPECT_EQ(values.entry_count, 0);
  // C2 now holds text, which can't become a number, so the same range that was read above is
  // refused.
  text_cell(0, 1, 2, "t");
  EXPECT_EQ(read(ArgBlock().raw({1}).expr("indirect(\"A1..D2\")"), arg_read_values_attr, &values),
            0);
  // A code out of range becomes 256 whether it is too large or negative; 200 is kept as given.
  // This is a fallback value and not a clamp at both ends, since -1 does not give 0.
  read(ArgBlock().raw({2}).number(300), arg_read_values_attr, &values);
  EXPECT_EQ(values.code, 256);
  read(ArgBlock().raw({2}).number(-1), arg_read_values_attr, &values);
  EXPECT_EQ(values.code, 256);
  read(ArgBlock().raw({2}).number(200), arg_read_values_attr, &values);
  EXPECT_EQ(values.code, 200);
  read(ArgBlock().raw({0}).number(0.25), arg_read_values_attr, &values);
  EXPECT_EQ(values.real, 0.25);
  values_attr_free(&values);
}

// The decoder returns a pair for the caller to apply as (format & keep) | value; keep has zeros
// where the clause owns the bits. For digits, -3 gives 0x8003, the sign in the top bit and 3 in
// the low four, and 20 is held to 15. In the last two rows, bit number 3 is set or cleared: value
// 8 or 0 with keep 0xFFF7.
TEST_F(ArgAttributesTest, NumberFormatBits) {
  const struct {
    ArgBlock block;
    uint16_t value;
    uint16_t keep;
  } cases[] = {
      {ArgBlock().raw({1}).number(-3), 0x8003, 0x7FF0},
      {ArgBlock().raw({1}).number(20), 15, 0x7FF0},
      {ArgBlock().raw({0, 80}).number(9), 80 + 64, 0xFF0F},
      {ArgBlock().raw({0, 160}).number(0), 160, 0xFF0F},
      {ArgBlock().raw({0, 48}), 48, 0xFF0F},
      {ArgBlock().raw({2, 1, 3}), 8, 0xFFF7},
      {ArgBlock().raw({2, 0, 3}), 0, 0xFFF7},
  };
  for (const auto &c : cases) {
    // Left unset on purpose of the check: both outputs have to be written by the decoder for the
    // comparisons to hold.
    uint16_t value, keep;
    const uint8_t *cursor = c.block.data();
    ASSERT_EQ(arg_as_number_format(&cursor, &value, &keep, nullptr), 1);
    EXPECT_EQ(cursor, c.block.end());
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(keep, c.keep);
  }
  // Format code 224 is followed by a picture text, which doesn't fit in the format word and comes
  // back through the separate buffer. The buffer needs room for the longest counted string.
  const ArgBlock picture = ArgBlock().raw({0, 224}).text("0.00");
  const uint8_t *cursor = picture.data();
  uint16_t value, keep;
  LenString text[PSTR_MAX_LEN + 2];
  ASSERT_EQ(arg_read_format_bits(&cursor, &value, &keep, text), 1);
  EXPECT_EQ(value, 224);
  EXPECT_EQ(from_pstr(text), "0.00");
}

// A single reference goes through all the steps, so each one also tests the change from the kind
// before it: literal to cells, cells to empty, a failure, then back to a literal.
TEST_F(ArgAttributesTest, ChartDataReferences) {
  DataRef ref{};
  ASSERT_EQ(read(ArgBlock().text("1,2.5,3"), chart_dataref_from_arg, &ref), 1);
  EXPECT_EQ(ref.kind, DATAREF_LITERAL);
  ASSERT_NE(ref.literal, nullptr);
  EXPECT_EQ(from_pstr(ref.literal->text), "1,2.5,3") << "the whole text is one literal";
  EXPECT_EQ(ref.literal->font.colour_kind, 1);
  // The literal is released when a range replaces it.
  ASSERT_EQ(read(ArgBlock().expr("B3..A1", true), chart_dataref_from_arg, &ref), 1);
  EXPECT_EQ(ref.kind, DATAREF_CELLS);
  EXPECT_EQ(ref.literal, nullptr);
  // Rows and columns count from 0, so B3 is row 2, column 1. The corners are not sorted, or A1
  // would have come first.
  EXPECT_EQ(ref.first_row, 2) << "a reference keeps its rows as written";
  EXPECT_EQ(ref.first_col, 1);
  ASSERT_EQ(read(ArgBlock().text(""), chart_dataref_from_arg, &ref), 1);
  EXPECT_EQ(ref.kind, DATAREF_CELLS);
  EXPECT_LT(ref.first_row, 0) << "an empty text names no cells";
  EXPECT_EQ(read(ArgBlock().number(3), chart_dataref_from_arg, &ref), 0);
  EXPECT_EQ(ref.kind, DATAREF_CELLS) << "a failure leaves the reference as it was";
  // A literal keeps at most 254 characters.
  ASSERT_EQ(read(ArgBlock().text(std::string(255, 'x')), chart_dataref_from_arg, &ref), 1);
  ASSERT_NE(ref.literal, nullptr);
  // Element 0 of a counted string is its length, so this checks the cut from 255 characters to
  // 254.
  EXPECT_EQ(ref.literal->text[0], 254);
  chart_dataref_clear(&ref);
}

// The leading byte is the clause kind and the rest goes to that kind's decoder. Only the box,
// format word and mode word are offered here, so the other kinds have to fall back on the box or
// be ignored.
TEST_F(ArgAttributesTest, ClausesGoToTheirSlots) {
  BoxAttr box{};
  uint16_t format = 0x0123;
  uint16_t mode = 0xFFFF;
  const AttributeSlots slots = {nullptr, &box,    nullptr, nullptr, &format, nullptr,
                                nullptr, nullptr, nullptr, &mode,   nullptr};
  const uint8_t *cursor;
  // Colour and line clauses fall back on the box.
  const ArgBlock colour = ArgBlock().raw({0, 0}).number(0x0000FF);
  cursor = colour.data();
  ASSERT_EQ(arg_read_attribute(&cursor, &slots), 1);
  EXPECT_EQ(box.color.first.red, 0xFF);
  const ArgBlock line = ArgBlock().raw({1, 0}).number(12);
  cursor = line.data();
  ASSERT_EQ(arg_read_attribute(&cursor, &slots), 1);
  EXPECT_EQ(box.line.width, 12);
  const ArgBlock alignment = ArgBlock().raw({4, 2});
  cursor = alignment.data();
  ASSERT_EQ(arg_read_attribute(&cursor, &slots), 1);
  // The alignment 2 goes in as 0x2000 and the lower bits 0x0123 survive. The digits clause below
  // continues from this word: its low four bits go from 3 to 4, giving 0x2124.
  EXPECT_EQ(format, 0x2123);
  const ArgBlock digits = ArgBlock().raw({5, 1}).number(4);
  cursor = digits.data();
  ASSERT_EQ(arg_read_attribute(&cursor, &slots), 1);
  EXPECT_EQ(format, 0x2124);
  const ArgBlock two_bits = ArgBlock().raw({12, 2});
  cursor = two_bits.data();
  ASSERT_EQ(arg_read_attribute(&cursor, &slots), 1);
  // From a word of all ones, the clause clears just the bit 0x0002, so the bits around its field
  // are kept.
  EXPECT_EQ(mode, 0xFFFD);
  // A target without the slot ignores the clause; 9 and 10 change nothing.
  for (uint8_t kind : {3, 6, 9, 10}) {
    const ArgBlock b = ArgBlock().raw({kind, 0}).number(1);
    cursor = b.data();
    EXPECT_EQ(arg_read_attribute(&cursor, &slots), 1) << int(kind);
  }
  const ArgBlock unknown = ArgBlock().raw({13});
  cursor = unknown.data();
  EXPECT_EQ(arg_read_attribute(&cursor, &slots), 0);
}

// While the recording depth is above zero, arg_read_attribute notes which slots its caller offers
// and decodes nothing, which is why a null cursor will do. A box stands in for missing colour and
// line slots, so its own members are recorded for those.
TEST_F(ArgAttributesTest, RecordingNotesTheSlotsOffered) {
  FillAttr fill{};
  BoxAttr box{};
  const AttributeSlots slots = {nullptr, &box,    nullptr, nullptr, nullptr, nullptr,
                                &fill,   nullptr, nullptr, nullptr, nullptr};
  const AttributeSlots saved = attr_recorded;
  attr_recorded = AttributeSlots{};
  // The depth is a counter and has to be brought back down, or later clauses would be recorded
  // instead of carried out.
  attr_recording_depth++;
  const uint8_t *cursor = nullptr;
  EXPECT_EQ(arg_read_attribute(&cursor, &slots), 1);
  attr_recording_depth--;
  EXPECT_EQ(attr_recorded.fill, &fill);
  EXPECT_EQ(attr_recorded.color, &box.color);
  EXPECT_EQ(attr_recorded.line, &box.line);
  EXPECT_EQ(attr_recorded.font, nullptr);
  attr_recorded = saved;
}

TEST_F(ArgAttributesTest, TheDefaultsOfNewObjects) {
  const DefaultAttributes saved = attr_defaults;
  // The saved copy shares the name pointer with the live defaults. Nulling it first keeps the
  // decoder away from that name, so the copy restored at the end still points to valid memory; the
  // name made here is freed before that.
  attr_defaults.font.name = nullptr;
  const ArgBlock b = ArgBlock().raw({3, 1}).text("Times");
  const uint8_t *cursor = b.data();
  ASSERT_EQ(arg_read_default_attribute(&cursor), 1);
  EXPECT_EQ(from_pstr(attr_defaults.font.name), "Times");
  mem_free_and_null(&attr_defaults.font.name);
  attr_defaults = saved;
}

// With all the slots but the last filled, each kind must reach its own record. The records are
// shared by the cases, and each check looks at the field its clause names.
TEST_F(ArgAttributesTest, EveryClauseKindReachesItsSlot) {
  FontSpec font{};
  BoxAttr box{};
  ColorClause color{};
  LineAttr line{};
  uint16_t format = 0;
  ColorSpec rgb{};
  FillAttr fill{};
  View3dAttr view{};
  ValuesAttr values{};
  uint16_t mode = 0;
  const AttributeSlots slots = {&font, &box,  &color,  &line, &format, &rgb,
                                &fill, &view, &values, &mode, nullptr};
  const struct {
    ArgBlock clause;
    int result;
    // The lambdas capture nothing so that they convert to this plain function pointer; they reach
    // the records through the slots passed in.
    bool (*changed)(const AttributeSlots &s);
  } cases[] = {
      // A colour slot of its own takes the colour clause, not the box.
      {ArgBlock().raw({0, 1}).number(0x00FF00), 1,
       [](const AttributeSlots &s) {
         return s.color->second.green == 0xFF && s.box->color.second.green == 0;
       }},
      {ArgBlock().raw({1, 0}).number(-5), 1,
       [](const AttributeSlots &s) { return s.line->width == 0; }},
      {ArgBlock().raw({2, 3}).number(7), 1,
       [](const AttributeSlots &s) { return s.box->byte_value == 7; }},
      {ArgBlock().raw({3, 2}).number(12), 1,
       [](const AttributeSlots &s) { return s.font->size == 12; }},
      {ArgBlock().raw({6, 3}).number(16), 1,
       [](const AttributeSlots &s) { return s.fill->pattern == 0; }},
      {ArgBlock().raw({6, 2}).number(-40), 1,
       [](const AttributeSlots &s) { return s.fill->values[1] == -40; }},
      {ArgBlock().raw({7, 0, 0}).number(370), 1,
       [](const AttributeSlots &s) { return s.view->rotation == 10; }},
      {ArgBlock().raw({8}).number(0x030201), 1,
       [](const AttributeSlots &s) { return s.rgb->red == 1 && s.rgb->blue == 3; }},
      {ArgBlock().raw({11, 2}).number(300), 1,
       [](const AttributeSlots &s) { return s.values->code == 256; }},
      {ArgBlock().raw({12, 7}), 1, [](const AttributeSlots &s) { return *s.mode_word == 2; }},
      // A decoder's failure is the clause's.
      {ArgBlock().raw({3, 9}), 0, [](const AttributeSlots &) { return true; }},
      {ArgBlock().raw({7, 9}), 0, [](const AttributeSlots &) { return true; }},
  };
  for (const auto &c : cases) {
    const uint8_t *cursor = c.clause.data();
    EXPECT_EQ(arg_read_attribute(&cursor, &slots), c.result) << int(c.clause.data()[0]);
    // For the two failing clauses the check is always true, as just the result 0 matters there.
    EXPECT_TRUE(c.changed(slots)) << int(c.clause.data()[0]);
  }
  mem_free_and_null(&font.name);
  values_attr_free(&values);
}

// attribute_slots_of_front finds a target's slots by running its attribute executor in recording
// mode, so nothing in the target is changed. Slots from several calls are merged: the first font
// offered is kept, and the view missing from the first set comes from the second.
TEST_F(ArgAttributesTest, SlotsOfTheFrontTarget) {
  static FillAttr fill;
  static View3dAttr view;
  static FontSpec font;
  static FontSpec other_font;
  static int runs = 0;
  const PendingExecutors saved_executors = pending_executors;
  const FoundationHooks saved_hooks = foundation_hooks;
  // Statics outlive the case, so the count starts afresh if the case is run again in the same
  // process.
  runs = 0;
  // A drawing context that offers two sets: the slot reported first stays.
  pending_executors.gfx_set_context_attribute = [](const uint8_t *block) {
    runs++;
    const uint8_t *cursor = block;
    AttributeSlots first{};
    first.font = &font;
    first.fill = &fill;
    AttributeSlots second{};
    second.font = &other_font;
    second.view = &view;
    // The plain & makes both calls happen whatever the first returns; && could skip the second
    // set.
    return arg_read_attribute(&cursor, &first) & arg_read_attribute(&cursor, &second);
  };
  foundation_hooks.window_being_defined = [] { return true; };
  AttributeSlots out{};
  attribute_slots_of_front(&out);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(out.font, &font);
  EXPECT_EQ(out.fill, &fill);
  EXPECT_EQ(out.view, &view);
  EXPECT_EQ(out.rgb, nullptr);
  EXPECT_EQ(attr_recording_depth, 0);
  // Without a window being defined the selected objects answer: none yet.
  foundation_hooks.window_being_defined = [] { return false; };
  // The same out is passed again with the earlier slots still in it, so the nulls show that old
  // answers are cleared. The count staying at 1 shows that the drawing executor was not asked.
  attribute_slots_of_front(&out);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(out.font, nullptr);
  EXPECT_EQ(out.fill, nullptr);
  pending_executors = saved_executors;
  foundation_hooks = saved_hooks;
}

// Runs whole statements from script text, so parsing and dispatch are covered as well as decoding.
// The size 3000 is cut to the maximum, and centring gives 0x2000, the same bits as alignment 2 in
// the slot case above.
TEST_F(ArgAttributesTest, WithoutAWindowTheStatementSetsTheDefaults) {
  const DefaultAttributes saved = attr_defaults;
  attr_defaults.font.name = nullptr;
  attr_defaults.format_word = 0;
  // Lock and borders are the worksheet's own: the defaults take them and
  // change nothing.
  EXPECT_EQ(run_script_text("ATTRIBUTE FONT SIZE 3000; ATTRIBUTE ALIGN CENTER; "
                            "ATTRIBUTE FONT NAME \"\"; ATTRIBUTE BORDER \"T\"; ATTRIBUTE LOCK"),
            1);
  EXPECT_EQ(attr_defaults.font.size, ATTR_FONT_SIZE_MAX);
  EXPECT_EQ(attr_defaults.format_word, 0x2000);
  EXPECT_EQ(from_pstr(attr_defaults.font.name), from_pstr(attr_default_font_name));
  mem_free_and_null(&attr_defaults.font.name);
  attr_defaults = saved;
}

// Differences in the lowest and in the third byte must both count, while 0x01 against 0xff in the
// top byte must not.
TEST_F(ArgAttributesTest, RgbEqualIgnoresTheFourthByte) {
  EXPECT_TRUE(rgb_equal(0x01a0b0c0, 0xffa0b0c0));
  EXPECT_FALSE(rgb_equal(0x00a0b0c0, 0x00a0b0c1));
  EXPECT_FALSE(rgb_equal(0x00a1b0c0, 0x00a0b0c0));
}

}  // namespace
