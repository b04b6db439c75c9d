// The attributes of the front window's selection as the worksheet
// functions read them: the text attributes, the colour pair, line, box and
// fill records, the number format and the custom format picture of the
// selected cells or objects.
#ifndef VORLA_SHEET_WINDOW_STATE_H
#define VORLA_SHEET_WINDOW_STATE_H

#include <cstdint>

#include "foundation/numtext.h"
#include "foundation/pstring.h"

// A colour word: the low 24 bits a colour, the high byte a small field of
// its own (a pattern or kind).
typedef uint32_t SelColorWord;

// Text attributes of the selection.
struct SelTextAttributes {
  SelColorWord color;
  int16_t size;           // points
  uint8_t style;          // style bits 0 to 7 (bold, italic, underline, ...)
  uint8_t extra;          // the font's extra field
  const LenString *name;  // the font name; null: none
};

// An attribute record of the selection (colour pair, line, box, fill): a
// byte field, two colour words and the two 16-bit fields that follow them.
struct SelAttributes {
  uint8_t style;
  SelColorWord colors[2];
  int16_t fields[2];
};

// What front_window_state fills: each pointer is null when the front
// window has nothing of the kind; the record it names belongs to the
// window's view and is valid until the selection changes.
struct FrontWindowState {
  const SelTextAttributes *text;        // slot 1
  const SelAttributes *box;             // slot 2
  const SelAttributes *color_pair;      // slot 3
  const SelAttributes *line;            // slot 4
  const uint16_t *number_format;        // slot 5: the number-format code
  const SelColorWord *selection_color;  // slot 6
  const FormatPicture *picture;         // slot 7: a custom number format
  const SelAttributes *fill;            // slot 8
};

// The records a view (sheet/sheet_view.h) keeps for front_window_state.
struct SelectionRecords {
  SelTextAttributes text;
  SelAttributes color_pair;
  SelAttributes line;
  SelAttributes fill;
  uint16_t number_format;
};

// Describes the selection of the front document window: for a worksheet
// window, from the view it shows, the first cell of its first cell range
// (an empty cell the default format), or the document's default font for
// the sheet's titles. Slots stay null for other windows and selections;
// callers use their default records.
void front_window_state(FrontWindowState *out);

#endif
