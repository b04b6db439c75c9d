// Test helpers of the variant codes: sample objects and controls of every
// kind and type with their fields filled, and writing or reading them on
// the serializer's memory medium.
#ifndef VORLA_DOCFILE_TESTS_VARIANT_FIXTURE_H
#define VORLA_DOCFILE_TESTS_VARIANT_FIXTURE_H

#include <cstring>
#include <string>

#include "docfile/object_bindings.h"
#include "docfile/serial_variant.h"
#include "docfile/tests/serializer_fixture.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_head.h"
#include "objects/object_list.h"
#include "objects/text_runs.h"
#include "sheet/draw_object.h"

namespace variant_test {

using serial_test::Bytes;
using serial_test::MemoryMedium;

// The text passes through a stack buffer with room for a length and 255 characters. The result is
// a separate heap copy, so each field filled this way owns its string and can be freed by itself.
inline LenString *heap_text(const std::string &s) {
  LenString buf[256];
  c_to_pstr_buf(s.c_str(), buf);
  return pstr_dup(buf);
}

// The old name pointer is overwritten without being freed, so the font passed in must not own a
// name that nothing else holds.
inline void fill_font(FontSpec *font, const std::string &name, int16_t size) {
  font->color = ColorSpec{1, 2, 3, 0};
  font->size = size;
  font->style = 3;
  font->name = heap_text(name);
}

// Replaces the whole font, name pointer included, and frees nothing. A caller that still needs the
// old font must copy it first, as fill_text does.
inline void fill_control_font(ControlFont *font, const std::string &name, int16_t size) {
  *font = ControlFont{{1, 2, 3, 0}, size, 0, 3, heap_text(name)};
}

// `count` items with texts "item0" ..., flags 0.
inline ControlTextItem *make_items(int count, int32_t *capacity) {
  *capacity = (count / 10 + 1) * 10;
  // The capacity is the next multiple of ten above the count: 3 items give 10, 12 give 20. The
  // spare items stay zeroed.
  auto *items = static_cast<ControlTextItem *>(
      mem_alloc_zero(sizeof(ControlTextItem) * static_cast<size_t>(*capacity)));
  for (int i = 0; i < count; i++) {
    items[i].text = heap_text("item" + std::to_string(i));
    items[i].mnemonic_position = static_cast<uint8_t>(i);
    items[i].mnemonic = 'a';
    // The two conditions cover each mix of present and null texts: item 0 has neither, item 1
    // both, item 2 only a third text, item 3 only a second.
    items[i].second_text = i % 2 ? heap_text("second") : nullptr;
    items[i].third_text = i % 3 ? heap_text("third" + std::to_string(i)) : nullptr;
    items[i].level = static_cast<int16_t>(i * 2);
  }
  return items;
}

// The text box `c`'s text: `text` with a second style (Courier 14, bold)
// from its fifth character on, an indented centred ruler, a live
// reference, characters 1 to 3 selected and, with `mask`, masked. Every
// field is as a read gives it back.
inline void fill_text(ControlRecord *c, const std::string &text, uint8_t mask) {
  TextEditState *t = &c->text;
  t->owner = c;
  text_init(t);
  text_set_text(t, text.data(), static_cast<int32_t>(text.size()), nullptr);
  // text_apply_style is passed no font, so the Courier style is lent to it through the control's
  // own text_font. This copy holds the original name pointer meanwhile, which is why text_font
  // must already be filled when fill_text is called.
  const ControlFont font = c->text_font;
  fill_control_font(&c->text_font, "Courier", 14);
  c->text_font.style_bits = 1;
  // Offsets count from 0, so 4 is the fifth character: in "Hello text" the second style covers "o
  // text".
  text_set_selection(t, 4, t->length, nullptr);
  text_apply_style(t, TEXT_STYLE_FONT | TEXT_STYLE_SIZE | TEXT_STYLE_BITS, nullptr);
  // Only the lent Courier name is freed here. The original name is still held by the copy and
  // comes back with the next line; freeing after that line would destroy the wrong string.
  mem_free_and_null(&c->text_font.font_name);
  c->text_font = font;
  t->rulers[0] = Ruler{0, 100, 200, 360, 20, 2, 2, nullptr};
  t->refs = static_cast<LiveRef *>(mem_alloc_zero(sizeof(LiveRef)));
  t->refs[0] = LiveRef{1, 2, 3};
  t->ref_count = 1;
  if (mask != 0) text_set_mask(t, mask);
  // Replaces the selection that was needed for styling, so it has to come after text_apply_style.
  text_set_selection(t, 1, 3, nullptr);
  t->align_bits = 0x2000;
  t->max_length = 200;
  t->left_margin = 30;
  t->tab_width = 720;
  t->flags2 = TEXTF2_NO_UNDO;
  // These bits are added to flags, not assigned, so whatever the text calls above have set there
  // is kept.
  t->flags |= TEXTF_NO_WRAP | TEXTF_ENTRY_LINE;
  t->caret_run = 0;
  c->tail[0] = 11;  // the fifth 16-bit value the text stores
}

// A control of `type` with every field its templates store filled, in the
// values a save and a read of `version` keep (old layouts give fixed
// values to fields they lack).
inline ControlRecord *make_control(int type, int version) {
  // The record starts zeroed, so a field not set below is expected to be zero or null after a read
  // as well. The caller owns the record and the heap texts and items hung on it.
  auto *c = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
  c->type = static_cast<uint8_t>(type);
  c->flags = 0x42;
  c->label = heap_text("Label");
  c->title = heap_text("name");
  c->frame_style.fill_background.flag = 0x04;
  c->frame_style.line_background.flag = 0x81;  // as old versions read it
  c->frame_style.shadow_h = 100;
  c->title_fill[0].red = 9;
  fill_control_font(&c->title_font, "Helvetica", 12);
  fill_control_font(&c->text_font, "Times", 9);
  c->active_state = 0;  // a read control is never highlighted
  c->mnemonic_positions[0] = 1;
  c->mnemonic_chars[0] = 'L';
  if (version >= 3) {
    c->aux_text = heap_text("help");
    c->shade_colour.blue = 4;
  }
  // Versions below 10 get the fixed values of old_words, and from 10 on six distinct values show
  // whether each word lands in its own field.
  static const int16_t old_words[6] = {0, 0, -2, -2, -1, 0};
  static const int16_t new_words[6] = {5, 6, 7, 8, 9, 10};
  const int16_t *w = version >= 10 ? new_words : old_words;
  c->alignment = w[0];
  c->link_flags = w[1];
  c->linked_row = w[2];
  c->linked_column = w[3];
  c->linked_sheet = w[4];
  c->stored_word = w[5];
  // Only the alignment differs within the old versions: 0 up to version 2, 5 for versions 3 to 9,
  // and from version 10 the 5 already taken from new_words.
  if (version >= 3 && version <= 9) c->alignment = 5;
  // The tail fields are shared storage that each type uses in its own way, so a slot's meaning
  // holds only within its case. A type without a case keeps just the common fields.
  switch (type) {
    case CONTROL_TEXT_BOX:
      // Relies on text_font having been filled above, and also sets tail[0].
      fill_text(c, "Hello text", 0);
      c->text.flags |= TEXTF_SCROLLBAR;
      break;
    case CONTROL_RADIO_GROUP:
      c->tail[0] = 1;
      // The same number as the items made on the next line; change both together.
      c->tail[1] = 3;
      c->items = make_items(3, &c->item_capacity);
      c->items[1].flags = ITEM_ON;  // the chosen item, as reading marks it
      if (version >= 10) {
        c->tail[2] = 4;
        c->tail[3] = 5;
        c->tail_rect[0] = 10;
        c->tail_rect[3] = 40;
      } else if (version >= 3) {
        // Versions 3 to 9 read back -1 and -2 for these fields, while versions up to 2 leave them
        // zero.
        c->tail[3] = -1;
        std::fill(c->tail_rect, c->tail_rect + 4, -2);
      }
      break;
    case CONTROL_CHECK_GROUP:
      c->tail[0] = 2;
      c->items = make_items(2, &c->item_capacity);
      if (version >= 10) {
        c->tail[1] = 1;
        c->tail_rect[1] = 11;
      } else if (version >= 3) {
        // The same pattern as the radio group, but the -1 sits in tail[1] here, not in tail[3].
        c->tail[1] = -1;
        std::fill(c->tail_rect, c->tail_rect + 4, -2);
      }
      break;
    case CONTROL_SCROLL_BAR:
      // Halves and quarters are exact in binary, so the numbers here and in the next two cases can
      // be compared for equality after a round trip.
      for (int i = 0; i < 6; i++) c->reals[i] = i + 0.5;
      c->tail_byte = 1;
      break;
    case CONTROL_VALUE_SLIDER:
      for (int i = 0; i < 5; i++) c->reals[i] = i * 2.25;
      c->tail[0] = 3;
      c->tail[1] = 4;
      c->tail[2] = 0x10;
      c->tail_byte = 2;
      break;
    case CONTROL_EMBEDDED_TEXT:
      for (int i = 0; i < 4; i++) c->reals[i] = -i - 0.75;
      c->tail[0] = 0x3010;
      break;
    case CONTROL_LIST_BOX:
      c->tail[0] = 12;
      c->tail[1] = 2;
      c->tail[3] = version <= 2 ? 200 : 300;
      // Twelve items go past the first block of ten, so the capacity becomes 20.
      c->items = make_items(12, &c->item_capacity);
      if (version >= 3) c->list_block.words[0] = 4;
      if (version >= 10) {
        c->list_block.words[1] = 8;
        c->list_block.rect[2] = 90;
        c->list_block.row_height = 15;
      } else if (version >= 3) {
        c->list_block.words[1] = -1;
        std::fill(c->list_block.rect, c->list_block.rect + 4, -2);
      }
      break;
    case CONTROL_CHOICE_PICKER:
      c->tail[0] = 77;
      c->tail_raw4[0][1] = 5;
      break;
    case CONTROL_POPUP_BUTTON:
      c->tail[0] = 4;
      c->tail[2] = 2;
      c->items = make_items(4, &c->item_capacity);
      // The two old ranges differ only in tail_rect, which stays zero up to version 2 and is
      // filled with -2 from 3 to 9.
      if (version <= 2) {
        c->tail[1] = 1;
        c->tail[3] = -1;
      } else if (version <= 9) {
        c->tail[1] = 1;
        c->tail[3] = -1;
        std::fill(c->tail_rect, c->tail_rect + 4, -2);
      } else {
        c->tail[1] = 6;
        c->tail[3] = 8;
        c->tail_rect[2] = 33;
      }
      break;
    case CONTROL_STATIC_TEXT:
      c->static_text = heap_text("Static words");
      c->tail[0] = 1;
      c->tail[1] = 2;
      break;
    case CONTROL_COLOUR_PICKER:
      c->tail_raw4[0][0] = 1;
      c->tail_raw4[1][3] = 2;
      c->tail[0] = 3;
      break;
    case CONTROL_ITEM_PICKER:
      c->tail_raw4[1][0] = 6;
      c->tail[0] = 1;
      c->tail[1] = 2;
      c->tail[2] = 3;
      if (version >= 10) {
        c->tail[3] = 4;
        c->tail[5] = 6;
        c->tail_rect[1] = 7;
      }
      // The capacity must match the ten entries allocated on the next line. Only the first three
      // get a width: 1440, 2880 and 4320.
      c->width_capacity = 10;
      c->widths = static_cast<ControlWidthItem *>(mem_alloc_zero(10 * sizeof(ControlWidthItem)));
      for (int i = 0; i < 3; i++) c->widths[i].width = 1440 * (i + 1);
      break;
    case CONTROL_STYLE_PICKER:
      c->tail_raw4[0][2] = 8;
      c->tail[0] = -4;
      break;
    case CONTROL_TEXT_FIELD:
      c->tail[0] = 3;
      c->tail[1] = 1;
      c->items = make_items(3, &c->item_capacity);
      c->items[1].flags = 1;
      break;
    default:
      break;
  }
  return c;
}

// The bytes ctl_write produces, or empty with *ok 0.
inline Bytes write_control(MemoryMedium *m, const ControlRecord *c, int version, int *ok) {
  // Clearing first keeps the bytes of an earlier write out of the result, so one medium can serve
  // many calls. ctl_write is handed the callback of the global rec_io and not the medium, so m has
  // to be the one rec_io is working on.
  m->clear_output();
  *ok = ctl_write(c, rec_io.write_callback, version);
  return m->written();
}

// The version must be the one the bytes were written with, as the layouts differ. The caller takes
// over the control returned.
inline ControlRecord *read_control(MemoryMedium *m, const Bytes &bytes, int version) {
  m->set_input(bytes);
  return ctl_read(rec_io.read_callback, version);
}

}  // namespace variant_test

#endif
