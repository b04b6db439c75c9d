// Copying a control: the record duplicated, then every block it owns, by
// type: a text box's text and tables, the items of the list types, a
// size picker's values, an attached scroll bar or number field text box.
#include "objects/control_copy.h"

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_items_impl.h"
#include "objects/control_pickers.h"
#include "script/script_copy.h"

namespace {

// The copy's pointers to blocks it does not own yet, cleared so that a
// failed copy can be freed without touching the source's.
void clear_owned(ControlRecord *copy) {
  copy->label = copy->title = copy->aux_text = copy->static_text = nullptr;
  copy->title_font.font_name = copy->text_font.font_name = nullptr;
  copy->script = nullptr;
  copy->items = nullptr;
  copy->item_capacity = 0;
  copy->widths = nullptr;
  copy->width_capacity = 0;
  copy->part = nullptr;
  copy->range_listener = 0;  // the copy's items do not follow the source's cells
  copy->link_listener = -1;  // nor does the copy hear the source's cell
  if (int16_t *count = control_item_count(copy)) *count = 0;
  if (int16_t *count = control_width_count(copy)) *count = 0;
}

int dup_text(const LenString *source, LenString **out) {
  if (source == nullptr) return 1;
  *out = pstr_dup(source);
  return *out != nullptr;
}

// The owned texts, font names and script of the common part.
int copy_common(const ControlRecord *source, ControlRecord *copy) {
  int done = dup_text(source->label, &copy->label);
  done &= dup_text(source->title, &copy->title);
  done &= dup_text(source->aux_text, &copy->aux_text);
  done &= dup_text(source->title_font.font_name, &copy->title_font.font_name);
  done &= dup_text(source->text_font.font_name, &copy->text_font.font_name);
  if (source->script != nullptr) done &= script_copy_object(source->script, &copy->script);
  return done;
}

// A size picker's values added again one by one.
int copy_values(const ControlRecord *source, ControlRecord *copy) {
  for (int i = 0; i < source->tail[2] && source->widths != nullptr; i++) {
    if (!sizepicker_add_value(copy, source->widths[i].width)) return 0;
  }
  copy->tail[0] = source->tail[0];  // the chosen entry, which the first add may have set
  return 1;
}

// An attached part (a list box's scroll bar, a number field's text box).
int copy_part(const ControlRecord *source, ControlRecord *copy) {
  if (source->part == nullptr) return 1;
  copy->part = ctl_copy(source->part);
  return copy->part != nullptr;
}

int copy_tail(const ControlRecord *source, ControlRecord *copy) {
  switch (copy->type) {
    case CONTROL_TEXT_BOX:
      return text_copy_tail(&copy->text, copy);
    case CONTROL_LIST_BOX:
      return ctl_copy_items(source->items, source->tail[0], copy) && copy_part(source, copy);
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD: {
      int16_t *count = control_item_count(const_cast<ControlRecord *>(source));
      return ctl_copy_items(source->items, *count, copy);
    }
    case CONTROL_EMBEDDED_TEXT:
      return copy_part(source, copy);
    case CONTROL_STATIC_TEXT:
      return dup_text(source->static_text, &copy->static_text);
    case CONTROL_ITEM_PICKER:
      return copy_values(source, copy);
    default:
      return 1;
  }
}

}  // namespace

int ctl_copy_items(const ControlTextItem *items, int count, ControlRecord *copy) {
  int16_t *copied = control_item_count(copy);
  if (copied == nullptr || count <= 0 || items == nullptr) return 1;
  if (!items_make_room(copy, count, ITEM_GROWTH)) return 0;
  for (int i = 0; i < count; i++) {
    const ControlTextItem &from = items[i];
    ControlTextItem &to = copy->items[i];
    to = ControlTextItem{nullptr,       from.mnemonic_position,
                         from.mnemonic, from.flags,
                         nullptr,       nullptr,
                         from.level,    {from.rect[0], from.rect[1], from.rect[2], from.rect[3]}};
    *copied = static_cast<int16_t>(i + 1);
    if (!dup_text(from.text, &to.text) || !dup_text(from.second_text, &to.second_text) ||
        !dup_text(from.third_text, &to.third_text)) {
      return 0;
    }
  }
  return 1;
}

ControlRecord *ctl_copy(const ControlRecord *control) {
  if (control == nullptr) return nullptr;
  void *block = nullptr;
  if (!mem_dup_block(control, &block, sizeof(ControlRecord))) return nullptr;
  auto *copy = static_cast<ControlRecord *>(block);
  clear_owned(copy);
  int done = copy_tail(control, copy);
  done &= copy_common(control, copy);
  if (!done) control_free(&copy);
  return copy;
}
