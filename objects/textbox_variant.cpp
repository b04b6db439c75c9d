// A text box's text and its tables (code 28). The fixed fields before the
// code have been read into the text already; every length and count is
// checked before it sizes anything, and the text grows in pieces as it
// arrives, so a length beyond the input fails when the input ends rather
// than by allocating it. A read text is given the engine's blocks and is
// laid out again when first shown.
#include <algorithm>
#include <cstring>

#include "docfile/serial_variant.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_variants.h"
#include "objects/text_commands.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"

namespace {

constexpr int32_t TEXT_READ_PIECE = 32768;
// The flags a read text keeps; masking and the scroll bar are set again
// from what they stand for.
constexpr uint16_t KEPT_FLAGS = TEXTF_LIVE_VALUES | TEXTF_NO_WRAP | TEXTF_SINGLE_STYLE |
                                TEXTF_UNDO_ATTRIBUTE | TEXTF_ENTRY_LINE;
constexpr int16_t STYLE_SIZE_MAX = 1638;

// Sound stored sizes: 0 <= length < capacity <= the limit, capacity at
// most one growth step beyond the length, a style, a ruler and a run at
// least, room for the runs' sentinel.
bool sizes_sound(const TextEditState *text) {
  if (text->length < 0 || text->capacity <= text->length) return false;
  if (text->capacity > TEXT_CAPACITY_LIMIT) return false;
  if (text->capacity - text->length > TEXT_GROWTH_STEP) return false;
  return text->style_count >= 1 && text->ruler_count >= 1 && text->run_count >= 1 &&
         text->run_count < TEXT_COUNT_LIMIT && text->ref_count >= 0 && text->max_length >= 0;
}

// Whether the input can hold the text and the tables' smallest entries
// (a style 7 bytes, a ruler 12, a run 6, a reference 10).
bool input_holds(RecCall *call, const TextEditState *text) {
  uint64_t least = uint64_t(text->length) + 7u * text->style_count + 12u * text->ruler_count +
                   6u * text->run_count + 10u * text->ref_count;
  return rec_input_has(call, least);
}

// Writing

int write_chars(RecCall *call, const TextEditState *text) {
  const char *source = text_real_chars(text);
  if (text->length <= 0) return rec_commit(call);
  if (source == nullptr) return 0;
  if (call->version > 2) return rvar_write_outside(call, source, text->length);
  char *converted = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(text->length)));
  if (converted == nullptr) return 0;
  convert_text_charset(source, converted, text->length, XLAT_KIND_TO_OLD);
  int ok = rvar_write_outside(call, converted, text->length);
  mem_free_and_null(&converted);
  return ok;
}

int write_styles(RecCall *call, const TextEditState *text) {
  for (int i = 0; i < text->style_count; i++) {
    const TextStyle &style = text->styles[i];
    FontSpec stored{{style.color[0], style.color[1], style.color[2], style.color[3]},
                    style.size,
                    style.style_bits,
                    style.font_name};
    if (!rvar_nested_write(call, &stored, &rvar_text_style_binding, 1)) return 0;
  }
  return 1;
}

int write_rulers(RecCall *call, const TextEditState *text) {
  for (int i = 0; i < text->ruler_count; i++) {
    const Ruler &ruler = text->rulers[i];
    RvarTextRuler stored{
        ruler.start,
        {ruler.left_indent, ruler.right_indent, ruler.first_indent, ruler.spacing_value},
        0,
        ruler.alignment,
        ruler.spacing_mode};
    if (!rvar_nested_write(call, &stored, &rvar_text_ruler_binding, 1)) return 0;
  }
  return 1;
}

bool tables_present(const TextEditState *text) {
  return text->styles != nullptr && text->rulers != nullptr && text->runs != nullptr &&
         (text->ref_count == 0 || text->refs != nullptr);
}

// Reading

// Reads `length` bytes into a new block of `capacity` bytes.
int read_chars(RecCall *call, int32_t length, int32_t capacity, char **out) {
  char *chars = nullptr;
  int32_t done = 0;
  while (done < length) {
    int32_t piece = std::min(TEXT_READ_PIECE, length - done);
    if (!mem_resize(&chars, static_cast<size_t>(done), static_cast<size_t>(done + piece)) ||
        !rec_io.read_callback(reinterpret_cast<uint8_t *>(chars) + done, piece)) {
      mem_free_and_null(&chars);
      return 0;
    }
    done += piece;
  }
  if (!mem_resize(&chars, static_cast<size_t>(length), static_cast<size_t>(capacity))) {
    mem_free_and_null(&chars);
    return 0;
  }
  if (call->version <= 2) convert_text_charset(chars, chars, length, XLAT_KIND_FROM_OLD);
  chars[length] = 0;
  *out = chars;
  return 1;
}

// The characters, shown as `stored`'s mask character when it has one.
int read_text(RecCall *call, const TextEditState *stored, TextEditState *text) {
  char *chars = nullptr;
  if (!read_chars(call, stored->length, stored->capacity, &chars)) return 0;
  if (stored->mask_char != 0) {
    char *shown = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(stored->capacity)));
    if (shown == nullptr) {
      mem_free_and_null(&chars);
      return 0;
    }
    std::memset(shown, stored->mask_char, static_cast<size_t>(stored->length));
    text->masked_text = chars;
    chars = shown;
  }
  mem_free_and_null(&text->text);
  text->text = chars;
  text->capacity = stored->capacity;
  text->length = stored->length;
  return 1;
}

void free_styles(TextStyle **styles, int count) {
  for (int i = 0; *styles != nullptr && i < count; i++) mem_free_and_null(&(*styles)[i].font_name);
  mem_free_and_null(styles);
}

int read_styles(RecCall *call, int count, TextEditState *text) {
  TextStyle *styles = nullptr;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&styles), count, sizeof(TextStyle))) return 0;
  for (int i = 0; i < count; i++) {
    FontSpec stored{};
    int ok = rvar_nested_read(call, &stored, &rvar_text_style_binding, 1);
    styles[i] =
        TextStyle{{stored.color.red, stored.color.green, stored.color.blue, stored.color.flag},
                  stored.size,
                  0,
                  static_cast<uint8_t>(stored.style & 0xff),
                  stored.name};
    if (!ok || stored.size < 1 || stored.size > STYLE_SIZE_MAX) {
      free_styles(&styles, i + 1);
      return 0;
    }
  }
  free_styles(&text->styles, text->style_count);
  text->styles = styles;
  text->style_count = static_cast<int16_t>(count);
  return 1;
}

// Reads a ruler and drops the tab items stored after it.
int read_ruler(RecCall *call, Ruler *ruler) {
  RvarTextRuler stored{};
  if (!rvar_nested_read(call, &stored, &rvar_text_ruler_binding, 1)) return 0;
  if (stored.item_count < 0 || stored.alignment > 3 || stored.spacing_mode < 1 ||
      stored.spacing_mode > 5 || !rec_input_has(call, uint64_t(stored.item_count) * 4)) {
    return 0;
  }
  for (int i = 0; i < stored.item_count; i++) {
    RvarRulerItem item{};
    if (!rvar_nested_read(call, &item, &rvar_text_ruler_item_binding, 1)) return 0;
  }
  *ruler = Ruler{stored.start,     stored.values[0],    stored.values[1], stored.values[2],
                 stored.values[3], stored.spacing_mode, stored.alignment, nullptr};
  return 1;
}

int read_rulers(RecCall *call, int count, TextEditState *text) {
  Ruler *rulers = nullptr;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&rulers), count, sizeof(Ruler))) return 0;
  for (int i = 0; i < count; i++) {
    if (!read_ruler(call, &rulers[i])) {
      mem_free_and_null(&rulers);
      return 0;
    }
  }
  mem_free_and_null(&text->rulers);
  text->rulers = rulers;
  text->ruler_count = static_cast<int16_t>(count);
  return 1;
}

// Runs start at 0, never go back, stay within the text and name a style.
bool runs_sound(const StyleRun *runs, int count, const TextEditState *text) {
  if (runs[0].start != 0) return false;
  for (int i = 0; i < count; i++) {
    if (runs[i].start > text->length || (i > 0 && runs[i].start < runs[i - 1].start)) return false;
    if (runs[i].style < 0 || runs[i].style >= text->style_count) return false;
  }
  return true;
}

int read_runs(RecCall *call, int count, TextEditState *text) {
  int capacity = (count + 2) & ~1;  // the sentinel too, an even count
  StyleRun *runs = nullptr;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&runs), capacity, sizeof(StyleRun))) return 0;
  if (!rvar_nested_read(call, runs, &rvar_text_run_binding, count) ||
      !runs_sound(runs, count, text)) {
    mem_free_and_null(&runs);
    return 0;
  }
  runs[count] = StyleRun{text->length, -1};
  mem_free_and_null(&text->runs);
  text->runs = runs;
  text->run_count = static_cast<int16_t>(count);
  text->run_capacity = static_cast<int16_t>(capacity);
  return 1;
}

int read_refs(RecCall *call, int count, TextEditState *text) {
  LiveRef *refs = nullptr;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&refs), count, sizeof(LiveRef))) return 0;
  bool sound = rvar_nested_read(call, refs, &rvar_text_ref_binding, count) != 0;
  for (int i = 0; sound && i < count; i++) {
    sound = refs[i].start >= 0 && refs[i].start <= refs[i].end && refs[i].end <= text->length;
  }
  if (!sound) {
    mem_free_and_null(&refs);
    return 0;
  }
  text->refs = refs;
  text->ref_count = static_cast<int16_t>(count);
  return 1;
}

// The stored settings, made sound: the selection within the text, no
// negative margin or tab width, the flags that describe the text.
void take_settings(const TextEditState *stored, TextEditState *text) {
  text->align_bits = stored->align_bits;
  text->sel_end = std::clamp(stored->sel_end, 0, text->length);
  text->sel_start = std::clamp(stored->sel_start, 0, text->sel_end);
  text->anchor = text->sel_end;
  text->max_length = stored->max_length;
  text->h_scroll = std::max(stored->h_scroll, 0);
  text->top_margin = std::max(stored->top_margin, 0);
  text->bottom_margin = std::max(stored->bottom_margin, 0);
  text->left_margin = std::max(stored->left_margin, 0);
  text->right_margin = std::max(stored->right_margin, 0);
  text->tab_width = std::max(stored->tab_width, 0);
  text->mask_char = stored->mask_char;
  text->flags2 = stored->flags2;
  text->flags = static_cast<uint16_t>((stored->flags & KEPT_FLAGS) | TEXTF_STALE);
  if (stored->mask_char != 0) text->flags |= TEXTF_MASKED;
  text->lines[text->line_count].start = text->length;
  text_normalise_runs(text);
}

// A text that needs more than the line limit is cut there, as setting
// it would, and the user is told.
void cut_at_line_limit(TextEditState *text) {
  if (text->length + 1 <= TEXT_LINE_LIMIT ||
      text_count_lines(text, TEXT_LINE_LIMIT) <= TEXT_LINE_LIMIT) {
    return;
  }
  text_layout_all(text);
  text_locate_caret(text);
  text_notice_line_limit();
}

}  // namespace

int rvar_textbox_write(RecCall *call, const TextEditState *text) {
  if (!sizes_sound(text) || !tables_present(text)) return 0;
  return write_chars(call, text) && write_styles(call, text) && write_rulers(call, text) &&
         rvar_nested_write(call, text->runs, &rvar_text_run_binding, text->run_count) &&
         rvar_nested_write(call, text->refs, &rvar_text_ref_binding, text->ref_count);
}

int rvar_textbox_read(RecCall *call, TextEditState *text) {
  auto *control = static_cast<ControlRecord *>(call->control);
  const TextEditState stored = *text;
  // No table is stored: the text owns nothing until the engine's blocks
  // are made.
  *text = TextEditState{};
  text->owner = control;
  if (!sizes_sound(&stored) || !input_holds(call, &stored) || !text_init(text)) return 0;
  if (!read_text(call, &stored, text) || !read_styles(call, stored.style_count, text) ||
      !read_rulers(call, stored.ruler_count, text) || !read_runs(call, stored.run_count, text) ||
      !read_refs(call, stored.ref_count, text)) {
    return 0;
  }
  take_settings(&stored, text);
  cut_at_line_limit(text);
  // A scroll bar that cannot be made now leaves the box without one; the
  // flag stays, so that saving the document again keeps it. Reading
  // changes nothing: the box keeps the flags it was stored with.
  if (stored.flags & TEXTF_SCROLLBAR) {
    const uint16_t read_flags = text->flags;
    textbox_attach_scrollbar(text);
    text->flags = read_flags | TEXTF_SCROLLBAR;
  }
  return 1;
}
