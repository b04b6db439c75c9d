// Making, copying and freeing a text's blocks: an empty text in the
// owner's current style with one ruler, one line and a two-entry view.
#include <cstring>

#include "foundation/memory.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_undo.h"

namespace {

// Gives a text its blocks, duplicates them and frees them, keeping each block pointer either null
// or owned by one text alone. Creation clears the record, allocates, copies one style and only
// then sets the counts and first metrics; a failure on the way ends in the same freeing routine,
// which accepts a half-built text. Copying starts from a record that still shares its pointers
// with the source and replaces them one by one.
constexpr uint16_t SEARCH_BITS = 0xF000;

template <typename T>
T *alloc_entries(int count) {
  return static_cast<T *>(mem_alloc_zero(sizeof(T) * static_cast<size_t>(count)));
}

// Duplicates `*field` (count entries) in place; null and 0 on failure.
template <typename T>
int dup_entries(T **field, int count) {
  // Clearing the field before anything can fail keeps it from pointing at the source's block,
  // which both texts would otherwise free.
  const T *source = *field;
  *field = nullptr;
  // A missing block, such as the masked text of a new text, counts as success and stays null.
  if (source == nullptr || count <= 0) return 1;
  void *copy = nullptr;
  if (!mem_dup_block(source, &copy, sizeof(T) * static_cast<size_t>(count))) return 0;
  *field = static_cast<T *>(copy);
  return 1;
}

// Line 0 and the first view entries from style 0's font; the tab width
// five blanks of it.
void first_line_metrics(TextEditState *text) {
  // The metrics are read between enter and leave, while the port measures in twips. With ascent
  // 200, descent 50, leading 10 and blank 60, the line is 260 high, its baseline lies at 200, the
  // second view entry starts at 260 and the tab width is 300.
  text_measure_enter();
  text_measure_select(&text->styles[0]);
  int32_t ascent = text_measure_ascent();
  int32_t height = text_measure_descent() + text_measure_leading() + ascent;
  text->tab_width = 5 * text_measure_blank();
  text_measure_leave();
  text->lines[0] = LineRecord{0, height, 0};
  text->lines[1] = LineRecord{0, 0, 0};
  text->view_lines[0].baseline = ascent;
  text->view_lines[1] = text->view_lines[0];
  text->view_lines[1].top = height;
}

// Style 0 of a new text: the owner's current style with its own font name.
bool copy_current_style(TextEditState *text) {
  const TextStyle current = text_current_style(text);
  return text_style_copy(&current, &text->styles[0]) != 0;
}

}  // namespace

// The caller sets the owner beforehand; it is the one field that survives the clearing. Returns 0
// with all blocks freed when an allocation or the style copy fails.
int text_init(TextEditState *text) {
  ControlRecord *owner = text->owner;
  *text = TextEditState{};
  text->owner = owner;
  text_state_flags &= SEARCH_BITS;
  text->text_rect[0] = text->text_rect[1] = -32768;
  text->text_rect[2] = text->text_rect[3] = -32767;
  text->caret_v = text->caret_h = -32768;
  text->goal_h = -1;
  // An available width other than this one makes the first textbox_relayout break the lines anew.
  text->layout_width = 32767;
  text->top_margin = text->bottom_margin = 20;
  // Must match the bytes allocated below, since text_copy_tail duplicates that many.
  text->capacity = 256;
  text->text = static_cast<char *>(mem_alloc_zero(256));
  text->runs = alloc_entries<StyleRun>(2);
  text->lines = alloc_entries<LineRecord>(6);
  text->rulers = alloc_entries<Ruler>(1);
  text->view_lines = alloc_entries<ViewLine>(4);
  text->styles = alloc_entries<TextStyle>(1);
  if (text->text == nullptr || text->runs == nullptr || text->lines == nullptr ||
      text->rulers == nullptr || text->view_lines == nullptr || text->styles == nullptr ||
      !copy_current_style(text)) {
    // The counts are still zero here, so freeing walks no entries and releases just the blocks.
    textbox_free(text);
    return 0;
  }
  text->run_capacity = 2;
  text->run_count = 1;
  text->runs[1] = StyleRun{0, -1};
  text->style_count = text->ruler_count = text->line_count = text->view_last = 1;
  text->line_capacity = 6;
  text->view_capacity = 4;
  text->rulers[0] = Ruler{0, 40, 40, 0, 0, 1, 1, nullptr};
  text->port_signature = text_port_signature();
  first_line_metrics(text);
  return 1;
}

// Frees what the text holds but not the record itself. The state bits are cleared even for a null
// text.
void textbox_free(TextEditState *text) {
  text_state_flags &= static_cast<uint16_t>(~0x000F);
  if (text == nullptr) return;
  text_free_undo(nullptr, &text->undo);
  text_free_view_pieces(text, 0, text->view_capacity);
  // Font names, like the rulers' owned blocks below, go before the arrays that hold their only
  // pointers.
  for (int i = 0; text->styles != nullptr && i < text->style_count; i++) {
    mem_free_and_null(&text->styles[i].font_name);
  }
  for (int i = 0; text->rulers != nullptr && i < text->ruler_count; i++) {
    mem_free_and_null(&text->rulers[i].owned);
  }
  mem_free_and_null(&text->view_lines);
  mem_free_and_null(&text->lines);
  mem_free_and_null(&text->styles);
  mem_free_and_null(&text->rulers);
  mem_free_and_null(&text->runs);
  mem_free_and_null(&text->refs);
  mem_free_and_null(&text->text);
  mem_free_and_null(&text->masked_text);
  // The scroll bar control is destroyed by its owner's control list.
  text->scroll_bar = nullptr;
  // Zero counts match the null pointers, so a second call finds nothing to walk.
  text->style_count = text->ruler_count = text->run_count = text->ref_count = 0;
  text->view_capacity = text->line_capacity = text->run_capacity = 0;
  text->line_count = text->view_last = 0;
  text->flags &= static_cast<uint16_t>(~TEXTF_SCROLLBAR);
}

// Expects `copy` to hold the source's fields already. On 0 some blocks may be null, and the caller
// still has a copy to free.
int text_copy_tail(TextEditState *copy, ControlRecord *owner) {
  copy->owner = owner;
  copy->undo = nullptr;
  copy->refs = nullptr;
  copy->ref_count = 0;
  copy->scroll_bar = nullptr;
  copy->flags &= static_cast<uint16_t>(~TEXTF_SCROLLBAR);
  copy->flags |= TEXTF_STALE;
  // Using &= instead of && runs every duplication even after a failure, so no field is left
  // sharing a block with the source.
  int done = dup_entries(&copy->text, copy->capacity);
  done &= dup_entries(&copy->masked_text, copy->capacity);
  done &= dup_entries(&copy->runs, copy->run_capacity);
  done &= dup_entries(&copy->lines, copy->line_capacity);
  done &= dup_entries(&copy->rulers, copy->ruler_count);
  for (int i = 0; copy->rulers != nullptr && i < copy->ruler_count; i++) {
    copy->rulers[i].owned = nullptr;  // the engine gives it no contents
  }
  // Styles need more than a block copy, because each entry owns its font name.
  const TextStyle *styles = copy->styles;
  copy->styles = alloc_entries<TextStyle>(copy->style_count > 0 ? copy->style_count : 1);
  done &= copy->styles != nullptr;
  for (int i = 0; copy->styles != nullptr && styles != nullptr && i < copy->style_count; i++) {
    if (!text_style_copy(&styles[i], &copy->styles[i])) done = 0;
  }
  if (copy->view_capacity < 4) copy->view_capacity = 4;
  // View entries start empty instead of being duplicated; the stale flag set above makes the next
  // textbox_relayout lay out the whole text.
  copy->view_lines = alloc_entries<ViewLine>(copy->view_capacity);
  done &= copy->view_lines != nullptr;
  copy->view_last = 0;
  copy->top_line = -1;
  return done;
}
