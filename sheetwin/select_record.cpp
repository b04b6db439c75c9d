// Recording the selection of the active worksheet window: the text of
// every item of its list, given to the recorder in place of the selection
// recorded just before, so that a run of selections leaves one.
#include "sheetwin/select_record.h"

#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "objects/chart_interaction_hooks.h"
#include "script/recorder.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/reference_text.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// The window event of a changed selection.
constexpr int kEventSelectionChanged = 27;
// Reference flags: the sheet's name written when it has one.
constexpr unsigned kRangeRefFlags = 160;
constexpr size_t kItemSize = 2 * PSTR_MAX_LEN + 64;

// The text of a part of an object that is not a chart: its sub-kind's
// message, with the part's index where the message counts.
void part_own_text(const SelectionItem &item, LenString *out) {
  char text[PSTR_MAX_LEN + 1] = "";
  switch (item.sub_kind) {
    case 1:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_1));
      break;
    case 2:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_2));
      break;
    case 3:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_3));
      break;
    case 4:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_4), item.part_index);
      break;
    case 6:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_6), item.part_index + 1);
      break;
    case 7:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_7), item.part_index + 1);
      break;
    case 8:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_8));
      break;
    default:
      format_text(text, sizeof text, msg_cstr(MSG_SELECT_PART_OTHER));
      break;
  }
  c_to_pstr_buf(text, out);
}

// Kind-3 items of the chart before `item`: which of its parts `item` is.
int chart_part_number(const SelectionItem *head, const SelectionItem *item) {
  int n = 0;
  for (const SelectionItem *i = head; i != item; i = i->next)
    if (i->kind == SEL_ITEM_OBJECT && i->object == item->object) n++;
  return n;
}

int object_item_text(const SelectionItem *head, const SelectionItem *item, char *out, size_t size) {
  const auto *object = static_cast<const DrawObject *>(item->object);
  if (object == nullptr) return 0;
  LenString part[PSTR_MAX_LEN + 2] = {0};
  if (item->kind == SEL_ITEM_OBJECT_PART) {
    part_own_text(*item, part);
    return select_record_part_text(object->id, part, out, size);
  }
  if (object->type == OBJECT_CHART && object->data != nullptr) {
    const char *text = chart_interaction_hooks.selection_text(static_cast<VtChart *>(object->data),
                                                              chart_part_number(head, item));
    c_to_pstr_buf(text, part);
    if (part[0] != 0) return select_record_part_text(object->id, part, out, size);
  }
  return format_text(out, size, msg_cstr(MSG_SELECT_RECORD_OBJECT), object->id) >= 0;
}

int message_for_kind(int kind) {
  switch (kind) {
    case SEL_ITEM_FOOTER:
      return MSG_SELECT_RECORD_FOOTER;
    case SEL_ITEM_HEADER:
      return MSG_SELECT_RECORD_HEADER;
    case SEL_ITEM_FRAME:
      return MSG_SELECT_RECORD_FRAME;
    case SEL_ITEM_TITLES:
      return MSG_SELECT_RECORD_TITLES;
    default:
      return MSG_SELECT_RECORD_TITLE_LINES;
  }
}

// The text of one item after its prefix; 0 for an item that is not
// written (a pointing range) or does not fit.
int item_text(WindowRecord *window, const SelectionItem *head, const SelectionItem *item, char *out,
              size_t size) {
  out[0] = '\0';
  switch (item->kind) {
    case SEL_ITEM_CELLS: {
      const int sheet = sheetwin_shown_sheet(window);
      LenString reference[REF_TEXT_SIZE];
      range_ref_text(reference, sheet, sheet, item->first_row, item->last_row, item->first_column,
                     item->last_column, kRangeRefFlags, REF_TEXT_DOCUMENT_STYLE);
      char text[REF_TEXT_SIZE];
      pstr_to_c_buf(reference, text);
      return format_text(out, size, msg_cstr(MSG_SELECT_RECORD_RANGE), text) >= 0;
    }
    case SEL_ITEM_OBJECT:
    case SEL_ITEM_OBJECT_PART:
      return object_item_text(head, item, out, size);
    case SEL_ITEM_CONTROL_TEXT: {
      const auto *object = static_cast<const DrawObject *>(item->object);
      if (object == nullptr) return 0;
      return format_text(out, size, msg_cstr(MSG_SELECT_RECORD_TEXT), object->id, item->first_row,
                         item->last_row) >= 0;
    }
    case SEL_ITEM_FOOTER:
    case SEL_ITEM_HEADER:
    case SEL_ITEM_FRAME:
    case SEL_ITEM_TITLES:
    case SEL_ITEM_TITLE_LINES:
      return format_text(out, size, msg_cstr(message_for_kind(item->kind))) >= 0;
    default:
      return 0;
  }
}

bool append(char *out, size_t size, size_t *used, const char *text) {
  const size_t length = std::strlen(text);
  if (*used + length + 2 > size) return false;
  std::memcpy(out + *used, text, length);
  *used += length;
  out[*used] = '\0';
  return true;
}

// The recorder replaces what it recorded last when that was a selection
// alone: every line of it a selection statement. A text that begins with
// one and goes on (a tool's deselection before its object) stays.
bool last_was_selection() {
  const char *line = recorder_last_line();
  if (*line == '\0') return false;
  while (*line != '\0') {
    bool selects = false;
    for (int message : {MSG_SELECT_RECORD_EMPTY, MSG_SELECT_RECORD_FIRST}) {
      const char *prefix = msg_cstr(message);
      selects = selects || std::strncmp(line, prefix, std::strlen(prefix)) == 0;
    }
    if (!selects) return false;
    const char *end = std::strchr(line, '\r');
    if (end == nullptr) break;
    line = end + 1;
  }
  return true;
}

}  // namespace

int select_record_part_text(int32_t id, const LenString *part, char *out, size_t size) {
  out[0] = '\0';
  LenString literal[PSTR_MAX_LEN + 2];
  if (!script_quote_pstr(part, literal)) return 0;
  char text[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(literal, text);
  if (format_text(out, size, msg_cstr(MSG_SELECT_RECORD_PART), id, text) >= 0) return 1;
  out[0] = '\0';
  return 0;
}

int select_record_text(WindowRecord *window, char *out, size_t size) {
  out[0] = '\0';
  const SelectionItem *head = sheetwin_selection(window);
  size_t used = 0;
  bool first = true;
  for (const SelectionItem *item = head; item != nullptr && item->kind != SEL_ITEM_EMPTY;
       item = item->next) {
    char text[kItemSize];
    if (!item_text(window, head, item, text, sizeof text)) continue;
    if ((!first && !append(out, size, &used, "\r")) ||
        !append(out, size, &used,
                msg_cstr(first ? MSG_SELECT_RECORD_FIRST : MSG_SELECT_RECORD_MORE)) ||
        !append(out, size, &used, text)) {
      out[0] = '\0';
      return 0;
    }
    first = false;
  }
  if (first) return append(out, size, &used, msg_cstr(MSG_SELECT_RECORD_EMPTY)) ? 1 : 0;
  return 1;
}

void sheetwin_write_selection() {
  WindowRecord *window = current_sheet_window;
  if (window == nullptr || !win_records_actions(window)) return;
  WorksheetDocument *saved = current_document;
  current_document = win_document(window);
  char text[SELECT_RECORD_SIZE];
  if (select_record_text(window, text, sizeof text))
    recorder_append(text, last_was_selection() ? 2 : 0);
  current_document = saved;
}

void sheetwin_record_selection() {
  WindowRecord *window = current_sheet_window;
  if (window == nullptr) return;
  sheetwin_write_selection();
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (key_select_mode == 0 && tail != nullptr &&
      window->controls.focus_text != tail->entry.active_text)
    script_fire_window_event(kEventSelectionChanged, window, nullptr, nullptr, nullptr, nullptr);
}
