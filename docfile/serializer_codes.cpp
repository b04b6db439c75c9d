// The fixed field codes: how each stores its field, by version, and how
// each reads it back. The writer and the reader of a code sit side by
// side so they stay twins.
#include <cstring>
#include <initializer_list>

#include "docfile/serializer_core.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"

namespace {

// Versions up to 2 store many fields in fewer bytes.
bool old_layout(const RecCall *call) { return call->version <= 2; }

// A 32-bit value in 16 bits, clamped to -32,768..32,767 (never wrapped:
// -40,000 must not come back as 25,536).
int16_t clamp16(int32_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

int32_t get32(const uint8_t *field) {
  int32_t v;
  std::memcpy(&v, field, sizeof v);
  return v;
}
void set32(uint8_t *field, int32_t v) { std::memcpy(field, &v, sizeof v); }
int16_t get16(const uint8_t *field) {
  int16_t v;
  std::memcpy(&v, field, sizeof v);
  return v;
}
void set16(uint8_t *field, int16_t v) { std::memcpy(field, &v, sizeof v); }
int read16(RecCall *call, uint8_t *field) {
  int16_t v;
  if (!rec_get_i16(call, &v)) return 0;
  set16(field, v);
  return 1;
}

// A 32-bit value stored in 16 bits (old versions) or 32.
void put_coord(RecCall *call, int32_t v, bool narrow) {
  if (narrow) {
    rec_put_i16(call, clamp16(v));
  } else {
    rec_put_i32(call, v);
  }
}
int get_coord(RecCall *call, int32_t *v, bool narrow) {
  if (!narrow) return rec_get_i32(call, v);
  int16_t w;
  if (!rec_get_i16(call, &w)) return 0;
  *v = w;
  return 1;
}

// The 32-bit values of a point or rectangle in the order given by `order`
// (indexes into the field's values).
void put_coords(RecCall *call, const int32_t *values, const int *order, int n, bool narrow) {
  for (int i = 0; i < n; i++) put_coord(call, values[order[i]], narrow);
}
int get_coords(RecCall *call, int32_t *values, const int *order, int n, bool narrow) {
  for (int i = 0; i < n; i++) {
    if (!get_coord(call, &values[order[i]], narrow)) return 0;
  }
  return 1;
}

// 16-bit words in the order given.
void put_words(RecCall *call, const int16_t *words, const int *order, int n) {
  for (int i = 0; i < n; i++) rec_put_i16(call, words[order[i]]);
}
int get_words(RecCall *call, int16_t *words, const int *order, int n) {
  for (int i = 0; i < n; i++) {
    if (!rec_get_i16(call, &words[order[i]])) return 0;
  }
  return 1;
}

const int plain_order[5] = {0, 1, 2, 3, 4};
const int point_order[2] = {1, 0};       // b, a
const int rect_order[4] = {1, 0, 3, 2};  // b, a, d, c
const int rect16_old_order[4] = {2, 0, 3, 1};
const int three_order[3] = {1, 0, 2};

// A nested structure through its own binding (codes 9, 11, 30, 35, 40):
// the placed bytes are committed first.
int write_nested(RecCall *call, const RecBinding *binding, const void *field) {
  if (!rec_commit(call)) return 0;
  int ok = rec_write_struct(0, field, binding, 1, 0, call->version);
  call->out = rec_io.out_pos;
  return ok;
}

const RecBinding *header_block_binding(const RecCall *call) {
  return call->version >= 3 ? &rec_header_block_binding : &rec_header_block_old_binding;
}

// Code 10: three colour bytes; the size (old versions: the byte 1 and the
// size clamped to 0..255 in one byte); the style bits (the low byte of
// the style word; the high byte is not stored); the name.
int write_font(RecCall *call, const FontSpec *font) {
  rec_put_u8(call, font->color.red);
  rec_put_u8(call, font->color.green);
  rec_put_u8(call, font->color.blue);
  if (old_layout(call)) {
    int size = font->size < 0 ? 0 : font->size > 255 ? 255 : font->size;
    rec_put_u8(call, 1);
    rec_put_u8(call, static_cast<uint8_t>(size));
  } else {
    rec_put_i16(call, font->size);
  }
  rec_put_u8(call, static_cast<uint8_t>(font->style));
  return rec_put_pstr(call, font->name);
}

int read_font(RecCall *call, FontSpec *font) {
  uint8_t style;
  if (!rec_get_u8(call, &font->color.red) || !rec_get_u8(call, &font->color.green) ||
      !rec_get_u8(call, &font->color.blue)) {
    return 0;
  }
  font->color.flag = 1;
  if (old_layout(call)) {
    uint8_t constant, size;
    if (!rec_get_u8(call, &constant) || !rec_get_u8(call, &size)) return 0;
    font->size = size;
  } else if (!rec_get_i16(call, &font->size)) {
    return 0;
  }
  if (!rec_get_u8(call, &style)) return 0;
  font->style = static_cast<uint16_t>((font->style & 0xff00) | style);
  // The name is always a block of its own, empty or not.
  LenString *name;
  if (!rec_get_pstr(call, &name)) return 0;
  if (name == nullptr) name = static_cast<LenString *>(mem_alloc_zero(2));
  font->name = name;
  return name != nullptr;
}

// Code 16: a length byte and 16 text bytes; old versions store the text
// in the old character set.
void write_name16(RecCall *call, const uint8_t *name) {
  uint8_t bytes[17];
  std::memcpy(bytes, name, sizeof bytes);
  if (old_layout(call)) convert_text_charset(bytes + 1, bytes + 1, 16, XLAT_KIND_TO_OLD);
  rec_put_bytes(call, bytes, sizeof bytes);
}

int read_name16(RecCall *call, uint8_t *name) {
  if (!rec_get_bytes(call, name, 17)) return 0;
  if (old_layout(call)) convert_text_charset(name + 1, name + 1, 16, XLAT_KIND_FROM_OLD);
  // The buffer holds at most 16 characters whatever the length byte says.
  if (name[0] > 16) name[0] = 16;
  return 1;
}

// Code 22: a LenString; old versions store it in the old character set
// (converted on a copy when writing, in place when reading).
int write_text(RecCall *call, const LenString *text) {
  if (text == nullptr || text[0] == 0 || !old_layout(call)) return rec_put_pstr(call, text);
  LenString copy[PSTR_MAX_LEN + 1];
  copy[0] = text[0];
  convert_text_charset(text + 1, copy + 1, text[0], XLAT_KIND_TO_OLD);
  return rec_put_pstr(call, copy);
}

int read_text(RecCall *call, LenString **field) {
  if (!rec_get_pstr(call, field)) return 0;
  LenString *text = *field;
  if (text != nullptr && old_layout(call)) {
    convert_text_charset(text + 1, text + 1, text[0], XLAT_KIND_FROM_OLD);
  }
  return 1;
}

// Code 24: four raw bytes, then each value as an unsigned 16-bit number,
// clamped to 0..32,767.
void write_raw4_pair(RecCall *call, const RecRaw4Pair *pair) {
  rec_put_bytes(call, pair->raw, 4);
  for (int32_t v : {pair->first, pair->second}) {
    rec_put_i16(call, static_cast<int16_t>(v < 0 ? 0 : v > 32767 ? 32767 : v));
  }
}

int read_raw4_pair(RecCall *call, RecRaw4Pair *pair) {
  int16_t first, second;
  if (!rec_get_bytes(call, pair->raw, 4) || !rec_get_i16(call, &first) ||
      !rec_get_i16(call, &second)) {
    return 0;
  }
  pair->first = static_cast<uint16_t>(first);
  pair->second = static_cast<uint16_t>(second);
  return 1;
}

// Code 42, the lighting: nothing in old versions, which read as ambient
// 1.0, edge flag 255 and no lights; else the ambient, the edge flag, the
// count and the lights.
int write_light_list(RecCall *call, const LightList *list) {
  if (old_layout(call)) return 1;
  int16_t count = list->lights == nullptr || list->light_count < 0 ? 0 : list->light_count;
  rec_put_f64(call, list->ambient);
  rec_put_i16(call, list->edge_flag);
  rec_put_i16(call, count);
  if (count == 0) return 1;
  if (!rec_commit(call)) return 0;
  int ok = rec_write_struct(0, list->lights, &rec_four_reals_binding, count, 0, call->version);
  call->out = rec_io.out_pos;
  return ok;
}

int read_light_list(RecCall *call, LightList *list) {
  list->lights = nullptr;
  if (old_layout(call)) {
    list->ambient = 1.0;
    list->edge_flag = 255;
    list->light_count = 0;
    return 1;
  }
  if (!rec_get_f64(call, &list->ambient) || !rec_get_i16(call, &list->edge_flag) ||
      !rec_get_i16(call, &list->light_count)) {
    return 0;
  }
  const uint32_t entry_size = sizeof list->lights[0];
  if (list->light_count < 0 || !rec_input_has(call, uint64_t{entry_size} * list->light_count)) {
    list->light_count = 0;
    return 0;
  }
  if (list->light_count == 0) return 1;
  list->lights = static_cast<LightEntry *>(mem_alloc_zero(entry_size * list->light_count));
  if (list->lights == nullptr) {
    list->light_count = 0;
    return 0;
  }
  return rec_read_struct(list->lights, &rec_four_reals_binding, list->light_count, call->version);
}

}  // namespace

int rec_write_fixed(RecCall *call, uint8_t code, uint8_t *field) {
  const bool old = old_layout(call);
  switch (code) {
    case REC_BYTE:
      rec_put_u8(call, *field);
      return 1;
    case REC_INT16:
      rec_put_i16(call, get16(field));
      return 1;
    case REC_INT32:
    case REC_INT32_B:
    case REC_SKIP4_INT32:
      rec_put_i32(call, get32(field));
      return 1;
    case REC_REAL: {
      double v;
      std::memcpy(&v, field, sizeof v);
      rec_put_f64(call, v);
      return 1;
    }
    case REC_RAW4:
      rec_put_bytes(call, field, 4);
      return 1;
    case REC_RAW8:
      rec_put_bytes(call, field, 8);
      return 1;
    case REC_RAW8_INT16: {
      const auto *v = reinterpret_cast<const RecRaw8Value *>(field);
      rec_put_bytes(call, v->raw, 8);
      rec_put_i16(call, clamp16(v->value));
      return 1;
    }
    case REC_STYLE:
      return write_nested(call, &rec_style_binding, field);
    case REC_FONT:
      return write_font(call, reinterpret_cast<const FontSpec *>(field));
    case REC_FRAMED_STYLE:
      return write_nested(call, &rec_framed_style_binding, field);
    case REC_POINT:
      put_coords(call, reinterpret_cast<const int32_t *>(field), point_order, 2, old);
      return 1;
    case REC_RECT:
      put_coords(call, reinterpret_cast<const int32_t *>(field), rect_order, 4, old);
      return 1;
    case REC_RECT_OLD:
      put_coords(call, reinterpret_cast<const int32_t *>(field), old ? plain_order : rect_order, 4,
                 old);
      return 1;
    case REC_POINT16:
      put_words(call, reinterpret_cast<const int16_t *>(field), old ? point_order : plain_order, 2);
      return 1;
    case REC_RECT16:
      put_words(call, reinterpret_cast<const int16_t *>(field),
                old ? rect16_old_order : plain_order, 4);
      return 1;
    case REC_RECT16_PLAIN:
      put_words(call, reinterpret_cast<const int16_t *>(field), plain_order, 4);
      return 1;
    case REC_FIVE16:
      put_words(call, reinterpret_cast<const int16_t *>(field), plain_order, 5);
      return 1;
    case REC_NAME16:
      write_name16(call, field);
      return 1;
    case REC_TEXT:
      return write_text(call, *reinterpret_cast<LenString *const *>(field));
    case REC_RAW4_PAIR:
      write_raw4_pair(call, reinterpret_cast<const RecRaw4Pair *>(field));
      return 1;
    case REC_TWO_POINTS:
      return write_nested(call, &rec_two_points_binding, field);
    case REC_INT32_16:
      put_coord(call, get32(field), old);
      return 1;
    case REC_HEADER_BLOCK:
      return write_nested(call, header_block_binding(call), field);
    case REC_OBSOLETE8:
      rec_put_i16(call, 0);
      return 1;
    case REC_LITERAL_FONT:
      return write_nested(call, &rec_literal_font_binding, field);
    case REC_THREE_INT32:
      put_coords(call, reinterpret_cast<const int32_t *>(field), three_order, 3, false);
      return 1;
    case REC_REAL_LIST:
      return write_light_list(call, reinterpret_cast<const LightList *>(field));
    case REC_UINT16_8:
      if (old) {
        rec_put_u8(call, static_cast<uint8_t>(get16(field)));
      } else {
        rec_put_i16(call, get16(field));
      }
      return 1;
    default:  // skips, code 34 and the codes that do nothing
      return 1;
  }
}

int rec_read_fixed(RecCall *call, uint8_t code, uint8_t *field) {
  const bool old = old_layout(call);
  switch (code) {
    case REC_ZERO:
      std::memset(field, 0, call->slot->size);
      return 1;
    case REC_BYTE:
      return rec_get_u8(call, field);
    case REC_INT16:
      return read16(call, field);
    case REC_INT32:
    case REC_INT32_B:
    case REC_SKIP4_INT32: {
      int32_t v;
      if (!rec_get_i32(call, &v)) return 0;
      set32(field, v);
      return 1;
    }
    case REC_REAL:
      return rec_get_f64(call, reinterpret_cast<double *>(field));
    case REC_RAW4:
      return rec_get_bytes(call, field, 4);
    case REC_RAW8:
      return rec_get_bytes(call, field, 8);
    case REC_RAW8_INT16: {
      auto *v = reinterpret_cast<RecRaw8Value *>(field);
      int16_t w;
      if (!rec_get_bytes(call, v->raw, 8) || !rec_get_i16(call, &w)) return 0;
      v->value = w;
      if (old) v->raw[7] = 0x81;
      return 1;
    }
    case REC_STYLE:
      return rec_read_struct(field, &rec_style_binding, 1, call->version);
    case REC_FONT:
      return read_font(call, reinterpret_cast<FontSpec *>(field));
    case REC_FRAMED_STYLE:
      return rec_read_struct(field, &rec_framed_style_binding, 1, call->version);
    case REC_POINT:
      return get_coords(call, reinterpret_cast<int32_t *>(field), point_order, 2, old);
    case REC_RECT:
      return get_coords(call, reinterpret_cast<int32_t *>(field), rect_order, 4, old);
    case REC_RECT_OLD:
      return get_coords(call, reinterpret_cast<int32_t *>(field), old ? plain_order : rect_order, 4,
                        old);
    case REC_POINT16:
      return get_words(call, reinterpret_cast<int16_t *>(field), old ? point_order : plain_order,
                       2);
    case REC_RECT16:
      return get_words(call, reinterpret_cast<int16_t *>(field),
                       old ? rect16_old_order : plain_order, 4);
    case REC_RECT16_PLAIN:
      return get_words(call, reinterpret_cast<int16_t *>(field), plain_order, 4);
    case REC_FIVE16:
      return get_words(call, reinterpret_cast<int16_t *>(field), plain_order, 5);
    case REC_NAME16:
      return read_name16(call, field);
    case REC_TEXT:
      return read_text(call, reinterpret_cast<LenString **>(field));
    case REC_RAW4_PAIR:
      return read_raw4_pair(call, reinterpret_cast<RecRaw4Pair *>(field));
    case REC_TWO_POINTS:
      return rec_read_struct(field, &rec_two_points_binding, 1, call->version);
    case REC_INT32_16: {
      int32_t v;
      if (!get_coord(call, &v, old)) return 0;
      set32(field, v);
      return 1;
    }
    case REC_HEADER_BLOCK:
      return rec_read_struct(field, header_block_binding(call), 1, call->version);
    case REC_OBSOLETE8: {
      int16_t ignored;
      std::memset(field, 0, 8);
      return rec_get_i16(call, &ignored);
    }
    case REC_LITERAL_FONT:
      return rec_read_struct(field, &rec_literal_font_binding, 1, call->version);
    case REC_THREE_INT32:
      return get_coords(call, reinterpret_cast<int32_t *>(field), three_order, 3, false);
    case REC_REAL_LIST:
      return read_light_list(call, reinterpret_cast<LightList *>(field));
    case REC_UINT16_8: {
      if (!old) return read16(call, field);
      uint8_t low;
      if (!rec_get_u8(call, &low)) return 0;
      set16(field, low);
      return 1;
    }
    default:  // skips and the codes that do nothing
      return 1;
  }
}
