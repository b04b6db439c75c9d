// The editable text of a text box as the model keeps it: the record every
// editable text of the program lives in (the entry line, dialog and sheet
// text boxes, the script editor) and the tables it owns. The text engine
// that lays it out and edits it is in objects/text_edit.h.
#ifndef VORLA_SHEET_TEXT_EDIT_RECORD_H
#define VORLA_SHEET_TEXT_EDIT_RECORD_H

#include <cstdint>

#include "foundation/pstring.h"

struct TextUndoRecord;
struct ControlRecord;

// One style of the style table: colour (red, green, blue, kind 1 = RGB),
// size in points (1..1638), a byte the engine copies but never reads, the
// style bits (1 B, 2 I, 4 U, 8 O, 16 S, 32 D, 64 '>', 128 '<') and the
// owned font name.
struct TextStyle {
  uint8_t color[4];
  int16_t size;
  uint8_t unused;
  uint8_t style_bits;
  LenString *font_name;  // owned, may be null
};

// A run of characters in one style: from `start` to the next run's start.
struct StyleRun {
  int32_t start;
  int16_t style;  // index into `styles`; -1 in the sentinel
};

// A line of the text: its start, its height in twips and its ruler.
struct LineRecord {
  int32_t start;
  int32_t height;
  int16_t ruler;
};

// A paragraph format. Alignment 0 justified, 1 left, 2 centre, 3 right;
// spacing mode 1 single, 2 double, 3 one and a half, 4 exactly the
// spacing value, 5 single plus the spacing value.
struct Ruler {
  int32_t start;  // not used by the engine
  int32_t left_indent;
  int32_t right_indent;
  int32_t first_indent;
  int32_t spacing_value;
  uint8_t spacing_mode;
  uint8_t alignment;
  void *owned;  // freed with the ruler
};

// A live formula reference shown in the text (kept by find and replace).
struct LiveRef {
  int32_t start;
  int32_t end;
  int16_t formula;
};

// A measured part of a laid-out line. First character 13 CR, 9 tab, 32
// blanks, anything else a word or a single control character.
struct TextPiece {
  int32_t style;
  int32_t count;
  int32_t width;  // twips
  uint8_t first_char;
};

// A cached visible line; entry `view_last` is the sentinel after the last
// visible line.
struct ViewLine {
  TextPiece *pieces;  // owned, piece_count entries, or null
  int32_t start;
  int32_t x;         // twips from the text area's left edge to the first piece
  int32_t top;       // twips from the top of the first visible line
  int32_t baseline;  // twips from the line's top to its baseline
  int32_t piece_count;
};

struct TextEditState {
  // The text box control whose tail this is: the engine reads its current
  // style, link mode, content rectangle and flags (objects/text_host.h).
  ControlRecord *owner;
  int16_t align_bits;  // ruler 0's alignment as 0, 0x1000, 0x2000, 0x3000
  int32_t sel_start;
  int32_t sel_end;
  int32_t length;
  int32_t capacity;  // bytes of `text` (and `masked_text` while masked)
  uint16_t flags;    // TEXTF_*
  int16_t style_count;
  int16_t ruler_count;
  int16_t run_count;  // the sentinel not counted
  int16_t ref_count;
  int16_t max_length;  // 0 unlimited
  int32_t h_scroll;
  int32_t top_margin, bottom_margin, left_margin, right_margin;  // twips
  int32_t tab_width;                                             // twips; 0 a tab is a blank
  int16_t cur_ruler;
  int16_t caret_line;
  int16_t caret_run;
  int16_t top_line;  // -1 not placed yet
  uint8_t mask_char;
  uint8_t flags2;  // TEXTF2_*
  ViewLine *view_lines;
  LineRecord *lines;
  TextStyle *styles;
  Ruler *rulers;
  StyleRun *runs;
  LiveRef *refs;
  char *text;         // shown characters, NUL-terminated
  char *masked_text;  // the real characters while masked
  int32_t text_rect[4];
  int32_t caret_v, caret_h;
  int32_t anchor;
  int16_t view_capacity;
  int16_t line_capacity;
  int16_t run_capacity;
  int16_t view_last;
  int16_t line_count;
  int32_t layout_width;
  int32_t goal_h;
  int32_t scrollbar_width;
  int16_t port_signature;
  TextUndoRecord *undo;
  ControlRecord *scroll_bar;
};

// `flags` bits; 0x0100 and flags2 0x02 are kept for undo and documents.
enum : uint16_t {
  TEXTF_ACTIVE = 0x0001,
  TEXTF_LIVE_VALUES = 0x0002,  // live references shown as values: edits refused
  TEXTF_NO_WRAP = 0x0004,
  TEXTF_SINGLE_STYLE = 0x0008,
  TEXTF_STALE = 0x0010,
  TEXTF_PENDING_STYLE = 0x0020,
  TEXTF_SCROLLBAR = 0x0040,
  TEXTF_UNDO_ATTRIBUTE = 0x0100,
  TEXTF_MASKED = 0x0200,
  TEXTF_ENTRY_LINE = 0x0800,
  TEXTF_MODIFIED = 0x1000,
};
enum : uint8_t {
  TEXTF2_NUMBERED = 0x01,
  TEXTF2_NUMBER_FIELD = 0x20,
  TEXTF2_NO_UNDO = 0x40,  // also: not selected whole on deactivation
  TEXTF2_NUMBERED_MARGIN = 0x80,
};

// The largest run, style and line counts (16-bit in the record).
constexpr int32_t TEXT_COUNT_LIMIT = 32767;

#endif
