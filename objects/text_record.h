// The text record of a text box: its text (and, for a password-style box,
// the real text behind the fill characters) with the style runs,
// paragraphs, lines and embedded formula references the text engine
// keeps.
#ifndef VORLA_OBJECTS_TEXT_RECORD_H
#define VORLA_OBJECTS_TEXT_RECORD_H

#include <cstdint>

#include "sheet/document.h"  // FontSpec

// The step by which the text engine grows a text buffer, and the largest
// buffer it keeps: a stored capacity beyond either is damage.
constexpr int32_t TEXT_GROWTH_STEP = 256;
constexpr int32_t TEXT_CAPACITY_LIMIT = 1 << 24;

// Text record flags.
enum : uint16_t {
  TEXT_STORED_FLAGS = 0x0b6e,  // the flags a file keeps
  TEXT_READ_ONLY = 0x0002,
  TEXT_NEEDS_LAYOUT = 0x0010,  // set on reading: lines are laid out again
  TEXT_HAS_SCROLLBAR = 0x0040,
  TEXT_FOCUS_FLAG = 0x0800,
  TEXT_CLICKED = 0x1000,  // clicked since it took the focus
};

struct TextParaItem {
  int32_t position;
  uint8_t kind;
  uint8_t fill;
};

struct TextPara {
  int32_t start;      // text offset
  int32_t values[4];  // indents and spacing
  int16_t item_count;
  uint8_t alignment;
  uint8_t options;
  TextParaItem *items;  // owned, item_count entries
};

struct TextLine {
  int32_t offset;  // text offset of the line's first character
  int16_t height;
};

// An embedded formula reference.
struct TextMark {
  int32_t start;
  int32_t end;
  int16_t formula;  // index in the document's formula table
};

// Entries of the editor's two working tables, kept for the text engine.
struct TextWorkEntry {
  int32_t values[6];
};
struct TextWorkMark {
  int32_t values[3];
};

struct TextRecord {
  uint16_t flags;    // TEXT_*
  int32_t length;    // text bytes, without the closing zero
  int32_t capacity;  // bytes of each text buffer (more than length)
  int32_t selection_start;
  int32_t selection_end;
  int16_t run_count;
  int16_t para_count;
  int16_t line_count;
  int16_t mark_count;
  int16_t first_line;  // the top line shown
  int16_t scroll_line;
  int32_t metrics[6];   // wrap width, line height and the view's extents
  int16_t words[5];     // alignment and spacing defaults
  uint8_t fill_char;    // non-zero: a password-style box shows this
  uint8_t extra_flags;  // 0x40 keeps the selection on Tab
  char *buffer;         // owned, capacity bytes: the text shown
  char *real_text;      // owned when fill_char is set: the text typed
  FontSpec *runs;       // owned, run_count entries, names owned
  TextPara *paras;      // owned, para_count entries
  TextLine *lines;      // owned, room for line_count + 1 entries
  TextMark *marks;      // owned, mark_count entries
  TextWorkEntry *work;  // owned, work_capacity entries
  int16_t work_capacity;
  TextWorkMark *work_marks;  // owned, work_mark_capacity entries
  int16_t work_mark_capacity;
  int16_t max_length;  // in memory only: the longest text edits make, 0 unlimited
};

// The text the record holds (the real text of a password-style box).
inline const char *text_record_text(const TextRecord *text) {
  return text->fill_char != 0 && text->real_text != nullptr ? text->real_text : text->buffer;
}
// Frees what the record owns and empties it.
void text_record_free(TextRecord *text);

#endif
