// The control record as the model keeps it: the common head of dialog and
// sheet controls, the per-type tail fields, item lists, the list block of
// list boxes and the editable text of text boxes. Drawing, editing,
// running and storing controls are the objects' (objects/control.h).
#ifndef VORLA_SHEET_CONTROL_RECORD_H
#define VORLA_SHEET_CONTROL_RECORD_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/border_style.h"
#include "sheet/color_spec.h"
#include "sheet/text_edit_record.h"

struct ControlEvent;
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
  CONTROL_CHOICE_PICKER = 8,  // a grid of colours to choose from
  CONTROL_POPUP_BUTTON = 9,
  CONTROL_PLAIN_ITEM = 10,
  CONTROL_STATIC_TEXT = 11,
  CONTROL_COLOUR_PICKER = 12,
  CONTROL_ITEM_PICKER = 13,  // numeric-item picker: width entries
  CONTROL_STYLE_PICKER = 14,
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

// Link flags: how a sheet control meets its cell.
enum : int16_t {
  CONTROL_LINK_DRIVEN = 0x01,  // the cell drives the control
  CONTROL_LINK_WRITES_VALUE = 0x02,
  CONTROL_LINK_WRITES_TEXT = 0x04,
  CONTROL_LINK_CELL = 0x07,
  CONTROL_LINK_OUTPUT = 0x06,
  CONTROL_LINK_ITEMS_RANGE = 0x08,  // the items come from a linked range
};

// A text item (types 2, 3, 7, 9 and 15).
struct ControlTextItem {
  LenString *text;  // owned
  uint8_t mnemonic_position;
  uint8_t mnemonic;
  uint16_t flags;
  LenString *second_text;  // owned, or null
  LenString *third_text;   // owned, or null
  int16_t level;
  int32_t rect[4];  // top, left, bottom, right in pixels
};

// An entry of a numeric-item picker's (type 13) width list.
struct ControlWidthItem {
  int32_t width;   // twips, as stored
  int32_t pixels;  // the width at the screen resolution controls use
  int32_t rect[4];
};

// A list box's block (stored from version 3 on).
struct ControlListBlock {
  int16_t words[2];  // the first visible row and the visible row count
  int16_t rect[4];   // the rows' rectangle
  int32_t row_height;
};

// A list box's rows, outline and tracking state (in memory only).
struct ListBoxState {
  int32_t list_rect[4];    // the rows, in pixels
  int32_t toggle_rect[4];  // the expander column of an outline
  int32_t row_pixels;
  int32_t icon_width;    // twips of the picture column (0: 320)
  int16_t level_indent;  // twips per outline level
  int16_t row_height;    // twips (0: from the font)
  int16_t rows_shown;
  int16_t visible_items;
  int16_t drag_origin;
  int16_t moving_end;
  uint16_t drag_state;  // 1 drop mark shown, 3 hidden; 0x8000 the range selects
  int16_t range_anchor;
  int16_t pressed_toggle;  // -1: none
  int16_t empty_focus;     // -1: the first visible item
};

// The fonts of a control: colour, size, an uninterpreted byte, style bits
// and the owned name, as a text style.
using ControlFont = TextStyle;

// The C callback a control may carry, called after its script handled an
// event with the running ControlEvent.
using ControlCallback = void (*)(ControlEvent *event);

struct ControlRecord {
  // The common part.
  LenString *label;  // owned, never null once initialised; without '@' marks
  LenString *title;  // owned, may be null
  ScriptObject *script;
  BorderStyle frame_style;
  ColorSpec title_fill[2];  // fill (pattern 0 reads as 20) and background
  ControlFont title_font;
  ControlFont text_font;
  uint8_t stored_bytes[4];  // carried through documents unchanged
  int16_t active_state;
  uint8_t type;                   // CONTROL_*
  uint16_t flags;                 // CONTROL_* flags: the low byte is stored
  uint8_t mnemonic_positions[2];  // 1-based in the label, the title; 0: none
  uint8_t mnemonic_chars[2];      // upper case; 0: none
  LenString *aux_text;            // owned, null when empty
  ColorSpec shade_colour;         // select shade of the fill background
  ColorSpec shade_source;         // the colour the shade was computed from
  int16_t alignment;              // 0..3, 2 by default
  int16_t link_flags;             // CONTROL_LINK_*
  int16_t linked_row;             // -2: none
  int16_t linked_column;
  int16_t linked_sheet;
  int16_t stored_word;  // carried through documents unchanged
  ControlCallback callback;
  int32_t content_rect[4];  // top, left, bottom, right in pixels of the current port
  int32_t link_listener;    // -1: none
  int32_t range_listener;   // the source range's listener handle + 1; 0: none (in memory only)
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
  ControlRecord *part;       // attached: a number field's text box, a list box's scroll bar
  int16_t current_item;      // the selected item, row or cell
  int32_t part_rects[7][4];  // arrows, page areas, thumb, track and value area
  // Scroll bars and sliders: the pixels the thumb's leading edge moves
  // over, the thumb's length (0: none shown) and where the pointer holds
  // the thumb while it is dragged.
  int32_t travel;
  int32_t thumb_length;
  int32_t grab_offset;
  ListBoxState listbox;
};

#endif
