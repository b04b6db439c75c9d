// The common part of new controls, hit regions and cursors by type, and
// labels broken into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

// Checks what new controls start with, how a part takes colours from its host, how hit tests and
// cursors depend on type and state, and how labels are broken and drawn. Strings here carry their
// length in the first unit with the characters after it, and text_of turns them into ordinary
// strings for comparing. The tests have no fixture, so each control is made and destroyed in the
// test itself. The label test swaps the global device table for a small one of its own, which
// notes the drawn lines in a shared list.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// The @ is taken out of "Sa@ve" and marks the character after it. Positions count from 1, so v in
// "Save" is 3, and its character is kept in upper case.
TEST(ControlCommon, NewControlsTakeTheInterfaceDefaults) {
  LenString label[256];
  ControlRecord *button = create_push_button(c_to_pstr("Sa@ve", label));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(text_of(button->label), "Save");
  EXPECT_EQ(button->mnemonic_positions[0], 3);
  EXPECT_EQ(button->mnemonic_chars[0], 'V');
  EXPECT_EQ(button->flags & 0x03, 0x03);
  EXPECT_EQ(button->alignment, 2);
  EXPECT_EQ(button->link_flags, 0);
  EXPECT_EQ(button->linked_row, -2);
  EXPECT_EQ(button->linked_column, -2);
  EXPECT_EQ(button->linked_sheet, -2);
  // This field starts at -1 while the three linked_ fields above start at -2, so one check does
  // not serve for both.
  EXPECT_EQ(button->link_listener, -1);
  EXPECT_EQ(button->title_fill[0].flag, 0);
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->frame_style.fill_background.flag, 0x18);  // the text box frame
  EXPECT_EQ(box->frame_style.line_width, 5);
  EXPECT_EQ(box->frame_style.shadow_h, 20);
  // No label was passed, yet the field points at a string of length zero and can be read without a
  // null check.
  EXPECT_EQ(text_of(box->label), "");
  ctl_destroy(nullptr, &button);
  ctl_destroy(nullptr, &box);
}

// Two colours are taken over with their flags, but for fill_background just the colour is: the
// part keeps its flag 0x04 though the host's is 0x14. The call writes to the host too, setting its
// shade_source to the same 0x778899.
TEST(ControlCommon, AnAttachedPartTakesItsHostsColoursButKeepsItsFrame) {
  ControlRecord *host = create_list_box();
  ControlRecord *part = create_list_box();
  host->frame_style.fill = color_spec(0x112233, 1);
  host->frame_style.line_background = color_spec(0x445566, 1);
  host->frame_style.fill_background = color_spec(0x778899, 0x14);
  part->frame_style.fill_background.flag = 0x04;
  ctl_copy_frame_colours(host, part);
  EXPECT_EQ(color_spec_word(part->frame_style.fill), color_spec_word(host->frame_style.fill));
  // The flag sits in the top byte above the colour, so flag 1 with 0x445566 reads 0x01445566.
  EXPECT_EQ(color_spec_word(part->frame_style.line_background), 0x01445566u);
  EXPECT_EQ(color_spec_rgb(part->frame_style.fill_background), 0x778899u);
  EXPECT_EQ(part->frame_style.fill_background.flag, 0x04);
  EXPECT_EQ(color_spec_rgb(host->shade_source), 0x778899u);
  ctl_destroy(nullptr, &host);
  ctl_destroy(nullptr, &part);
}

// Being hit and being usable are separate answers. Region 1 is a control that takes the pointer
// and has its own cursor; region 2 is a dimmed or passive one, still hit but with cursor 0. A
// hidden control is not hit at all.
TEST(ControlCommon, HitRegionsAndCursors) {
  struct Case {
    ControlRecord *(*make)();
    uint16_t flags;
    int32_t v, h;
    int tracking, hit, region, cursor;
  } cases[] = {
      {[] { return create_push_button(nullptr); }, 0, 15, 50, 0, 1, 1, 7},
      {[] { return create_push_button(nullptr); }, 0, 50, 50, 0, 0, 0, 0},
      {[] { return create_text_box(nullptr, nullptr); }, 0, 15, 50, 0, 1, 1, 6},
      {[] { return create_text_box(nullptr, nullptr); }, CONTROL_DIMMED, 15, 50, 0, 1, 2, 0},
      {[] { return create_text_box(nullptr, nullptr); }, CONTROL_HIDDEN, 15, 50, 0, 0, 0, 0},
      // A static text takes no input.
      {[] { return create_static_text(nullptr, nullptr); }, 0, 15, 50, 0, 1, 2, 0},
      {[] { return create_radio_group(); }, 0, 15, 50, 0, 1, 2, 0},  // on no item
  };
  const int32_t rect[4] = {10, 10, 30, 110};
  for (const Case &c : cases) {
    ControlRecord *control = c.make();
    control->flags |= c.flags;
    ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
    EXPECT_EQ(ctl_hit_test(control, c.v, c.h, c.tracking), c.hit) << control->type;
    // The hit test leaves its region in a global and ctl_cursor_at sets it back to 0, so it has to
    // be read between the two calls.
    EXPECT_EQ(ctl_hit_region, c.region) << control->type;
    EXPECT_EQ(ctl_cursor_at(control, c.v, c.h, rect), c.cursor) << control->type;
    EXPECT_EQ(ctl_hit_region, 0);
    ctl_destroy(nullptr, &control);
  }
}

// Every character 10 units wide; lines drawn are noted with their place.
std::vector<std::string> lines;

// Entries not set here stay null, so breaking and drawing labels may use just these five. Lines
// are 14 apart, height 12 plus leading 2, and the first baseline is 10 + 8 = 18.
DeviceOps label_device() {
  DeviceOps ops{};
  ops.text_width = [](const LenString *s) { return int32_t{10} * s[0]; };
  ops.font_ascent = [] { return int32_t{8}; };
  ops.font_height = [] { return int32_t{12}; };
  ops.font_leading = [] { return int32_t{2}; };
  ops.pstring_at = [](int32_t v, int32_t h, const LenString *s) {
    lines.push_back(std::to_string(v) + "," + std::to_string(h) + " " + text_of(s));
    return 1;
  };
  return ops;
}

// In 75 units "one two" takes 70 and fits; the blank at the break is dropped. "abcdefgh" has no
// blank, so at 35 it is cut after three characters. Drawing starts 1 inside the left edge: with 88
// of room, "one two" leaves 18, which gives 11 at the left, 11 + 9 = 20 centred and 11 + 18 = 29
// at the right.
TEST(ControlLabels, BrokenAtBlanksAndDrawnByAlignment) {
  DeviceOps ops = label_device();
  DeviceOps *saved = dev_ops;
  dev_ops = &ops;
  struct Case {
    const char *text;
    int32_t width;
    int alignment;
    std::vector<std::string> drawn;
  } cases[] = {
      {"one two three", 75, 0, {"18,11 one two", "32,11 three"}},
      {"one two three", 75, 0x2000, {"18,20 one two", "32,30 three"}},
      {"one two three", 75, 0x3000, {"18,29 one two", "32,49 three"}},
      {"abcdefgh", 35, 0, {"18,11 abc", "32,11 def", "46,11 gh"}},
      {"short", 200, 0, {"18,11 short"}},
  };
  for (const Case &c : cases) {
    LenString text[256];
    c_to_pstr(c.text, text);
    uint8_t marks[256];
    label_break_lines(text, c.width, marks);
    lines.clear();
    // The room is the width less 2: 88.
    label_draw_lines(text, marks, 10, 10, 100, 100, 0, c.alignment);
    EXPECT_EQ(lines, c.drawn) << c.text << " " << c.alignment;
  }
  // ops is a local, so the global must be put back before the test returns or it would point at a
  // dead table.
  dev_ops = saved;
}

}  // namespace
