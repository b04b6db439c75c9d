// Controls through the variant codes: every type in every version, the
// stored size, the old layouts' conversions and hostile counts.
#include <gtest/gtest.h>

#include "docfile/native_writer.h"
#include "docfile/tests/variant_fixture.h"
#include "foundation/messages.h"
#include "graphics/output_context.h"
#include "objects/control_variants.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "testsupport/fixed_metric_device.h"

namespace {

using namespace variant_test;

constexpr int kVersions[] = {2, 3, 9, 10};
constexpr int LAST_STORED_TYPE = 15;

// Every type, every version: the size helper gives the bytes written, and
// what is read writes the same bytes again. Version 1 reads the version-2
// bytes.
TEST(VariantControls, EveryTypeRoundTripsWithItsSize) {
  MemoryMedium medium;
  for (int version : kVersions) {
    for (int type = 0; type <= LAST_STORED_TYPE; type++) {
      SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
      ControlRecord *control = make_control(type, version);
      int ok = 0;
      Bytes first = write_control(&medium, control, version, &ok);
      ASSERT_EQ(ok, 1);
      EXPECT_EQ(object_record_size(control, version), static_cast<int32_t>(first.size()));
      const int read_versions[] = {version, 1};
      for (int read_version : read_versions) {
        if (read_version == 1 && version != 2) continue;
        ControlRecord *back = read_control(&medium, first, read_version);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->type, control->type);
        EXPECT_EQ(serial_test::pstr_text(back->label), "Label");
        EXPECT_EQ(back->text_font.size, 9);
        Bytes second = write_control(&medium, back, version, &ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(second, first);
        control_free(&back);
      }
      control_free(&control);
    }
  }
}

TEST(VariantControls, FieldsComeBack) {
  MemoryMedium medium;
  ControlRecord *list = make_control(CONTROL_LIST_BOX, 10);
  int ok = 0;
  Bytes bytes = write_control(&medium, list, 10, &ok);
  ControlRecord *back = read_control(&medium, bytes, 10);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->tail[0], 12);
  EXPECT_EQ(back->item_capacity, 20);
  EXPECT_EQ(serial_test::pstr_text(back->items[11].text), "item11");
  EXPECT_EQ(serial_test::pstr_text(back->items[1].second_text), "second");
  EXPECT_EQ(back->list_block.row_height, 15);
  EXPECT_EQ(serial_test::pstr_text(back->aux_text), "help");
  EXPECT_EQ(back->stored_word, 10);
  control_free(&back);
  control_free(&list);

  ControlRecord *picker = make_control(CONTROL_ITEM_PICKER, 3);
  bytes = write_control(&medium, picker, 3, &ok);
  back = read_control(&medium, bytes, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->widths[2].width, 4320);
  EXPECT_EQ(back->widths[2].pixels, scale_by_dpi(4320, screen_dpi_horizontal));
  EXPECT_EQ(back->linked_row, -2);  // older heads: the defaults
  control_free(&back);
  control_free(&picker);
}

TEST(VariantControls, ItemsWithoutTextGetAnEmptyOne) {
  MemoryMedium medium;
  ControlRecord *group = make_control(CONTROL_CHECK_GROUP, 10);
  mem_free_and_null(&group->items[0].text);
  int ok = 0;
  Bytes bytes = write_control(&medium, group, 10, &ok);
  ControlRecord *back = read_control(&medium, bytes, 10);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->items[0].text, nullptr);
  EXPECT_EQ(back->items[0].text[0], 0);
  control_free(&back);
  control_free(&group);
}

// A text field saved as version 2 is a list with the marker; it comes
// back as a text field with its selection, and the document's control is
// unchanged but for its items' flags, which mark the selected item.
TEST(VariantControls, TextFieldSavedAsVersion2ComesBack) {
  MemoryMedium medium;
  struct Case {
    int16_t selection;
    int16_t read_selection;
  } cases[] = {{1, 1}, {2, 2}, {0, 0}, {-1, 0}};
  for (const Case &c : cases) {
    ControlRecord *field = make_control(CONTROL_TEXT_FIELD, 2);
    field->tail[1] = c.selection;
    field->tail[2] = 17;
    field->tail[3] = 18;
    field->items[0].flags = 0x21;
    int ok = 0;
    Bytes bytes = write_control(&medium, field, 2, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(field->type, CONTROL_TEXT_FIELD);
    EXPECT_EQ(field->tail[1], c.selection);
    EXPECT_EQ(field->tail[2], 17);
    EXPECT_EQ(field->tail[3], 18);
    for (int i = 0; i < 3; i++) EXPECT_EQ(field->items[i].flags & 1, i == c.selection ? 1 : 0);
    EXPECT_EQ(field->items[0].flags & 0x20, 0x20);  // other bits kept
    ControlRecord *back = read_control(&medium, bytes, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, CONTROL_TEXT_FIELD);
    EXPECT_EQ(back->tail[1], c.read_selection);
    EXPECT_EQ(back->tail[2], 0);
    EXPECT_EQ(back->tail[3], 0);
    control_free(&back);
    control_free(&field);
  }
}

// A palette's mode comes back in every version; the written control keeps
// its own column count and mode, and the read one gets its column count
// without the mode.
TEST(VariantControls, APicturePalettesModeComesBack) {
  MemoryMedium medium;
  for (int version : kVersions) {
    const int16_t modes[] = {0, 2};  // pictures, the current set's tools
    for (int16_t mode : modes) {
      SCOPED_TRACE("version " + std::to_string(version) + " mode " + std::to_string(mode));
      ControlRecord *palette = make_control(CONTROL_TEXT_FIELD, version);
      palette->tail[2] = 3;
      palette->tail[4] = mode;
      int ok = 0;
      Bytes bytes = write_control(&medium, palette, version, &ok);
      ASSERT_EQ(ok, 1);
      EXPECT_EQ(object_record_size(palette, version), static_cast<int32_t>(bytes.size()));
      EXPECT_EQ(palette->tail[2], 3);
      EXPECT_EQ(palette->tail[4], mode);
      ControlRecord *back = read_control(&medium, bytes, version);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->type, CONTROL_TEXT_FIELD);
      EXPECT_EQ(back->tail[4], mode);
      EXPECT_EQ(back->tail[2], version <= 2 ? 0 : 3);
      EXPECT_EQ(back->tail[3], version <= 2 ? 0 : palette->tail[3]);
      control_free(&back);
      control_free(&palette);
    }
  }
}

// A write that fails inside a control leaves the control as it was, and
// the next write of it succeeds.
TEST(VariantControls, AFailedWriteLeavesTheControlAsItWas) {
  for (int type : {CONTROL_TEXT_FIELD, CONTROL_TEXT_BOX, CONTROL_POPUP_BUTTON}) {
    SCOPED_TRACE(type);
    ControlRecord *control = make_control(type, 10);
    ControlRecord before = *control;
    {
      MemoryMedium medium(1664, 2048);
      medium.fail_writes();
      EXPECT_EQ(ctl_write(control, rec_io.write_callback, 2), 0);
    }
    EXPECT_EQ(control->type, before.type);
    EXPECT_EQ(std::memcmp(control->tail, before.tail, sizeof before.tail), 0);
    EXPECT_EQ(control->text.flags, before.text.flags);
    EXPECT_EQ(control->text.mask_char, before.text.mask_char);
    MemoryMedium medium;
    int ok = 0;
    Bytes bytes = write_control(&medium, control, 2, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(object_record_size(control, 2), static_cast<int32_t>(bytes.size()));
    control_free(&control);
  }
}

TEST(VariantControls, OldLayoutsReadWithTheirValues) {
  MemoryMedium medium;
  int ok = 0;
  // A version-2 list without the marker: its third field and block's first
  // value are cleared.
  ControlRecord *list = make_control(CONTROL_LIST_BOX, 10);
  list->tail[2] = 99;
  Bytes bytes = write_control(&medium, list, 2, &ok);
  EXPECT_EQ(list->tail[2], 99);
  ControlRecord *back = read_control(&medium, bytes, 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->type, CONTROL_LIST_BOX);
  EXPECT_EQ(back->tail[2], 0);
  EXPECT_EQ(back->list_block.words[0], 0);
  control_free(&back);
  // Version 3: the block's rectangle and second value get their defaults.
  bytes = write_control(&medium, list, 3, &ok);
  back = read_control(&medium, bytes, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->list_block.rect[0], -2);
  EXPECT_EQ(back->list_block.words[1], -1);
  EXPECT_EQ(back->list_block.words[0], 4);
  control_free(&back);
  control_free(&list);

  // A version-2 popup keeps "has a second value" through the marker.
  ControlRecord *popup = make_control(CONTROL_POPUP_BUTTON, 10);
  popup->tail[1] = 0;
  bytes = write_control(&medium, popup, 2, &ok);
  back = read_control(&medium, bytes, 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->tail[1], 0);
  EXPECT_EQ(back->tail[3], -1);
  control_free(&back);
  control_free(&popup);

  // Slider and number field flags of version 2.
  ControlRecord *slider = make_control(CONTROL_VALUE_SLIDER, 10);
  slider->tail[2] = 0;
  bytes = write_control(&medium, slider, 2, &ok);
  back = read_control(&medium, bytes, 2);
  EXPECT_EQ(back->tail[2], 0x10);
  control_free(&back);
  control_free(&slider);
  ControlRecord *number = make_control(CONTROL_EMBEDDED_TEXT, 10);
  number->tail[0] = 1;
  bytes = write_control(&medium, number, 2, &ok);
  back = read_control(&medium, bytes, 2);
  EXPECT_EQ(back->tail[0], 0x3011);
  control_free(&back);
  control_free(&number);

  // The oldest scroll bars get the plain arrow style.
  ControlRecord *bar = make_control(CONTROL_SCROLL_BAR, 2);
  bar->frame_style.fill_background.flag = 0x01;
  bytes = write_control(&medium, bar, 2, &ok);
  back = read_control(&medium, bytes, 1);
  EXPECT_EQ(back->frame_style.fill_background.flag, 0x05);
  control_free(&back);
  back = read_control(&medium, bytes, 2);
  EXPECT_EQ(back->frame_style.fill_background.flag, 0x01);
  control_free(&back);
  control_free(&bar);
}

// A styled, masked text box comes back with its text, runs, styles,
// ruler, reference, selection, settings and flags; the oldest versions
// store no mask.
TEST(VariantControls, TextBoxTextAndTablesComeBack) {
  MemoryMedium medium;
  for (int version : kVersions) {
    SCOPED_TRACE(version);
    ControlRecord *box = make_control(CONTROL_TEXT_BOX, version);
    textbox_free(&box->text);
    fill_text(box, "secret words", '*');
    box->text.flags |= TEXTF_SCROLLBAR;
    const uint16_t flags = box->text.flags;
    int ok = 0;
    Bytes bytes = write_control(&medium, box, version, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(box->text.flags, flags);
    EXPECT_EQ(object_record_size(box, version), static_cast<int32_t>(bytes.size()));
    ControlRecord *back = read_control(&medium, bytes, version);
    ASSERT_NE(back, nullptr);
    const TextEditState &t = back->text;
    EXPECT_EQ(t.owner, back);
    EXPECT_EQ(std::string(text_real_chars(&t), size_t(t.length)), "secret words");
    const uint16_t kept = TEXTF_NO_WRAP | TEXTF_ENTRY_LINE | TEXTF_SCROLLBAR;
    if (version <= 2) {
      EXPECT_EQ(t.mask_char, 0);
      EXPECT_EQ(t.flags, kept | TEXTF_STALE);
      EXPECT_STREQ(t.text, "secret words");
    } else {
      EXPECT_EQ(t.mask_char, '*');
      EXPECT_EQ(t.flags, kept | TEXTF_MASKED | TEXTF_STALE);
      EXPECT_STREQ(t.text, "************");
    }
    EXPECT_EQ(t.capacity, box->text.capacity);
    EXPECT_EQ(t.sel_start, 1);
    EXPECT_EQ(t.sel_end, 3);
    ASSERT_EQ(t.run_count, 2);
    EXPECT_EQ(t.runs[1].start, 4);
    EXPECT_EQ(t.runs[2].start, t.length);  // the sentinel
    ASSERT_EQ(t.style_count, 2);
    const TextStyle &second = t.styles[t.runs[1].style];
    EXPECT_EQ(serial_test::pstr_text(second.font_name), "Courier");
    EXPECT_EQ(second.size, 14);
    EXPECT_EQ(second.style_bits, 1);
    EXPECT_EQ(serial_test::pstr_text(t.styles[t.runs[0].style].font_name), "Times");
    ASSERT_EQ(t.ruler_count, 1);
    EXPECT_EQ(t.rulers[0].first_indent, 360);
    EXPECT_EQ(t.rulers[0].alignment, 2);
    EXPECT_EQ(t.rulers[0].spacing_mode, 2);
    ASSERT_EQ(t.ref_count, 1);
    EXPECT_EQ(t.refs[0].formula, 3);
    EXPECT_EQ(t.max_length, 200);
    EXPECT_EQ(t.tab_width, 720);
    EXPECT_EQ(t.left_margin, 30);
    EXPECT_EQ(t.flags2, TEXTF2_NO_UNDO);
    EXPECT_EQ(t.align_bits, 0x2000);
    control_free(&back);
    control_free(&box);
  }
}

// A stored text that needs more lines than a text may have is cut there
// when read, and the user is told (notice 430).
std::string shown_notices;
int record_notice(const char *text, const char *, int) {
  shown_notices += text;
  return 1;
}

TEST(VariantControls, ATextBeyondTheLineLimitIsCutAndReported) {
  ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", nullptr)), 1);
  FixedMetricDevice device;
  const int16_t notices = notices_enabled;
  const BoxOps boxes = box_ops;
  notices_enabled = 1;
  box_ops.message_box = record_notice;
  shown_notices.clear();
  MemoryMedium medium;
  ControlRecord *box = make_control(CONTROL_TEXT_BOX, 10);
  TextEditState *t = &box->text;
  const std::string lines(TEXT_LINE_LIMIT + 40, '\r');
  t->capacity = static_cast<int32_t>(lines.size()) + 1;
  t->text = static_cast<char *>(mem_realloc(t->text, static_cast<size_t>(t->capacity)));
  std::memcpy(t->text, lines.data(), lines.size() + 1);
  t->length = static_cast<int32_t>(lines.size());
  t->runs[t->run_count].start = t->length;
  int ok = 0;
  Bytes bytes = write_control(&medium, box, 10, &ok);
  ASSERT_EQ(ok, 1);
  ControlRecord *back = read_control(&medium, bytes, 10);
  ASSERT_NE(back, nullptr);
  EXPECT_LT(back->text.length, t->length);
  EXPECT_EQ(back->text.line_count, TEXT_LINE_LIMIT);
  EXPECT_EQ(back->text.text[back->text.length], 0);
  EXPECT_LE(back->text.sel_end, back->text.length);
  EXPECT_NE(shown_notices.find("32760 lines"), std::string::npos) << shown_notices;
  control_free(&back);
  control_free(&box);
  notices_enabled = notices;
  box_ops = boxes;
  msgfile_unload();
}

// A capacity the reader would refuse is stored as one it accepts.
TEST(VariantControls, TextCapacityIsStoredWithinAGrowthStep) {
  MemoryMedium medium;
  ControlRecord *box = make_control(CONTROL_TEXT_BOX, 10);
  box->text.capacity = 5000;
  box->text.text = static_cast<char *>(mem_realloc(box->text.text, 5000));
  int ok = 0;
  Bytes bytes = write_control(&medium, box, 10, &ok);
  EXPECT_EQ(box->text.capacity, 5000);
  ControlRecord *back = read_control(&medium, bytes, 10);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->text.capacity, back->text.length + TEXT_GROWTH_STEP);
  control_free(&back);
  control_free(&box);
}

TEST(VariantControls, SizesOfItemListsAndTypeRefs) {
  int32_t capacity = 0;
  ControlTextItem *items = make_items(4, &capacity);
  // Each item: its text (6) and 4; from version 3 also its second and
  // third texts (7 each when present, else 1) and 2.
  EXPECT_EQ(control_items_size(4, items, 2), 40);
  EXPECT_EQ(control_items_size(4, items, 3), 14 + 26 + 20 + 20);
  for (int i = 0; i < 4; i++) {
    mem_free_and_null(&items[i].text);
    mem_free_and_null(&items[i].second_text);
    mem_free_and_null(&items[i].third_text);
  }
  mem_free_and_null(&items);
  EXPECT_EQ(type_ref_size(7), 2);
}

}  // namespace
