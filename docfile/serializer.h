// The record serializer: turns in-memory structures into the bytes of the
// program's own files and back, driven by templates. A template is a byte
// string of (count, field code) pairs ended by a count of 0; it is the
// truth of the file format. A binding ties a template to one C++
// structure: its slots give, in template order, where each field lives in
// the structure, so no structure is ever copied to or from a file whole.
//
// One writer and one reader interpret every template; both are version
// aware (old versions store many fields in fewer bytes) and share one
// output buffer and one input window with the native file, the help
// compiler and the chart archive (not reentrant across media: a caller
// that serializes into another medium saves and restores RecIoState).
#ifndef VORLA_DOCFILE_SERIALIZER_H
#define VORLA_DOCFILE_SERIALIZER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "docfile/chart_dataref.h"
#include "docfile/light_list.h"
#include "docfile/title_record.h"
#include "foundation/pstring.h"
#include "sheet/document.h"  // FontSpec
#include "sheet/stored_values.h"

// Field codes. Stored in documents (they are the template bytes): do not
// renumber. Codes not listed (39, 46, 52 to 250, 254) and 251 do nothing.
enum RecCode : uint8_t {
  REC_SKIP = 1,              // 1 structure byte, nothing stored
  REC_BYTE = 2,              // uint8_t
  REC_INT16 = 3,             // int16_t
  REC_INT32 = 4,             // int32_t
  REC_REAL = 5,              // double
  REC_RAW4 = 6,              // uint8_t[4]
  REC_RAW8 = 7,              // uint8_t[8]
  REC_RAW8_INT16 = 8,        // RecRaw8Value: 8 raw bytes, value stored in 16 bits
  REC_STYLE = 9,             // RecStyle, template "style"
  REC_FONT = 10,             // FontSpec
  REC_FRAMED_STYLE = 11,     // TitleRecord, template "framed-style"
  REC_POINT = 12,            // RecPoint
  REC_RECT = 13,             // RecRect
  REC_POINT16 = 14,          // int16_t[2]
  REC_RECT16 = 15,           // int16_t[4]
  REC_NAME16 = 16,           // uint8_t[17]: length byte and 16 text bytes
  REC_OBJECT_HEAD = 17,      // variant: drawing-object head
  REC_CONTROL_HEAD = 18,     // variant: control head
  REC_POINTS = 19,           // variant: a polygon's point array
  REC_CHART = 20,            // variant: an object's chart
  REC_PICTURE = 21,          // variant: a picture
  REC_TEXT = 22,             // LenString * (owned by the structure)
  REC_FIVE16 = 23,           // int16_t[5]
  REC_RAW4_PAIR = 24,        // RecRaw4Pair: 4 raw bytes, two values as unsigned 16
  REC_ITEMS = 25,            // variant: a control's item list
  REC_ITEMS24 = 26,          // variant: a control's second item list
  REC_SCRIPT = 27,           // ScriptObject *: an attached script
  REC_TEXTBOX_TEXT = 28,     // variant: a text box's text and tables
  REC_PRINT_PRINTER = 29,    // variant: PrintConfig printer part
  REC_TWO_POINTS = 30,       // RecTwoPoints, template "two-points"
  REC_OLD_PRINTER = 31,      // variant: oldest print configuration (read only)
  REC_DATAREF = 32,          // DataRef
  REC_INT32_16 = 33,         // int32_t, 16 bits in old versions (clamped)
  REC_ZERO = 34,             // any field: nothing stored, zeroed on reading
  REC_HEADER_BLOCK = 35,     // RecHeaderBlock, template by version
  REC_RECT16_PLAIN = 36,     // int16_t[4], same order in every version
  REC_RECT_OLD = 37,         // RecRect, plain order clamped in old versions
  REC_OBSOLETE8 = 38,        // uint8_t[8]: 2 zero bytes stored
  REC_LITERAL_FONT = 40,     // RecLiteralFont, template "literal-font"
  REC_THREE_INT32 = 41,      // int32_t[3]: second, first, third
  REC_REAL_LIST = 42,        // LightList
  REC_UINT16_8 = 43,         // uint16_t, one byte in old versions
  REC_LIST_BLOCK = 44,       // variant: a list control's block
  REC_PICTURE_ELEMENT = 45,  // variant: one picture element
  REC_NAMED_ITEM = 47,       // int16_t: a key of the named items
  REC_INT32_B = 48,          // int32_t
  REC_SKIP4_INT32 = 49,      // int32_t: the value after an unstored one
  REC_ENTRY_OLD = 50,        // RecEntry, oldest layout (read only)
  REC_ENTRY = 51,            // RecEntry
  REC_NONE = 251,            // nothing
  REC_SKIP_252 = 252,        // as REC_SKIP
  REC_CONTROL_END = 253,     // variant: end of a control's own fields
  REC_SKIP_255 = 255,        // as REC_SKIP
};

// Slot types of the fixed codes (codes 8, 12 and 9 are in
// sheet/stored_values.h, the variant codes' types in
// docfile/serial_variant.h). All natural structs.
struct RecRaw4Pair {  // code 24
  uint8_t raw[4];
  int32_t first;
  int32_t second;
};
struct RecRect {  // codes 13 and 37
  int32_t a, b, c, d;
};
struct RecTwoPoints {  // code 30
  RecPoint first;
  RecPoint second;
};
// A backdrop stored as a style block (code 9): the same bytes, fill,
// shadow, frame pen and the two offsets.
static_assert(sizeof(HostBackdrop) == sizeof(RecStyle));
static_assert(offsetof(HostBackdrop, shadow) == offsetof(RecStyle, raw2));
static_assert(offsetof(HostBackdrop, frame) == offsetof(RecStyle, group));
static_assert(offsetof(HostBackdrop, offset_x) == offsetof(RecStyle, value1));
static_assert(offsetof(HostPen, width) == offsetof(RecRaw8Value, value));
static_assert(sizeof(HostMarker) == sizeof(RecRaw4Pair));
inline RecStyle rec_style_of(const HostBackdrop &backdrop) {
  RecStyle style;
  std::memcpy(&style, &backdrop, sizeof style);
  return style;
}
inline HostBackdrop rec_backdrop_of(const RecStyle &style) {
  HostBackdrop backdrop;
  std::memcpy(&backdrop, &style, sizeof backdrop);
  return backdrop;
}
struct RecHeaderBlock {  // code 35
  RecRect rect;
  int16_t rect16[4];
  int16_t words[8];  // 6 in the current layout, 8 in the old one
  int16_t named_item;
  int16_t tail[2];
};
struct RecLiteralFont {  // code 40
  uint8_t obsolete[8];
  FontSpec font;
};
struct RecEntry {    // codes 50 and 51
  LenString *name;   // owned
  LenString *text2;  // owned
  int32_t value1;
  int32_t value2;
  int16_t word1;
  int16_t word2;
  int16_t flag;  // non-zero: value1 is written as -3
};

// Bindings

// One slot: `count` consecutive applications of the template's codes
// take fields of `size` bytes each from `offset` on. Codes that touch no
// structure field (1, 251, 252, 253, 255, and the unlisted ones) take no
// slot. A fixed code's field has the size of its type above; code 34's
// field may have any size (0 too: an application that zeroes nothing),
// and the variant codes' fields are theirs to size.
struct RecSlot {
  uint32_t offset;
  uint16_t size;
  uint16_t count;
};
#define REC_FIELD(Type, member) \
  RecSlot { offsetof(Type, member), sizeof(Type::member), 1 }
// Every element of an array member, one application each.
#define REC_ARRAY(Type, member)                                               \
  RecSlot {                                                                   \
    offsetof(Type, member), sizeof(Type::member[0]),                          \
        static_cast<uint16_t>(sizeof(Type::member) / sizeof(Type::member[0])) \
  }
// The bytes of any member, one application of a one-byte code each.
#define REC_BYTES(Type, member) \
  RecSlot { offsetof(Type, member), 1, sizeof(Type::member) }

struct RecBinding {
  const char *key;       // the template's key in the table
  const RecSlot *slots;  // in template order
  uint16_t slot_count;
  uint32_t stride;  // sizeof the structure: the step between array elements
};

// Templates

// The template of `key` (never null) from the table (its pairs and the
// closing 0), or null for an unknown key.
const uint8_t *rec_template(const char *key);
// Every key of the table, in table order, ended by null.
extern const char *const rec_template_keys[];
// Checks a binding against its template: each slot's field size fits the
// code that uses it, and the slots cover exactly the template's
// applications. 1 when it agrees; else 0 with a line on standard error.
// The tests run it over every binding of the program.
int rec_binding_check(const RecBinding *binding);
// The kind and type tables: the key of each drawing-object kind's full
// template (object head first), null for kinds without one (0, 1, 3);
// and of each control type's (control head first, control end last), for
// version 10 and later and for versions up to 9.
constexpr int REC_OBJECT_KINDS = 12;
constexpr int REC_CONTROL_TYPES = 19;
extern const char *const rec_object_kind_keys[REC_OBJECT_KINDS];
extern const char *const rec_control_type_keys[REC_CONTROL_TYPES];
extern const char *const rec_control_type_keys_old[REC_CONTROL_TYPES];

// Bindings of the building blocks the core nests (codes 9, 11, 30, 35,
// 40, 42), for callers that store them alone and for the checks.
extern const RecBinding rec_style_binding;             // RecStyle, "style"
extern const RecBinding rec_framed_style_binding;      // TitleRecord
extern const RecBinding rec_two_points_binding;        // RecTwoPoints
extern const RecBinding rec_header_block_binding;      // RecHeaderBlock, version 3 and later
extern const RecBinding rec_header_block_old_binding;  // RecHeaderBlock, up to version 2
extern const RecBinding rec_literal_font_binding;      // RecLiteralFont
extern const RecBinding rec_four_reals_binding;        // LightEntry, code 42's entries

// Shared I/O state

typedef int (*RecWriteCallback)(const uint8_t *bytes, int32_t count);
typedef int (*RecReadCallback)(uint8_t *destination, int32_t count);

// The output buffer and input window every serializing caller shares.
struct RecIoState {
  uint8_t *out_buffer;
  uint8_t *out_pos;       // committed end
  int16_t out_threshold;  // the buffer has 384 bytes more than this
  uint8_t *in_buffer;
  uint8_t *in_pos;
  uint32_t in_filled;
  int16_t in_at_end;
  RecWriteCallback write_callback;
  RecReadCallback read_callback;
};
extern RecIoState rec_io;
// Room the writer may fill past the threshold, and the unread bytes below
// which the reader refills.
constexpr int REC_MARGIN = 384;

// Writing and reading

// Writes `count` structures from `data` by the binding. A header (type
// word and length, 4 bytes, or 6 with bit 15 when `length` passes 16 bits)
// comes first when `length` is non-zero or `count` is 0. Every byte goes
// through rec_io.write_callback before the call returns. Non-zero on
// success; 0 when a callback or a nested write failed.
int rec_write_struct(uint16_t type, const void *data, const RecBinding *binding, int16_t count,
                     uint32_t length, uint16_t version);
// Reads `count` structures into `data` from the input window (the caller
// has read the record header). 0 when the input ends inside a field, a
// callback or allocation fails, or a variant field is refused; the
// structures are then partly filled and their owner frees them.
int rec_read_struct(void *data, const RecBinding *binding, int16_t count, uint16_t version);

// Record header helpers (writers that lay out a body by hand)

// Writes a record header word, length and, with `has_index`, an index
// word through the write callback. Non-zero on success.
int rec_write_header(uint16_t type, uint32_t length, int has_index, uint16_t index);

#endif
