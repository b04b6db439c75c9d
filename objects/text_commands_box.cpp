// The text box attribute commands 20 to 29: text, scroll bar, selection,
// margins, spacing, find and replace, layout mode, single style, mask and
// live references, maximum length and tab width. Each runs its operations
// with a redraw hook that only notes a change, so that the caller redraws
// the control once, and only when something changed.
#include <algorithm>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/text_commands.h"
#include "objects/text_commands_impl.h"
#include "objects/text_find.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "script/args.h"
#include "shell/notice.h"

namespace {

constexpr TextRedraw HOOK = text_commands_note_redraw;
// Undo labels (message numbers, stored in undo records).
enum {
  UNDO_STYLE_MODE = 1392,
  UNDO_LIMIT_CUT = 1393,
  UNDO_FORMAT = 1394,
  UNDO_SETTINGS = 1395,
  UNDO_REPLACE = 1397,
  UNDO_REPLACE_ALL = 1398,
};
constexpr int32_t MARGIN_MAX = 16383;
constexpr int32_t REPLACE_ALL = 1073741823;

void note_changed() { text_state_flags |= TEXT_STATE_COMMAND_CHANGED; }

void mark_layout_changed(TextEditState *text) {
  text->flags |= TEXTF_STALE | TEXTF_MODIFIED;
  note_changed();
}

bool read_only(const TextEditState *text) {
  return (text->flags & TEXTF_LIVE_VALUES) || text_link_mode(text) == 1;
}

// Sets a whole text; the layout keeps at most TEXT_LINE_LIMIT lines of it
// and says so.
int set_whole_text(TextEditState *text, const char *chars, int32_t count) {
  text_free_undo(nullptr, &text->undo);
  int result = text_set_text(text, chars, count, HOOK);
  if (text_truncation_mark != 0) win_notice_msg(MSG_TEXT_LINE_LIMIT);
  return result;
}

// A copy of the record to lay out with other settings; its rulers are its
// own.
struct LayoutProbe {
  TextEditState state;
  std::vector<Ruler> rulers;
  explicit LayoutProbe(const TextEditState *text)
      : state(*text), rulers(text->rulers, text->rulers + text->ruler_count) {
    state.rulers = rulers.data();
  }
  bool fits() {
    state.layout_width = text_available_width(&state);
    return text_commands_lines_fit(&state);
  }
};

// 20: the text, unless it is read-only.
int set_text(TextEditState *text, const uint8_t **cursor, int16_t *) {
  LenString chars[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, chars)) return 0;
  if (read_only(text)) {
    report_error(ERR_TEXT_READ_ONLY);
    return 0;
  }
  return set_whole_text(text, reinterpret_cast<const char *>(chars + 1), chars[0]);
}

// 21: 0 attaches the scroll bar, anything else removes it.
int scroll_bar(TextEditState *text, const uint8_t **cursor, int16_t *) {
  if (arg_raw_byte(cursor) == 0) {
    if (text->scroll_bar != nullptr) return 1;
    if (!text_undo_prepare(text, UNDO_SETTINGS)) return 0;
    uint16_t flags = text->flags;
    int attached = textbox_attach_scrollbar(text);
    if (attached || text->flags != flags) note_changed();
    return attached;
  }
  if (text->scroll_bar == nullptr && !(text->flags & TEXTF_SCROLLBAR)) return 1;
  if (!text_undo_prepare(text, UNDO_SETTINGS)) return 0;
  textbox_detach_scrollbar(text);
  note_changed();
  return 1;
}

// 22: a range, a line or a whole text from a list.
int select_or_fill(TextEditState *text, const uint8_t **cursor, int16_t *) {
  uint8_t how = arg_raw_byte(cursor);
  if (how == 0) {
    int32_t start = 0, end = 0;
    if (!arg_as_integer(cursor, &start) || !arg_as_integer(cursor, &end)) return 0;
    text_set_selection(text, start, end, HOOK);
    text->anchor = std::clamp(end, 0, text->length);
    textbox_show_caret(text, 0, HOOK);
    textbox_show_caret(text, 1, HOOK);
    return 1;
  }
  if (how == 2) {
    int32_t line = 0;
    if (!arg_as_integer(cursor, &line)) return 0;
    text_select_line(text, line > 0 ? line - 1 : -1, HOOK);
    return 1;
  }
  if (how != 3 && how != 4) return 0;
  char *joined = nullptr;
  long length = 0;
  if (!arg_join_texts(cursor, &joined, &length, how == 3 ? 1 : 2)) return 0;
  int result =
      length <= INT32_MAX / 2 && set_whole_text(text, joined, static_cast<int32_t>(length));
  mem_free_and_null(&joined);
  return result;
}

// Margin k of the record, or an indent of its current ruler.
int32_t *margin_field(TextEditState *text, int k) {
  Ruler &ruler = text->rulers[text->cur_ruler];
  int32_t *fields[] = {&text->top_margin,   &text->bottom_margin, &text->left_margin,
                       &text->right_margin, &ruler.first_indent,  &ruler.left_indent,
                       &ruler.right_indent};
  return fields[k];
}

// 23: a margin or indent, 0 to 16383 (a first-line indent may be
// negative).
int set_margin(TextEditState *text, const uint8_t **cursor, int16_t *) {
  enum { LEFT_MARGIN = 2, FIRST_INDENT = 4, LAST_FIELD = 6 };
  uint8_t k = arg_raw_byte(cursor);
  int32_t value = 0;
  if (!arg_as_integer(cursor, &value) || k > LAST_FIELD) return 0;
  value = k == FIRST_INDENT ? std::min(value, MARGIN_MAX) : std::clamp(value, 0, MARGIN_MAX);
  if (!text_undo_prepare(text, UNDO_FORMAT)) return 0;
  if (k == LEFT_MARGIN) text->flags2 &= static_cast<uint8_t>(~TEXTF2_NUMBERED_MARGIN);
  if (*margin_field(text, k) == value) return 1;
  LayoutProbe probe(text);
  *margin_field(&probe.state, k) = value;
  if (!probe.fits()) return 0;
  *margin_field(text, k) = value;
  mark_layout_changed(text);
  return 1;
}

// 24: single, double, one and a half, single plus v, exactly v.
int set_spacing(TextEditState *text, const uint8_t **cursor, int16_t *) {
  static const uint8_t modes[] = {1, 2, 3, 5, 4};
  uint8_t k = arg_raw_byte(cursor);
  if (k > 4) return 0;
  Ruler &ruler = text->rulers[text->cur_ruler];
  int32_t value = ruler.spacing_value;
  if (k >= 3 && !arg_as_integer(cursor, &value)) return 0;
  if (!text_undo_prepare(text, UNDO_FORMAT)) return 0;
  if (ruler.spacing_mode == modes[k] && ruler.spacing_value == value) return 1;
  ruler.spacing_mode = modes[k];
  ruler.spacing_value = value;
  mark_layout_changed(text);
  return 1;
}

// 25: find, replace the next match, or replace all.
int find_replace(TextEditState *text, const uint8_t **cursor, int16_t *) {
  uint8_t mode = arg_raw_byte(cursor);
  LenString search[PSTR_MAX_LEN + 2], replacement[PSTR_MAX_LEN + 2] = {0},
                                                                 options[PSTR_MAX_LEN + 2];
  if (mode > 2 || !arg_as_string(cursor, search)) return 0;
  if (mode != 0 && !arg_as_string(cursor, replacement)) return 0;
  if (!arg_as_string(cursor, options)) return 0;
  if (mode != 0 && !text_undo_prepare(text, mode == 1 ? UNDO_REPLACE : UNDO_REPLACE_ALL)) return 0;
  int32_t count = mode == 0 ? 0 : mode == 1 ? 1 : REPLACE_ALL;
  return text_find_replace(text, search, replacement, count, options);
}

// 26: no wrap, wrap, an alignment, numbered lines on or off.
int set_layout_mode(TextEditState *text, const uint8_t **cursor, int16_t *) {
  enum { NUMBERED = 6, MODE_WRAP = 5, MODE_NUMBERS_ON = 6, MODE_NUMBERS_OFF = 7 };
  static const int modes[] = {4, MODE_WRAP, 1, 2, 3, 0};
  uint8_t d = arg_raw_byte(cursor);
  if (d > NUMBERED) return 0;
  int mode = d < NUMBERED                ? modes[d]
             : arg_raw_byte(cursor) != 0 ? MODE_NUMBERS_ON
                                         : MODE_NUMBERS_OFF;
  if (!text_undo_prepare(text, UNDO_FORMAT)) return 0;
  if (mode == MODE_WRAP && (text->flags & TEXTF_NO_WRAP)) {
    LayoutProbe probe(text);
    probe.state.flags &= static_cast<uint16_t>(~TEXTF_NO_WRAP);
    if (probe.state.flags2 & TEXTF2_NUMBERED_MARGIN) probe.state.left_margin = 0;
    if (!probe.fits()) return 0;
  }
  return textbox_set_wrap_mode(text, mode, HOOK);
}

// 27: styles per character (non-zero) or one style for the whole text,
// style 0's: the current style takes its values and gives it back whole.
int set_single_style(TextEditState *text, const uint8_t **cursor, int16_t *) {
  bool per_character = arg_raw_byte(cursor) != 0;
  if (!text_undo_prepare(text, UNDO_STYLE_MODE)) return 0;
  if (per_character) {
    text->flags &= static_cast<uint16_t>(~TEXTF_SINGLE_STYLE);
    return 1;
  }
  StyleRun one[2] = {{0, 0}, {text->length, -1}};
  LayoutProbe probe(text);
  probe.state.runs = one;
  probe.state.run_count = 1;
  if (text->run_count > 1 && !probe.fits()) return 0;
  ControlFont *font = text_commands_font(text);
  if (font == nullptr) return 0;
  text->flags |= TEXTF_SINGLE_STYLE;
  TextStyle &first = text->styles[0];
  std::swap(font->font_name, first.font_name);
  text_commands_put_style(font, first, TEXT_STYLE_ALL & ~TEXT_STYLE_FONT);
  return text_apply_style(text, TEXT_STYLE_ALL, HOOK);
}

// 28 d = 1: the mask character (0: shown as it is).
int set_mask(TextEditState *text, const uint8_t **cursor) {
  uint8_t mask = 0;
  if (!arg_as_byte(cursor, &mask) || !text_undo_prepare(text, UNDO_SETTINGS)) return 0;
  if (mask != 0 && mask != text->mask_char) {
    std::vector<char> shown(static_cast<size_t>(text->length) + 1, static_cast<char>(mask));
    LayoutProbe probe(text);
    probe.state.text = shown.data();
    if (!probe.fits()) return 0;
  }
  note_changed();
  return text_set_mask(text, mask);
}

// 28 d = 0: live references shown as values (1) or as formulas (0), and
// the flags2 bit 0x02 cleared (2) or set (3).
int set_live_refs(TextEditState *text, const uint8_t **cursor) {
  constexpr uint8_t KEPT_BIT = 0x02;
  uint8_t e = arg_raw_byte(cursor);
  if (e > 3 || !text_undo_prepare(text, UNDO_SETTINGS)) return 0;
  bool shown = (text->flags & TEXTF_LIVE_VALUES) != 0;
  switch (e) {
    case 0:
      if (!shown) return 1;
      note_changed();
      return text_live_refs_off(text);
    case 1:
      if (shown) return 1;
      note_changed();
      return text_live_refs_on(text);
    case 2:
      text->flags2 &= static_cast<uint8_t>(~KEPT_BIT);
      return 1;
    default:
      text->flags2 |= KEPT_BIT;
      return 1;
  }
}

// Deletes what lies past `limit` as an edit Undo takes back (the record
// keeps the selected characters: the cut ones are selected for it); the
// selection stays where it still fits.
int cut_to_limit(TextEditState *text, int32_t limit) {
  int32_t start = text->sel_start, end = text->sel_end;
  text_set_selection(text, limit, text->length, HOOK);
  bool cut = text_undo_prepare(text, UNDO_LIMIT_CUT) &&
             text_replace_range(text, limit, text->length, nullptr, 0, 1, HOOK);
  text_set_selection(text, std::min(start, text->length), std::min(end, text->length), HOOK);
  text->flags |= TEXTF_STALE;
  return cut;
}

// 28 d = 2: the maximum length (0 none); a longer text is cut to it at
// once, as an edit that Undo takes back.
int set_max_length(TextEditState *text, const uint8_t **cursor) {
  int32_t n = 0;
  if (!arg_as_integer(cursor, &n)) return 0;
  if (text->flags & TEXTF_LIVE_VALUES) {
    report_error(ERR_TEXT_LIMIT_LIVE);
    return 0;
  }
  if (!text_undo_prepare(text, UNDO_SETTINGS)) return 0;
  int32_t limit = n < 0 || n > INT16_MAX ? 0 : n;
  if (limit != 0 && limit < text->length && !cut_to_limit(text, limit)) return 0;
  text->max_length = static_cast<int16_t>(limit);
  return 1;
}

// 28: mask, live references, maximum length.
int set_settings(TextEditState *text, const uint8_t **cursor, int16_t *) {
  switch (arg_raw_byte(cursor)) {
    case 0:
      return set_live_refs(text, cursor);
    case 1:
      return set_mask(text, cursor);
    case 2:
      return set_max_length(text, cursor);
    default:
      return 0;
  }
}

// 29: the tab width; a negative width would make tab stops run backwards.
int set_tab_width(TextEditState *text, const uint8_t **cursor, int16_t *) {
  enum { SKIP_THEN_VALUE = 0, VALUE = 1, NO_VALUE = 2 };
  uint8_t t = arg_raw_byte(cursor);
  int32_t value = 0;
  if (t == SKIP_THEN_VALUE) arg_raw_byte(cursor);
  if (t > NO_VALUE || (t != NO_VALUE && !arg_as_integer(cursor, &value))) return 0;
  if (!text_undo_prepare(text, UNDO_FORMAT)) return 0;
  int32_t width = std::max<int32_t>(static_cast<int16_t>(value & 0xFFFF), 0);
  if (width == text->tab_width) return 1;
  LayoutProbe probe(text);
  probe.state.tab_width = width;
  if (!probe.fits()) return 0;
  text->tab_width = width;
  mark_layout_changed(text);
  return 1;
}

using BoxCommand = int (*)(TextEditState *, const uint8_t **, int16_t *);
constexpr int FIRST_OPCODE = 20;
constexpr BoxCommand box_commands[] = {
    set_text,     scroll_bar,      select_or_fill,   set_margin,   set_spacing,
    find_replace, set_layout_mode, set_single_style, set_settings, set_tab_width,
};

}  // namespace

int textbox_command(TextEditState *text, const uint8_t **cursor, int16_t *changed) {
  int opcode = arg_raw_byte(cursor) - FIRST_OPCODE;
  text_state_flags &= static_cast<uint16_t>(~TEXT_STATE_COMMAND_CHANGED);
  int result = 0;
  if (opcode >= 0 && opcode < static_cast<int>(std::size(box_commands))) {
    result = box_commands[opcode](text, cursor, changed);
  }
  if (!(text_state_flags & TEXT_STATE_COMMAND_CHANGED)) *changed = 0;
  return result;
}
