// The states a worksheet window that is not editing a cell adds: its
// document's sheets, recalculation, protection, formats and reference
// style, its view, and (through the selection counters) what is selected.
#include <cstring>

#include "foundation/memory.h"
#include "formula/recalc.h"
#include "script/menu_states.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"

namespace {

// The fill-colour command of each standard colour index.
constexpr int16_t kFillColorCommand[MENU_COLOR_COUNT] = {41, 42, 43, 47, 49, 48, 44, 45, 46};

// The display-flag masks of commands 94 .. 106 (100 keeps its fixed state):
// a command is enabled when its element is hidden, checked when shown.
constexpr uint16_t kDisplayMask[13] = {0x0001, 0x0804, 0x1000, 0x0400, 0x0200, 0x0002, 0,
                                       0x0008, 0x0020, 0x0040, 0x0080, 0x0100, 0x2000};

// A font record's class byte picks one command of four.
constexpr int kFontClassCommand[6] = {0, 2, 0, 0, 1, 3};

void set_span(uint8_t *s, int first, int last, uint8_t value) {
  std::memset(s + first, value, static_cast<size_t>(last - first + 1));
}

void sheet_position_states(uint8_t *s, const WorksheetDocument *d) {
  if (d->sheet_count < 2) return;
  s[207] = MSTATE_ON;
  int position = 0;
  if (d->sheet_index != nullptr && d->current_sheet >= 0 && d->current_sheet < d->sheet_index_count)
    position = d->sheet_index[d->current_sheet].position;
  if (position > 0) s[208] = MSTATE_ON;
  if (position < d->sheet_count - 1) s[209] = MSTATE_ON;
}

void view_mode_states(uint8_t *s, uint16_t view_mode) {
  switch (view_mode & 6) {
    case 2:
      s[239] = MSTATE_ON_CHECKED;
      break;
    case 6:
      s[238] = MSTATE_ON_CHECKED;
      break;
    default:
      s[237] = MSTATE_ON_CHECKED;
      break;
  }
}

// A table of names whose entries are all empty is given back here.
void name_states(uint8_t *s, WorksheetDocument *d) {
  for (int i = 0; i < d->name_count; i++) {
    if (d->names[i] != nullptr) {
      s[14] = MSTATE_ON;
      return;
    }
  }
  if (d->names != nullptr) mem_free_and_null(&d->names);
  d->name_count = 0;
}

void recalc_states(uint8_t *s, WorksheetDocument *d) {
  set_span(s, 16, 20, MSTATE_ON);
  s[d->auto_recalc ? 17 : 16] = MSTATE_ON_CHECKED;
  static constexpr int kOrderCommand[3] = {18, 19, 20};
  const int order = doc_calc_order(d);
  s[kOrderCommand[order >= 0 && order < 3 ? order : 0]] = MSTATE_ON_CHECKED;
}

void number_format_states(uint8_t *s, uint16_t format) {
  s[199] = MSTATE_ON;
  set_span(s, 21, 35, MSTATE_ON);
  const int family = (format & 0xf0) >> 4;
  s[family < 14 ? 22 + family : 199] = MSTATE_ON_CHECKED;
  static constexpr uint16_t kBits[4] = {0x400, 0x200, 0x100, 0x800};
  for (int i = 0; i < 4; i++) s[36 + i] = (format & kBits[i]) ? MSTATE_ON_CHECKED : MSTATE_ON;
}

void attribute_states(uint8_t *s, const MenuFront &front) {
  if (front.has_format) number_format_states(s, front.format);
  if (front.has_fill) {
    set_span(s, 40, 49, MSTATE_ON);
    const int color = front.fill_color_index >= 0 && front.fill_color_index < MENU_COLOR_COUNT
                          ? front.fill_color_index
                          : MENU_COLOR_OTHER;
    s[kFillColorCommand[color]] = MSTATE_ON_CHECKED;
  }
  for (int i = 0; i < 3; i++)
    if (front.attribute_records[i]) s[73 + i] = MSTATE_ON;
}

// The document keeps no class byte for its two font records yet: both
// stand in the first class.
void font_class_states(uint8_t *s) {
  set_span(s, 77, 84, MSTATE_ON);
  s[77 + kFontClassCommand[0]] = MSTATE_ON_CHECKED;
  s[81 + kFontClassCommand[0]] = MSTATE_ON_CHECKED;
}

void protection_states(uint8_t *s, const WorksheetDocument *d, const MenuFront &front) {
  set_span(s, 85, 88, MSTATE_ON);
  cell_lookup(d, SHEET_CURRENT, front.pointer_row, front.pointer_column);
  s[(cell_lookup_state.image.state & CELL_LOCKED) ? 85 : 86] = MSTATE_ON_CHECKED;
  s[d->protection ? 87 : 88] = MSTATE_ON_CHECKED;
}

void view_states(uint8_t *s, const WorksheetDocument *d, const MenuFront &front) {
  for (int i = 0; i < 13; i++) {
    if (i == 6) continue;
    const uint16_t mask = kDisplayMask[i];
    s[94 + i] = (front.display_flags & mask) == mask ? MSTATE_ON : MSTATE_ON_CHECKED;
  }
  s[107] = s[108] = MSTATE_ON;
  s[d->reference_style == REF_STYLE_R1C1 ? 107 : 108] = MSTATE_ON_CHECKED;
}

}  // namespace

void menu_states_sheet(MenuStates *states) {
  uint8_t *s = states->state;
  const MenuFront &front = states->front;
  WorksheetDocument *d = front.document;
  current_document = d;
  current_sheet = d->current_sheet;
  s[7] = s[178] = s[191] = s[237] = s[238] = s[239] = MSTATE_ON;
  if (d->link_count > 0 || d->referrer_count > 0) s[242] = MSTATE_ON;
  sheet_position_states(s, d);
  view_mode_states(s, front.view_mode);
  menu_states_selection(states);
  name_states(s, d);
  recalc_states(s, d);
  attribute_states(s, front);
  font_class_states(s);
  protection_states(s, d, front);
  const MenuSelectionCounts &c = states->counts;
  if (c.cell_ranges + c.placed > 0) s[89] = s[92] = s[251] = MSTATE_ON;
  s[93] = MSTATE_ON;
  s[188] = MSTATE_ON_CHECKED;
  view_states(s, d, front);
}
