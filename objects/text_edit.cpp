// The primitive edits of a text: replacing a range (line ends made CR,
// the buffer grown or shrunk, runs, live references and lines shifted,
// the selection moved), inserting with its refusals, deleting and setting
// the whole text. An edit after which the text would need more than
// TEXT_LINE_LIMIT lines is undone and refused.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "sheet/user_hooks.h"

int text_refusal = TEXT_REFUSED_NONE;
uint16_t text_state_flags = 0;

namespace {

// From this length on a text grows by half its capacity at a time, so
// that building a large text piece by piece stays linear.
constexpr int32_t LARGE_TEXT = 65536;
constexpr int32_t STEP = 256;
constexpr int32_t LENGTH_MAX = INT32_MAX / 2;

int32_t round_up_step(int64_t n) { return static_cast<int32_t>((n + STEP - 1) / STEP * STEP); }

int32_t grown_capacity(int32_t capacity, int32_t length) {
  int32_t room = (length / STEP + 1) * STEP;
  if (length >= LARGE_TEXT) room = std::max(room, round_up_step(int64_t{capacity} * 3 / 2));
  return room;
}

// Resizes both buffers (the mask buffer while masked) to `room` bytes.
int resize_buffers(TextEditState *text, int32_t room) {
  size_t old = static_cast<size_t>(text->capacity), size = static_cast<size_t>(room);
  if (!mem_resize(&text->text, old, size)) return 0;
  if (text->masked_text != nullptr && !mem_resize(&text->masked_text, old, size)) {
    if (room > text->capacity) mem_resize(&text->text, size, old);  // as it was
    return 0;
  }
  text->capacity = room;
  return 1;
}

void shrink_buffers(TextEditState *text) {
  int32_t room = (text->length + 384) / STEP * STEP;
  if (room >= text->capacity) return;
  // Large texts keep their room until it halves, or growth would repeat.
  if (text->length >= LARGE_TEXT && room > text->capacity / 2) return;
  resize_buffers(text, room);  // a refused shrink keeps the larger buffer
}

// The run whose end takes characters inserted at `at` (the selection is
// still the old one).
int run_for_change(const TextEditState *text, int32_t at) {
  int r = text_run_at(text, at);
  if (r > 0 && text->runs[r].start == at && text->runs[r + 1].start != at) r--;
  return r;
}

void shift_runs(TextEditState *text, int32_t at, int32_t delta) {
  if (text->run_count >= 2) {
    int r = run_for_change(text, at);
    for (int i = r + 1; i < text->run_count; i++) {
      text->runs[i].start = std::max(text->runs[i].start + delta, at);
    }
  }
  text->runs[text->run_count] = StyleRun{text->length, -1};
}

void shift_refs(TextEditState *text, int32_t at, int32_t delta) {
  for (int i = 0; i < text->ref_count; i++) {
    LiveRef &ref = text->refs[i];
    if (ref.end > at || (ref.start == at && ref.end == at)) {
      if (ref.start > at) ref.start += delta;
      ref.end = std::max(ref.end + delta, ref.start);
    }
  }
}

void shift_lines(TextEditState *text, int32_t at, int32_t delta) {
  for (int i = 1; i < text->line_count; i++) {
    if (text->lines[i].start > at)
      text->lines[i].start = std::max(text->lines[i].start + delta, at);
  }
  text->lines[text->line_count].start = text->length;
}

void terminate(TextEditState *text) {
  text->text[text->length] = 0;
  if (text->masked_text != nullptr) text->masked_text[text->length] = 0;
}

// The new characters with LF and CR LF made CR, in `out`; false when they
// hold a NUL.
bool convert_line_ends(const char *chars, int32_t count, std::vector<char> *out) {
  out->assign(chars, chars + count);
  if (count == 1 && (chars[0] == '\n' || chars[0] == '\r')) {
    (*out)[0] = '\r';
    return true;
  }
  if (count < 2) return true;
  out->push_back(0);
  long n = text_newlines_to_cr(out->data(), count);
  if (n < 0) return false;
  out->resize(static_cast<size_t>(n));
  return true;
}

// Moves the characters and fills the buffers; 0 when the buffer cannot
// grow (nothing changed then).
int splice(TextEditState *text, int32_t a, int32_t b, const char *chars, int32_t n) {
  int32_t delta = n - (b - a), after = text->length - b;
  char *real = text->masked_text != nullptr ? text->masked_text : text->text;
  if (delta > 0) {
    int32_t length = text->length + delta;
    if (length >= text->capacity && !resize_buffers(text, grown_capacity(text->capacity, length))) {
      return 0;
    }
    real = text->masked_text != nullptr ? text->masked_text : text->text;
  }
  std::memmove(real + a + n, real + b, static_cast<size_t>(after));
  if (n > 0) std::memcpy(real + a, chars, static_cast<size_t>(n));
  text->length += delta;
  if (text->masked_text != nullptr) std::memset(text->text, text->mask_char, size_t(text->length));
  terminate(text);
  if (delta < 0) shrink_buffers(text);
  return 1;
}

void move_selection(TextEditState *text, int32_t a, int32_t b, int32_t n) {
  int32_t delta = n - (b - a);
  for (int32_t *end : {&text->sel_start, &text->sel_end}) {
    if (*end > b) {
      *end += delta;
    } else if (*end >= a) {
      *end = a + n;
    }
  }
  text->sel_end = std::max(text->sel_end, text->sel_start);
}

// What an edit changes beyond the characters, kept to undo it when the
// text would need too many lines.
struct EditSnapshot {
  std::vector<char> removed;
  std::vector<StyleRun> runs;
  int32_t sel_start, sel_end;
  uint16_t flags;
};

// The lines the edited text needs, up to the limit + 1; with a fresh
// wrapped layout this is the incremental layout the edit needs anyway.
bool passes_line_limit(TextEditState *text, int32_t a, int32_t end, bool fresh) {
  if ((text->flags & TEXTF_NO_WRAP) || !fresh) {
    return text_count_lines(text, TEXT_LINE_LIMIT) > TEXT_LINE_LIMIT;
  }
  return text_layout_from(text, a, end) < 0;
}

void restore(TextEditState *text, const EditSnapshot &saved, int32_t a, int32_t n) {
  splice(text, a, a + n, saved.removed.data(), static_cast<int32_t>(saved.removed.size()));
  std::copy(saved.runs.begin(), saved.runs.end(), text->runs);
  text->run_count = static_cast<int16_t>(saved.runs.size() - 1);
  text->sel_start = saved.sel_start;
  text->sel_end = saved.sel_end;
  text->flags = saved.flags | TEXTF_STALE;
}

}  // namespace

int text_replace_range(TextEditState *text, int32_t a, int32_t b, const char *chars, int32_t count,
                       int adjust, TextRedraw redraw) {
  text_refusal = TEXT_REFUSED_NONE;
  if (a < 0 || b < a || b > text->length || count < 0 || (chars == nullptr && count > 0)) return 0;
  std::vector<char> converted;
  if (!convert_line_ends(chars != nullptr ? chars : "", count, &converted)) return 0;
  auto n = static_cast<int32_t>(converted.size());
  if (int64_t{text->length} - (b - a) + n > LENGTH_MAX) return 0;
  EditSnapshot saved{};
  // The line limit is checked whenever the edit is laid out now (a hook,
  // or a layout kept fresh); a text built without either, as the document
  // reader builds one, is cut by its next layout, which marks the cut.
  bool fresh = (text->flags & TEXTF_STALE) == 0;
  bool check =
      adjust && (fresh || redraw != nullptr) && text->length - (b - a) + n + 1 > TEXT_LINE_LIMIT;
  if (check) {
    const char *real = text_real_chars(text);
    saved = EditSnapshot{std::vector<char>(real + a, real + b),
                         std::vector<StyleRun>(text->runs, text->runs + text->run_count + 1),
                         text->sel_start, text->sel_end, text->flags};
  }
  if (!splice(text, a, b, converted.data(), n)) return 0;
  int32_t delta = n - (b - a);
  if (adjust) {
    shift_runs(text, a, delta);
    shift_refs(text, a, delta);
    shift_lines(text, a, delta);
  } else {
    text->lines[text->line_count].start = text->length;
    text->runs[text->run_count].start = text->length;
  }
  text->flags |= TEXTF_STALE;
  move_selection(text, a, b, n);
  text->flags &= static_cast<uint16_t>(~TEXTF_PENDING_STYLE);
  text->flags |= TEXTF_MODIFIED;
  if (check && passes_line_limit(text, a, a + n, fresh)) {
    restore(text, saved, a, n);
    if (redraw != nullptr) text_layout_all(text);
    text_refusal = TEXT_REFUSED_LINES;
    return 0;
  }
  // Runs merge only now: a refused edit puts the old runs back.
  if (adjust && delta < 0) text_normalise_runs(text);
  if (redraw != nullptr) {
    if (!fresh) {
      text_layout_all(text);
    } else if (text->flags & TEXTF_STALE) {
      text_layout_from(text, a, a + n);
    }
    text_locate_caret(text);
    // From the edit on; when lines wrap, from the line before it, to which
    // a word may have moved up.
    int16_t line = text_line_at(text, a);
    bool wraps = !(text->flags & TEXTF_NO_WRAP);
    int32_t from = wraps && line > 0 ? text->lines[line - 1].start : a;
    textbox_place_caret(text);
    textbox_redraw_range(text, from, text->length, redraw);
  }
  return 1;
}

int text_insert(TextEditState *text, const char *chars, int32_t count, int where,
                TextRedraw redraw) {
  text_refusal = TEXT_REFUSED_NONE;
  if (count < 0 || (chars == nullptr && count > 0)) return 0;
  std::vector<char> converted;
  if (!convert_line_ends(chars != nullptr ? chars : "", count, &converted)) return 0;
  auto n = static_cast<int32_t>(converted.size());
  if ((text->flags & TEXTF_LIVE_VALUES) || text_link_mode(text) == 1) {
    text_refusal = TEXT_REFUSED_READ_ONLY;
  } else if (text->max_length != 0 &&
             int64_t{text->length} - (text->sel_end - text->sel_start) + n > text->max_length) {
    text_refusal = TEXT_REFUSED_LENGTH;
  }
  if (text_refusal != TEXT_REFUSED_NONE) {
    user_hooks.beep();
    return 0;
  }
  int32_t a = where == -1 ? text->sel_end : text->sel_start;
  int32_t b = where == 1 ? text->sel_end : a;
  if (!text_replace_range(text, a, b, converted.data(), n, 1, redraw)) return 0;
  text->anchor = text->sel_start;
  if (text->undo != nullptr && text->undo->open) text->undo->current_end = text->sel_start;
  return 1;
}

int text_delete_selection(TextEditState *text, TextRedraw redraw) {
  text_refusal = TEXT_REFUSED_NONE;
  if ((text->flags & TEXTF_LIVE_VALUES) || text_link_mode(text) == 1) {
    text_refusal = TEXT_REFUSED_READ_ONLY;
    return 0;
  }
  return text_replace_range(text, text->sel_start, text->sel_end, nullptr, 0, 1, redraw);
}

namespace {

// One style: a copy of the owner's current style, unless the table holds
// exactly that already.
int reset_styles(TextEditState *text) {
  const TextStyle current = text_current_style(text);
  if (text->styles != nullptr && text->style_count == 1 &&
      (current.font_name == nullptr || style_equal(&text->styles[0], &current))) {
    return 1;
  }
  TextStyle made{};
  if (!text_style_copy(&current, &made)) return 0;
  for (int i = 0; text->styles != nullptr && i < text->style_count; i++) {
    mem_free_and_null(&text->styles[i].font_name);
  }
  if (!mem_resize(&text->styles, sizeof(TextStyle) * static_cast<size_t>(text->style_count),
                  sizeof(TextStyle))) {
    mem_free_and_null(&made.font_name);
    text->style_count = text->styles != nullptr ? 1 : 0;
    if (text->styles != nullptr) text->styles[0] = TextStyle{};
    return 0;
  }
  text->styles[0] = made;
  text->style_count = 1;
  return 1;
}

void reset_rulers(TextEditState *text) {
  for (int i = 1; i < text->ruler_count; i++) mem_free_and_null(&text->rulers[i].owned);
  if (text->ruler_count > 1 &&
      mem_resize(&text->rulers, sizeof(Ruler) * size_t(text->ruler_count), sizeof(Ruler))) {
    text->ruler_count = 1;
  }
  text->ruler_count = std::min<int16_t>(text->ruler_count, 1);
}

void reset_runs(TextEditState *text, int32_t length) {
  if (text->run_count >= 2 && mem_resize(&text->runs, sizeof(StyleRun) * size_t(text->run_capacity),
                                         sizeof(StyleRun) * 2)) {
    text->run_capacity = 2;
  }
  text->run_count = 1;
  text->runs[0] = StyleRun{0, 0};
  text->runs[1] = StyleRun{length, -1};
}

// A new buffer of `room` bytes; on failure an empty text of 256 bytes.
int renew_buffer(TextEditState *text, int32_t room) {
  if (room == text->capacity && text->text != nullptr) {
    std::memset(text->text, 0, static_cast<size_t>(room));
    return 1;
  }
  mem_free_and_null(&text->text);
  text->text = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(room)));
  if (text->text != nullptr) {
    text->capacity = room;
    return 1;
  }
  text->length = 0;
  text->text = static_cast<char *>(mem_alloc_zero(STEP));
  text->capacity = text->text != nullptr ? STEP : 0;
  return 0;
}

}  // namespace

int text_set_text(TextEditState *text, const char *chars, int32_t count, TextRedraw redraw) {
  text_refusal = TEXT_REFUSED_NONE;
  if (count < 0 || (chars == nullptr && count > 0)) return 0;
  text_close_undo(text, nullptr);
  std::vector<char> converted;
  if (!convert_line_ends(chars != nullptr ? chars : "", count, &converted)) return 0;
  auto n = static_cast<int32_t>(converted.size());
  if (text->max_length != 0 && n > text->max_length) n = text->max_length;  // cut, never refused
  if (n > LENGTH_MAX) return 0;
  mem_free_and_null(&text->refs);
  text->ref_count = 0;
  uint8_t mask = text->mask_char;
  text_set_mask(text, 0);
  if (!renew_buffer(text, round_up_step(int64_t{n} + 2))) {
    reset_runs(text, 0);
    text->sel_start = text->sel_end = 0;
    text->lines[text->line_count].start = 0;
    text->flags |= TEXTF_STALE;
    return 0;
  }
  text->sel_start = 0;
  text->h_scroll = 0;
  text->top_line = 0;
  reset_runs(text, n);
  int styled = reset_styles(text);
  reset_rulers(text);
  if (n > 0) std::memcpy(text->text, converted.data(), static_cast<size_t>(n));
  text->length = text->sel_end = n;
  text->caret_line = text->cur_ruler = text->caret_run = 0;
  text->text[n] = 0;
  text->lines[text->line_count].start = n;
  text_set_mask(text, mask);
  text_truncation_mark = 0;
  text->flags |= TEXTF_STALE;
  // The cut at the line limit happens now, so that the caller can report
  // it (text_truncation_mark) whether or not it draws.
  bool too_many =
      n + 1 > TEXT_LINE_LIMIT && text_count_lines(text, TEXT_LINE_LIMIT) > TEXT_LINE_LIMIT;
  if (redraw != nullptr || too_many) {
    text->view_lines[0].start = 0;
    text_layout_all(text);
    text_locate_caret(text);
  }
  if (redraw != nullptr) textbox_redraw_all(text, redraw);
  text->flags &= static_cast<uint16_t>(~TEXTF_MODIFIED);
  return styled;
}
