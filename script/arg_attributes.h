// Attribute sub-clauses of the command argument stream: the decoders that
// the attribute clause reader hands each clause kind to, and the records
// they fill. Each reads a sub-kind byte first and returns 0 for an unknown
// sub-kind without posting an error; every value is clamped as stated.
#ifndef VORLA_SCRIPT_ARG_ATTRIBUTES_H
#define VORLA_SCRIPT_ARG_ATTRIBUTES_H

#include <cstdint>

#include "foundation/pstring.h"
#include "script/args.h"
#include "sheet/document.h"

// Line attributes: a width, a colour clause's record and a style byte of
// three bit fields (0-3, 4-5, 6-7).
struct LineAttr {
  int32_t width;  // 0..32767
  ColorClause color;
  uint8_t style;
};

// Box attributes: the colour and line records that clauses without their
// own target fall back on, a style byte, two 16-bit values and a byte.
struct BoxAttr {
  ColorClause color;
  LineAttr line;
  uint8_t style;
  int16_t values[2];
  uint8_t byte_value;
};

// Fill attributes: a colour, two 32-bit values and a pattern (0..15).
struct FillAttr {
  ColorSpec color;
  int32_t values[2];
  uint8_t pattern;
};

// The 3D view: rotation 0..359, elevation -90..90, distance 50..1001 and
// two percentages.
struct View3dAttr {
  int16_t rotation;
  int16_t elevation;
  int16_t distance;
  int16_t percents[2];
};

// Values attributes: a real, a 16-bit code (256 for anything outside
// 0..255) and a table of entries of four numbers (owned).
struct ValuesAttr {
  double real;
  int16_t code;
  uint16_t entry_count;
  double (*entries)[4];
};

// Font size limits of arg_read_font_attr.
constexpr int32_t ATTR_FONT_SIZE_MAX = 1638;
// The font an empty font name stands for.
extern const LenString attr_default_font_name[];

// Sub-clause decoders

// 0 colour (RGB), 1 name (empty: the default font), 2 size (<= 0: the
// default size, else at most 1638), 3 style letters applied to the style.
int arg_read_font_attr(const uint8_t **cursor, FontSpec *font);
// 0 width, 1 colour clause, 2..4 the style byte's bit fields from a raw
// byte.
int arg_read_line_attr(const uint8_t **cursor, LineAttr *line);
// 0 a mask byte and a value byte for the style, 1 a flags byte and a
// 16-bit value for the values it selects, 2 colour clause, 3 the byte.
int arg_read_box_attr(const uint8_t **cursor, BoxAttr *box);
// 0 colour (RGB), 1 and 2 the 32-bit values, 3 the pattern (0 when
// unreadable or above 15).
int arg_read_fill_attr(const uint8_t **cursor, FillAttr *fill);
// A sub-kind and a 16-bit value: 0 rotation and 1 elevation (each after a
// byte that makes it relative), 2 distance, 3 and 4 the percentages.
int arg_read_view3d_attr(const uint8_t **cursor, View3dAttr *view);
// 0 the real, 1 the entry table from an array of rows of four numbers (any
// other value empties it), 2 the code.
int arg_read_values_attr(const uint8_t **cursor, ValuesAttr *values);
// Frees the entry table of a values record.
void values_attr_free(ValuesAttr *values);

// The clause reader

// The targets of one attribute clause, each null when the target has no
// such attribute. A null colour or line slot falls back on the box's.
struct AttributeSlots {
  FontSpec *font;             // clause 3
  BoxAttr *box;               // clause 2
  ColorClause *color;         // clause 0
  LineAttr *line;             // clause 1
  uint16_t *format_word;      // clauses 4 (bits 12-13) and 5
  ColorSpec *rgb;             // clause 8
  FillAttr *fill;             // clause 6
  View3dAttr *view;           // clause 7
  ValuesAttr *values;         // clause 11
  uint16_t *mode_word;        // clause 12: its two low bits
  LenString *format_picture;  // a picture text of clause 5 (256 bytes), or null
};

// The attributes new objects start with, set by the attribute statement
// when no window is its target.
struct DefaultAttributes {
  FontSpec font;
  BoxAttr box;
  ColorClause color;
  LineAttr line;
  uint16_t format_word;
  ColorSpec rgb;
  FillAttr fill;
  View3dAttr view;
  ValuesAttr values;
  uint16_t mode_word;
  LenString format_picture[PSTR_MAX_LEN + 2];
};

extern DefaultAttributes attr_defaults;

// While above 0, arg_read_attribute decodes nothing: it notes the
// addresses of the slots a target offers into attr_recorded (the slots
// still null there) and succeeds.
extern int16_t attr_recording_depth;
extern AttributeSlots attr_recorded;

// Reads one clause (the cursor at its kind byte) into the slot it
// concerns. 1 also for a clause whose slot is null and for the kinds 9 and
// 10, which change nothing; the decoder's result otherwise; 0 for an
// unknown kind.
int arg_read_attribute(const uint8_t **cursor, const AttributeSlots *slots);
// A clause reader as arg_read_attribute, for the layers that are handed
// one rather than call it.
using AttributeReader = int (*)(const uint8_t **cursor, const AttributeSlots *slots);
// arg_read_attribute into attr_defaults.
int arg_read_default_attribute(const uint8_t **cursor);
// The attribute records of the front target, one per slot (null where it
// has none): its executor runs once in recording mode, the drawing
// context's while a script defines a window, else that of the front
// worksheet window's selected objects.
void attribute_slots_of_front(AttributeSlots *out);

// Two packed colours are equal when red, green and blue are; the fourth
// byte (a pattern or flag) does not count.
inline bool rgb_equal(uint32_t a, uint32_t b) { return ((a ^ b) & 0x00ffffffu) == 0; }

// Number formats

// A change of a 16-bit number-format word: the caller stores
// (word & *keep) | *value. Sub-kind 1 the digit count (negative: bit 15),
// 0 the kind byte (80 and 160 with a count; 224 a picture text, which must
// compile and is copied into `picture`, 256 bytes, or empty), 2 a flag bit.
int arg_read_format_bits(const uint8_t **cursor, uint16_t *value, uint16_t *keep,
                         LenString *picture);
// The name the worksheet layer uses for arg_read_format_bits.
inline int arg_as_number_format(const uint8_t **cursor, uint16_t *value, uint16_t *keep,
                                LenString *picture) {
  return arg_read_format_bits(cursor, value, keep, picture);
}

#endif
