// The text items of list-type controls: appending, replacing their texts
// (labels with mnemonics) and selecting list rows.
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

constexpr int ITEM_GROWTH = 10;

bool room_for(ControlRecord *control, int count) {
  if (count <= control->item_capacity) return true;
  int capacity = (count / ITEM_GROWTH + 1) * ITEM_GROWTH;
  if (!mem_resize(&control->items, sizeof(ControlTextItem) * control->item_capacity,
                  sizeof(ControlTextItem) * capacity))
    return false;
  control->item_capacity = capacity;
  return true;
}

int set_item_text(ControlTextItem *item, const LenString *text) {
  return ctl_parse_label_mnemonic(text, &item->mnemonic_position, &item->mnemonic, &item->text);
}

}  // namespace

int ctl_add_items(ControlRecord *control, LenString *const *texts, int count) {
  int16_t *n = control_item_count(control);
  if (n == nullptr || count < 0 || *n + count > INT16_MAX) return 0;
  for (int i = 0; i < count; i++) {
    if (!room_for(control, *n + 1)) return 0;
    ControlTextItem *item = &control->items[*n];
    *item = ControlTextItem{};
    if (!set_item_text(item, texts[i])) return 0;
    (*n)++;
  }
  return 1;
}

int ctl_set_item_texts(ControlRecord *control, LenString *const *texts, int count, int first) {
  int16_t *n = control_item_count(control);
  if (n == nullptr || first < 0 || first > *n || count < 0) return 0;
  int replaced = *n - first < count ? *n - first : count;
  for (int i = 0; i < replaced; i++)
    if (!set_item_text(&control->items[first + i], texts[i])) return 0;
  return ctl_add_items(control, texts + replaced, count - replaced);
}

int list_select_items(ControlRecord *control, const int32_t *indexes, int count) {
  int16_t *n = control_item_count(control);
  if (n == nullptr) return 0;
  for (int i = 0; i < *n; i++) control->items[i].flags &= static_cast<uint16_t>(~0x01);
  for (int i = 0; i < count; i++) {
    if (indexes[i] < 0 || indexes[i] >= *n) continue;
    control->items[indexes[i]].flags |= 0x01;
    if (i == 0) control->current_item = static_cast<int16_t>(indexes[i]);
  }
  return 1;
}
