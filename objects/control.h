// Controls of dialogs and sheets: the common head, the per-type tail
// fields, item lists, the list block of list boxes and the editable text
// of text boxes, and storing a control through the record serializer.
#ifndef VORLA_OBJECTS_CONTROL_H
#define VORLA_OBJECTS_CONTROL_H

#include <cstdint>

#include "docfile/serializer.h"
#include "objects/control_items.h"
#include "objects/text_edit.h"

struct ScriptObject;

// Control types. Stored in documents: do not renumber.
enum : uint8_t {
  CONTROL_PUSH_BUTTON = 0,
  CONTROL_TEXT_BOX = 1,  // multi-line text box
  CONTROL_RADIO_GROUP = 2,
  CONTROL_CHECK_GROUP = 3,
  CONTROL_SCROLL_BAR = 4,
  CONTROL_VALUE_SLIDER = 5,
  CONTROL_EMBEDDED_TEXT = 6,  // number field: a value with its text box
  CONTROL_LIST_BOX = 7,
  CONTROL_TYPE_8 = 8,
  CONTROL_POPUP_BUTTON = 9,
  CONTROL_PLAIN_ITEM = 10,
  CONTROL_STATIC_TEXT = 11,
  CONTROL_TYPE_12 = 12,
  CONTROL_ITEM_PICKER = 13,  // numeric-item picker: width entries
  CONTROL_TYPE_14 = 14,
  CONTROL_TEXT_FIELD = 15,
  CONTROL_LAST_TYPE = 18,  // 16 to 18 are reserved: head only
};

// Control flags: the low byte is stored, the high byte lives only in
// memory.
enum : uint16_t {
  CONTROL_HAS_FORMULAS = 0x0002,
  CONTROL_HIDDEN = 0x0004,
  CONTROL_DISABLED = 0x0008,
  CONTROL_STORED_FLAGS = 0x00ff,
  CONTROL_CHANGED = 0x1000,  // its text changed since the document was last saved
};

// A list box's block (stored from version 3 on).
struct ControlListBlock {
  int16_t words[2];  // the first visible row and the visible row count
  int16_t rect[4];   // the rows' rectangle
  int32_t row_height;
};

struct ControlRecord {
  uint8_t type;    // CONTROL_*
  uint16_t flags;  // CONTROL_* flags
  // Head.
  LenString *label;      // owned
  LenString *name;       // owned
  ScriptObject *script;  // owned
  RecStyle style;
  uint8_t color[8];
  FontSpec fonts[2];  // names owned
  uint8_t raw4[4];
  int16_t active_state;
  uint8_t mnemonic;
  uint8_t second_mnemonic;
  uint8_t extra_flags;
  uint8_t spare_byte;
  LenString *help_text;  // owned: version 3 and later
  uint8_t color2[8];     // version 3 and later
  // The first is stored from version 3 on, the rest from version 10 on;
  // older files give 0, -2, -2, -1 and 0 for the rest.
  int16_t head_words[6];
  // Tail: the type's 16-bit fields in the order of its template (the
  // type table in objects/control_bindings.cpp), its reals, raw values and
  // byte.
  int16_t tail[6];
  int16_t tail_rect[4];  // follows tail[] directly: old pickers zero both
  double reals[6];
  uint8_t tail_raw4[2][4];
  uint8_t tail_byte;
  LenString *static_text;    // type 11: owned
  ControlTextItem *items;    // types 2, 3, 7, 9, 15: owned
  int32_t item_capacity;     // entries allocated
  ControlWidthItem *widths;  // type 13: owned
  int32_t width_capacity;
  ControlListBlock list_block;  // type 7
  TextEditState text;           // type 1: its owner is this control
  // In memory only.
  int32_t bounds[4];              // content rectangle: top, left, bottom, right, pixels
  void (*callback)(void *event);  // called after the script handled each event
  ControlRecord *part;            // attached: a number field's text box, a list box's scroll bar
  uint8_t mnemonic_position;      // 1-based position of the mnemonic in the label, 0: none
  int16_t current_item;           // the selected item, row or cell
  int32_t part_rects[7][4];       // arrows, page areas, thumb, track and value area
};

// The item count of a control with a text item list (types 2, 3, 7, 9 and
// 15), or null for other types: where the count lives in the tail.
int16_t *control_item_count(ControlRecord *control);
// The entry count of a type-13 control's width list, or null.
int16_t *control_width_count(ControlRecord *control);

// Writes the control through `write` (the serializer's callback is
// replaced for the call and put back) with the template of its type for
// `version`. The control is not changed. 1 on success, 0 on failure.
int control_write(const ControlRecord *control, RecWriteCallback write, int version);
// Reads a control written by control_write from the serializer's input
// window (refilled through `read`). The new control, or null on failure
// (what was read is freed).
ControlRecord *control_read(RecReadCallback read, int version);
// Frees the control with everything it owns and clears the pointer.
void control_free(ControlRecord **control);
// Frees what the control owns (its own block stays).
void control_free_parts(ControlRecord *control);

// The binding of the head-and-end template every control is read with,
// and of the full template of `type` for `version`.
const RecBinding *control_only_binding();
const RecBinding *control_type_binding(int type, int version);

#endif
