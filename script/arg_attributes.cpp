/*
 * Decodes attribute clauses from a command's argument bytes into records that the caller offers as
 * slots. arg_read_attribute takes the kind byte and passes the cursor to the decoder for that
 * kind, which reads its own sub-kind and operands. The cursor advances as bytes are read, so a
 * failed decode can leave it inside a clause. While attr_recording_depth is above 0, the same
 * entry point reads nothing and only notes slot addresses in attr_recorded, which is how
 * attribute_slots_of_front finds out what the front target offers.
 */
#include "script/arg_attributes.h"

#include <cstring>

#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/picture.h"
#include "script/args_impl.h"
#include "script/dispatch_impl.h"
#include "sheet/object_window_hooks.h"
#include "sheet/sheets.h"

namespace {

template <typename T>
T clamp(T v, T low, T high) {
  return v < low ? low : v > high ? high : v;
}

// Reads an array of rows of four numbers into a new entry table; 0 when
// the value is such an array with a cell that is not a number. Any other
// value gives an empty table.
int read_entry_table(const ValueRecord *v, ValuesAttr *values) {
  // The old table goes first, so a value of another shape, or a failure further down, does not
  // leave the former entries in place.
  values_attr_free(values);
  if (v->tag != VAL_ARRAY) return 1;
  const ArrayHead &head = v->array;
  uint16_t rows, columns;
  if (head.dims == 1) {
    // A plain array of four numbers counts as a single row.
    rows = 1;
    columns = head.extent[0];
  } else if (head.dims == 2) {
    rows = head.extent[0];
    columns = head.extent[1];
  } else {
    return 1;
  }
  // A wrong shape is no error: the caller gets 1 and an empty table.
  if (columns != 4 || rows == 0) return 1;
  auto *entries = static_cast<double(*)[4]>(mem_alloc_zero(sizeof(double[4]) * rows));
  if (entries == nullptr) return 0;
  for (uint16_t r = 0; r < rows; r++) {
    for (uint16_t c = 0; c < 4; c++) {
      // With one dimension the column is the first subscript; with two, the row comes first.
      const uint16_t subs[ARRAY_MAX_DIMS] = {head.dims == 1 ? c : r, c, 0};
      ValueRecord element;
      val_array_get(v, subs, &element);
      if (element.tag != VAL_NUMBER) {
        mem_free_and_null(&entries);
        return 0;
      }
      entries[r][c] = element.number;
    }
  }
  // The record takes ownership only once every cell has proved to be a number; until then the
  // table is freed here on failure.
  values->entries = entries;
  values->entry_count = rows;
  return 1;
}

}  // namespace

int arg_read_font_attr(const uint8_t **cursor, FontSpec *font) {
  switch (arg_raw_byte(cursor)) {
    case 0:
      return arg_as_rgb(cursor, &font->color);
    case 1:
      if (!arg_as_heap_string(cursor, &font->name)) return 0;
      // The name is replaced at once, so the record holds the default font's name and not an empty
      // text.
      if (font->name[0] == 0) return pstr_assign(&font->name, attr_default_font_name);
      return 1;
    case 2: {
      int32_t size;
      const int ok = arg_as_integer(cursor, &size);
      // Limited while still 32 bits wide, so the narrowing cannot wrap: 2000 becomes 1638, and 0
      // or less becomes the default size.
      font->size = static_cast<int16_t>(size <= 0                   ? app_default_font_points
                                        : size > ATTR_FONT_SIZE_MAX ? ATTR_FONT_SIZE_MAX
                                                                    : size);
      return ok;
    }
    case 3: {
      uint16_t set, keep;
      const int ok = arg_as_style_letters(cursor, &set, &keep);
      // keep selects the style bits that survive, then set adds the new ones, so styles the
      // letters do not concern stay on.
      font->style = static_cast<uint16_t>((font->style & keep) | set);
      return ok;
    }
    default:
      return 0;
  }
}

int arg_read_line_attr(const uint8_t **cursor, LineAttr *line) {
  switch (arg_raw_byte(cursor)) {
    case 0: {
      int32_t width;
      const int ok = arg_as_integer(cursor, &width);
      // An unreadable width leaves 0 in the record, not the previous width.
      line->width = ok ? clamp<int32_t>(width, 0, 32767) : 0;
      return ok;
    }
    case 1:
      return arg_as_color(cursor, &line->color);
    case 2:
      line->style = static_cast<uint8_t>((line->style & 0xF0) | (arg_raw_byte(cursor) & 0x0F));
      return 1;
    case 3:
      // The mask 0xCF clears bits 4 and 5 and spares the other two fields. A raw byte of 2 becomes
      // 0x20, and higher bits of the byte are cut off.
      line->style =
          static_cast<uint8_t>((line->style & 0xCF) | ((arg_raw_byte(cursor) << 4) & 0x30));
      return 1;
    case 4:
      line->style =
          static_cast<uint8_t>((line->style & 0x3F) | ((arg_raw_byte(cursor) << 6) & 0xC0));
      return 1;
    default:
      return 0;
  }
}

int arg_read_box_attr(const uint8_t **cursor, BoxAttr *box) {
  switch (arg_raw_byte(cursor)) {
    case 0: {
      const uint8_t mask = arg_raw_byte(cursor);
      const uint8_t value = arg_raw_byte(cursor);
      // Bits under the mask are cleared before the value is added: style 0x32 with mask 0x0F and
      // value 0x05 gives 0x35.
      box->style = static_cast<uint8_t>((box->style & ~mask) | value);
      return 1;
    }
    case 1: {
      const uint8_t flags = arg_raw_byte(cursor);
      int16_t value;
      const int ok = arg_as_int16(cursor, &value);
      // The flags can select both values at once: 3 stores the same number in each, 0 in neither.
      if (ok && (flags & 1)) box->values[0] = value;
      if (ok && (flags & 2)) box->values[1] = value;
      return ok;
    }
    case 2:
      return arg_as_color(cursor, &box->color);
    case 3:
      return arg_as_byte(cursor, &box->byte_value);
    default:
      return 0;
  }
}

int arg_read_fill_attr(const uint8_t **cursor, FillAttr *fill) {
  const uint8_t sub_kind = arg_raw_byte(cursor);
  switch (sub_kind) {
    case 0:
      return arg_as_rgb(cursor, &fill->color);
    case 1:
    case 2:
      return arg_as_integer(cursor, &fill->values[sub_kind - 1]);
    case 3: {
      uint8_t pattern;
      const int ok = arg_as_byte(cursor, &pattern);
      // A pattern above 15 falls back to 0 instead of being limited to 15.
      fill->pattern = !ok || pattern > 15 ? 0 : pattern;
      return ok;
    }
    default:
      return 0;
  }
}

int arg_read_view3d_attr(const uint8_t **cursor, View3dAttr *view) {
  const uint8_t sub_kind = arg_raw_byte(cursor);
  // Refused before anything more is read. The default case of the switch below relies on this, as
  // only 3 and 4 can reach it and index the two percentages.
  if (sub_kind > 4) return 0;
  // Only rotation and elevation carry the relative byte; reading it for the others would swallow
  // part of their value.
  const uint8_t relative = sub_kind <= 1 ? arg_raw_byte(cursor) : 0;
  int16_t value;
  const int ok = arg_as_int16(cursor, &value);
  if (!ok) return 0;
  switch (sub_kind) {
    case 0: {
      int32_t rotation = value + (relative ? view->rotation : 0);
      // The remainder keeps the sign of the sum, so negatives are lifted by a full turn: 350 plus
      // 20 gives 10, and -30 gives 330.
      rotation %= 360;
      if (rotation < 0) rotation += 360;
      view->rotation = static_cast<int16_t>(rotation);
      break;
    }
    case 1:
      // Elevation stops at its limits instead of wrapping: 80 plus a relative 20 gives 90.
      view->elevation =
          static_cast<int16_t>(clamp<int32_t>(value + (relative ? view->elevation : 0), -90, 90));
      break;
    case 2:
      view->distance = clamp<int16_t>(value, 50, 1001);
      break;
    default:
      view->percents[sub_kind - 3] = clamp<int16_t>(value, 0, 100);
      break;
  }
  return 1;
}

int arg_read_values_attr(const uint8_t **cursor, ValuesAttr *values) {
  switch (arg_raw_byte(cursor)) {
    case 0:
      return arg_as_real(cursor, &values->real);
    case 1: {
      ValueRecord v;
      if (!arg_as_value(cursor, &v, nullptr)) return 0;
      const int ok = read_entry_table(&v, values);
      // The value is released whether or not the table could be read; the entries are copies and
      // do not depend on it.
      val_clear(&v);
      return ok;
    }
    case 2: {
      int16_t code;
      const int ok = arg_as_int16(cursor, &code);
      values->code = code < 0 || code > 255 ? 256 : code;
      return ok;
    }
    default:
      return 0;
  }
}

int arg_read_format_bits(const uint8_t **cursor, uint16_t *value, uint16_t *keep,
                         LenString *picture) {
  enum : uint8_t { KIND_COUNTED_80 = 80, KIND_COUNTED_160 = 160, KIND_PICTURE = 224 };
  *value = 0;
  *keep = 0xFFFF;
  if (picture != nullptr) picture[0] = 0;
  switch (arg_raw_byte(cursor)) {
    case 1: {
      int16_t n;
      if (!arg_as_int16(cursor, &n)) return 0;
      uint16_t bits = 0;
      if (n < 0) {
        bits = 0x8000;
        // Negating -32768 does not fit 16 bits, so it is replaced by 32767, which the limit of 15
        // cuts down anyway. As an example, -3 gives 0x8003.
        n = static_cast<int16_t>(n == -32768 ? 32767 : -n);
      }
      *value = static_cast<uint16_t>(bits | (n > 15 ? 15 : n));
      *keep = 0x7FF0;
      return 1;
    }
    case 0: {
      const uint8_t c = arg_raw_byte(cursor);
      *keep = 0xFF0F;
      if (c == KIND_COUNTED_80 || c == KIND_COUNTED_160) {
        int16_t m;
        if (!arg_as_int16(cursor, &m)) return 0;
        // The count goes into the kind's upper four bits in steps of 16: kind 80 with count 3
        // gives 112. Counts below 1 act as 1, and the limits hold the results to 80 to 144 and 160
        // to 208.
        const int most = c == KIND_COUNTED_80 ? 4 : 3;
        *value = static_cast<uint16_t>(c + 16 * clamp<int>(m - 1, 0, most));
        return 1;
      }
      if (c == KIND_PICTURE) {
        LenString text[PSTR_MAX_LEN + 2];
        if (!arg_as_string(cursor, text)) return 0;
        // Compiled from a copy: the caller gets the text as written.
        LenString compiled[PSTR_MAX_LEN + 2];
        // The first byte is the length, hence one byte more than the text.
        std::memcpy(compiled, text, 1u + text[0]);
        if (compile_format_picture(compiled) != PICTURE_COMPILED) {
          report_error(ARGERR_INVALID);
          return 0;
        }
        if (picture != nullptr) std::memcpy(picture, text, 1u + text[0]);
      }
      *value = c;
      return 1;
    }
    case 2: {
      const uint8_t on = arg_raw_byte(cursor);
      const uint8_t bit = arg_raw_byte(cursor);
      // The target word has 16 bits, so bit numbers 16 to 31 give an empty mask and change
      // nothing.
      const uint16_t mask = static_cast<uint16_t>(1u << (bit & 31));
      *value = on ? mask : 0;
      *keep = static_cast<uint16_t>(~mask);
      return 1;
    }
    default:
      return 0;
  }
}

// The clause reader

int16_t attr_recording_depth = 0;
AttributeSlots attr_recorded = {};

namespace {

// These numbers are the kind bytes of the argument stream, so they cannot be renumbered freely.
enum ClauseKind {
  CLAUSE_COLOR = 0,
  CLAUSE_LINE = 1,
  CLAUSE_BOX = 2,
  CLAUSE_FONT = 3,
  CLAUSE_ALIGNMENT = 4,
  CLAUSE_FORMAT = 5,
  CLAUSE_FILL = 6,
  CLAUSE_VIEW = 7,
  CLAUSE_RGB = 8,
  CLAUSE_NOTHING_9 = 9,
  CLAUSE_NOTHING_10 = 10,
  CLAUSE_VALUES = 11,
  CLAUSE_MODE = 12,
};

constexpr uint16_t ALIGNMENT_BITS = 0x3000;

// The first offer wins. When several targets are run in one recording, later ones only fill slots
// that earlier ones left null.
template <typename T>
void note_slot(T **recorded, T *offered) {
  if (*recorded == nullptr) *recorded = offered;
}

// A field added to AttributeSlots needs its line here too, or recording will never report it.
void record_slots(const AttributeSlots &s) {
  note_slot(&attr_recorded.font, s.font);
  note_slot(&attr_recorded.box, s.box);
  note_slot(&attr_recorded.color, s.color);
  note_slot(&attr_recorded.line, s.line);
  note_slot(&attr_recorded.format_word, s.format_word);
  note_slot(&attr_recorded.rgb, s.rgb);
  note_slot(&attr_recorded.fill, s.fill);
  note_slot(&attr_recorded.view, s.view);
  note_slot(&attr_recorded.values, s.values);
  note_slot(&attr_recorded.mode_word, s.mode_word);
  note_slot(&attr_recorded.format_picture, s.format_picture);
}

}  // namespace

int arg_read_attribute(const uint8_t **cursor, const AttributeSlots *slots) {
  // Worked on as a copy, since the box fallback below must not alter the caller's slots. The
  // fallback comes before recording, so a recorded colour or line may point into a box.
  AttributeSlots s = *slots;
  if (s.box != nullptr) {
    if (s.color == nullptr) s.color = &s.box->color;
    if (s.line == nullptr) s.line = &s.box->line;
  }
  // Returns before the cursor is touched, which lets attribute_slots_of_front run the executors
  // with a null one.
  if (attr_recording_depth > 0) {
    record_slots(s);
    return 1;
  }
  switch (arg_raw_byte(cursor)) {
    case CLAUSE_COLOR:
      return s.color == nullptr || arg_as_color(cursor, s.color);
    case CLAUSE_LINE:
      return s.line == nullptr || arg_read_line_attr(cursor, s.line);
    case CLAUSE_BOX:
      return s.box == nullptr || arg_read_box_attr(cursor, s.box);
    case CLAUSE_FONT:
      return s.font == nullptr || arg_read_font_attr(cursor, s.font);
    case CLAUSE_ALIGNMENT: {
      const uint8_t alignment = arg_raw_byte(cursor);
      if (s.format_word != nullptr) {
        *s.format_word = static_cast<uint16_t>((*s.format_word & ~ALIGNMENT_BITS) |
                                               ((alignment << 12) & ALIGNMENT_BITS));
      }
      return 1;
    }
    case CLAUSE_FORMAT: {
      // Without a target the operands stay unread, as for the other null slots; only the alignment
      // and mode clauses read their byte regardless.
      if (s.format_word == nullptr) return 1;
      uint16_t value, keep;
      if (!arg_read_format_bits(cursor, &value, &keep, s.format_picture)) return 0;
      *s.format_word = static_cast<uint16_t>((*s.format_word & keep) | value);
      return 1;
    }
    case CLAUSE_FILL:
      return s.fill == nullptr || arg_read_fill_attr(cursor, s.fill);
    case CLAUSE_VIEW:
      return s.view == nullptr || arg_read_view3d_attr(cursor, s.view);
    case CLAUSE_RGB:
      return s.rgb == nullptr || arg_as_rgb(cursor, s.rgb);
    case CLAUSE_NOTHING_9:
    case CLAUSE_NOTHING_10:
      return 1;
    case CLAUSE_VALUES:
      return s.values == nullptr || arg_read_values_attr(cursor, s.values);
    case CLAUSE_MODE: {
      const uint8_t mode = arg_raw_byte(cursor);
      if (s.mode_word != nullptr) {
        // Mode 1 is stored as 0, mode 2 as 1 and any other byte as 2; the rest of the word is
        // kept.
        const uint16_t bits = mode == 1 ? 0 : mode == 2 ? 1 : 2;
        *s.mode_word = static_cast<uint16_t>((*s.mode_word & ~3u) | bits);
      }
      return 1;
    }
    default:
      return 0;
  }
}

int arg_read_default_attribute(const uint8_t **cursor) {
  DefaultAttributes &d = attr_defaults;
  // Filled by position, so the order must follow the fields of AttributeSlots.
  const AttributeSlots slots = {&d.font, &d.box,  &d.color,  &d.line,      &d.format_word,  &d.rgb,
                                &d.fill, &d.view, &d.values, &d.mode_word, d.format_picture};
  return arg_read_attribute(cursor, &slots);
}

// Hands out addresses, not copies: writing through a slot changes the target itself, and a slot is
// good only as long as the record it points to.
void attribute_slots_of_front(AttributeSlots *out) {
  // Any recording already under way is set aside and put back at the end, so calls can nest.
  // Starting from empty slots matters because a slot already filled would not be noted again.
  const AttributeSlots outer = attr_recorded;
  attr_recorded = AttributeSlots{};
  attr_recording_depth++;
  // Run with no clause: in recording mode nothing is read.
  if (foundation_hooks.window_being_defined()) {
    // With no executor installed nothing is noted, and every slot comes back null.
    if (pending_executors.gfx_set_context_attribute != nullptr)
      pending_executors.gfx_set_context_attribute(nullptr);
  } else {
    object_window_hooks.apply_attributes(nullptr);
  }
  attr_recording_depth--;
  *out = attr_recorded;
  attr_recorded = outer;
}
