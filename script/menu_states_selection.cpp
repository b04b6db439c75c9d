// The worksheet selection's counters (cell ranges, objects by type,
// placed objects, chart items) and the states that follow from them: the
// edit commands, the clipboard and the commands for one, two, three or
// more ranges.
#include <algorithm>

#include "script/menu_states.h"
#include "sheet/cell_storage.h"
#include "sheet/selection.h"

namespace {

enum { OBJECT_TYPE_CELLS = 1, OBJECT_TYPE_CONTROL = 2, OBJECT_TYPE_CHART = 4 };
constexpr int kGroupType = 11;

struct Walk {
  MenuStates *states;
  const void *first_object;
  const void *chart;  // the first chart of the selection
};

// A command mirrors another only while that one is checked: plain MSTATE_ON in the source gives
// MSTATE_OFF here, just as a disabled source does.
uint8_t mirror(const uint8_t *s, int command) {
  return s[command] == MSTATE_ON_CHECKED ? MSTATE_ON : MSTATE_OFF;
}

// The flags set here are not cleared by a later range, so one range of several rows or columns is
// enough to set multi_cell for the whole selection.
void count_range(Walk *w, const SelectionItem *item) {
  uint8_t *s = w->states->state;
  MenuSelectionCounts &c = w->states->counts;
  c.cell_ranges++;
  // Bounds are inclusive: rows 3 to 3 are one row and set nothing, rows 3 to 4 are two and enable
  // 12 and 15.
  if (item->last_row > item->first_row) {
    s[12] = s[15] = MSTATE_ON;
    c.multi_cell = true;
  }
  if (item->last_column > item->first_column) {
    s[11] = s[15] = MSTATE_ON;
    c.multi_cell = true;
  }
  if (item->first_row == 0 && item->first_column == 0 && item->last_row == SHEET_LAST_ROW &&
      item->last_column == SHEET_LAST_COLUMN)
    c.whole_sheet = true;
}

// Chart states come from the first chart, and again from further items of
// that chart.
void chart_states(Walk *w, const void *object) {
  // The first chart met is kept for the whole walk. Items of another chart still count, but do not
  // reach the hook.
  if (w->chart == nullptr) w->chart = object;
  if (object == w->chart) menu_state_hooks.chart_states(object, w->states->state);
}

// Each item counts as an object of its own, so two items of one chart give objects = 2 and placed
// = 2. objects_by_type is left alone.
void count_chart_item(Walk *w, const SelectionItem *item) {
  MenuSelectionCounts &c = w->states->counts;
  c.chart_items++;
  c.objects++;
  c.placed++;
  w->states->state[110] = MSTATE_ON;
  chart_states(w, item->object);
}

void count_object(Walk *w, const SelectionItem *item) {
  uint8_t *s = w->states->state;
  MenuSelectionCounts &c = w->states->counts;
  MenuObjectFacts facts;
  menu_state_hooks.object(item->object, &facts);
  // Only the first object decides 202 and 203, and exactly one of the two is checked: 202 for a
  // negative placement, 203 otherwise. object_states later mirrors 203, so the walk has to come
  // first.
  if (w->first_object == nullptr) {
    w->first_object = item->object;
    s[202] = facts.placement < 0 ? MSTATE_ON_CHECKED : MSTATE_ON;
    s[203] = facts.placement < 0 ? MSTATE_ON : MSTATE_ON_CHECKED;
  }
  // Keeps the index within 0..15: a type of 20 is counted in slot 15, a negative one in slot 0.
  const int type = std::clamp<int>(facts.type, 0, 15);
  // An object with a negative placement is left out of the counts by type unless it is a group,
  // though it still counts in c.objects below.
  if (facts.type == kGroupType || facts.placement >= 0) {
    c.objects_by_type[type]++;
    // A chart object matters here only while no chart is known; a later one is counted without
    // touching the chart states.
    if (type == OBJECT_TYPE_CHART && w->chart == nullptr) {
      s[110] = s[166] = MSTATE_ON;
      chart_states(w, item->object);
    }
  }
  if (facts.placement >= 0) c.placed++;
  // An object of this type counts twice, as a cell range and as an object, so the states for
  // ranges apply to it too.
  if (type == OBJECT_TYPE_CELLS) c.cell_ranges++;
  c.objects++;
}

void edit_states(MenuStates *states) {
  uint8_t *s = states->state;
  const MenuFront &front = states->front;
  const MenuSelectionCounts &c = states->counts;
  const MenuClipFacts &clip = states->clip;
  const bool contents = clip.own != 0 || clip.other_owner;
  // Text being edited takes over the edit commands: the early return keeps the selection's counts
  // from enabling any of them. Text that is not editable can enable 204 but neither 176 nor 9.
  if (front.text.present) {
    if (front.text.has_selection) {
      s[204] = MSTATE_ON;
      if (front.text.editable) s[176] = MSTATE_ON;
    }
    if (contents && front.text.editable) s[9] = MSTATE_ON;
    return;
  }
  if (c.cell_ranges + c.placed > 0) s[176] = MSTATE_ON;
  // This counts objects where the line above counts placed ones, so a lone object with a negative
  // placement enables 200 and 204 but not 176.
  if (c.cell_ranges + c.objects > 0) s[200] = s[204] = MSTATE_ON;
  if (c.cell_ranges > 0 && contents) {
    s[9] = MSTATE_ON;
    if (clip.own != 0) s[177] = MSTATE_ON;
  }
  if (c.chart_items > 0 && menu_state_hooks.clipboard_kind() == 1) s[9] = MSTATE_ON;
  // Reached with no range and no placed object; an object with a negative placement may still be
  // selected.
  if (c.cell_ranges == 0 && c.placed == 0 && (clip.own == 2 || menu_state_hooks.clipboard_kind() > 1))
    s[9] = MSTATE_ON;
}

void clear_many(uint8_t *s, bool with_156) {
  for (int command : {136, 152, 174, 225, 236}) s[command] = MSTATE_OFF;
  if (with_156) s[156] = MSTATE_OFF;
}

void range_count_states(MenuStates *states) {
  uint8_t *s = states->state;
  const MenuSelectionCounts &c = states->counts;
  // On entry the state byte holds a number to compare with the range count, and it is replaced by
  // a real state here. With 2 in it, two ranges give MSTATE_ON and three give MSTATE_OFF. The
  // cases for no range and for more than three then turn it off regardless.
  s[156] = s[156] == static_cast<uint8_t>(c.cell_ranges) ? MSTATE_ON : MSTATE_OFF;
  switch (c.cell_ranges) {
    case 0:
      clear_many(s, true);
      if (c.objects == 1) {
        s[255] = MSTATE_ON;
        if (c.objects_by_type[OBJECT_TYPE_CONTROL] == 1) s[232] = s[243] = s[254] = MSTATE_ON;
      }
      if (c.objects == 0) s[232] = MSTATE_ON;
      break;
    case 1:
      // Both are copies, so 136 and 236 must have their states before this function runs. The
      // other cases turn those two off instead of copying them.
      s[131] = s[136];
      s[231] = s[236];
      s[10] = s[13] = MSTATE_ON;
      if (!c.whole_sheet) s[109] = MSTATE_ON;
      if (c.objects == 0) s[232] = s[243] = MSTATE_ON;
      // A single cell, as multi_cell is set by any range wider or taller than one.
      if (!c.multi_cell) {
        s[244] = MSTATE_ON;
        if (c.objects == 0) s[254] = s[255] = MSTATE_ON;
      }
      break;
    case 2:
    case 3:
      clear_many(s, false);
      s[13] = s[181] = MSTATE_ON;
      // Two ranges enable 179 and three enable 180, never both.
      s[c.cell_ranges == 2 ? 179 : 180] = MSTATE_ON;
      break;
    default:
      clear_many(s, true);
      s[13] = MSTATE_ON;
      break;
  }
}

// Runs after the walk, since 182, 183 and 184 are derived from the state of 203 that the first
// object set.
void object_states(MenuStates *states) {
  uint8_t *s = states->state;
  const MenuSelectionCounts &c = states->counts;
  if (c.cell_ranges >= 1 && !c.whole_sheet) s[240] = MSTATE_ON;
  if (c.objects > 0) {
    s[205] = MSTATE_ON;
    s[182] = mirror(s, 203);
  }
  if (c.objects_by_type[OBJECT_TYPE_CONTROL] > 0) s[250] = MSTATE_ON;
  if (c.objects > 1 && c.placed > 0) s[245] = MSTATE_ON;
  // A single group turns 183 off; any other single object, or several objects with or without
  // groups, mirrors 203. With one ungrouped object of placement 0, 203 is checked and 183 becomes
  // MSTATE_ON.
  if (c.objects == 1)
    s[183] = c.objects_by_type[kGroupType] == 0 ? mirror(s, 203) : uint8_t{MSTATE_OFF};
  else if (c.objects > 1)
    s[183] = mirror(s, 203);
  if (c.objects_by_type[kGroupType] > 0) s[184] = mirror(s, 203);
}

}  // namespace

void menu_states_selection(MenuStates *states) {
  Walk walk = {states, nullptr, nullptr};
  MenuSelectionCounts &c = states->counts;
  const SelectionItem *head = states->front.selection;
  // An empty head item is not taken as the first item, so the walk does not start from it.
  if (head != nullptr && head->kind != SEL_ITEM_EMPTY) c.first_item = head;
  for (const SelectionItem *item = c.first_item; item != nullptr; item = item->next) {
    switch (item->kind) {
      case SEL_ITEM_CELLS:
        count_range(&walk, item);
        break;
      case SEL_ITEM_OBJECT_PART:
        count_chart_item(&walk, item);
        break;
      case SEL_ITEM_OBJECT:
      case SEL_ITEM_CONTROL_TEXT:
        count_object(&walk, item);
        break;
      default:
        break;
    }
  }
  // The counts are complete only after the walk, and all three functions below read them.
  edit_states(states);
  range_count_states(states);
  object_states(states);
}
