// Controls: the head by version, the switch to the type's template on
// reading, the item lists, the list block, and the old-layout changes made
// around a control's own fields (code 253 ends them).
//
// Writing never changes the document's control: the head code hands the
// rest of the walk a copy with the old layout's values, and the end code
// hands the walk back. A type-15 field saved as version 2 is the
// exception the format asks for: its items' flags afterwards mark exactly
// the selected item.
//
// A picture palette's mode has no field of its own in the layout: it rides
// in a word the palette lays out again before every use, so that files stay
// readable both ways (version 2: the fourth word, which is 0 there;
// later: the top bit of the column count).
#include "objects/control_variants.h"

#include <algorithm>

#include "docfile/serial_variant.h"
#include "foundation/memory.h"
#include "graphics/output_context.h"
#include "objects/control.h"
#include "objects/control_head.h"

namespace {

// Marks a list control saved in the old layout as a text field.
constexpr int16_t TEXT_FIELD_MARKER = 23130;  // 0x5a5a; stored in documents
// The text flags a file keeps: what the text is, not how it is shown.
constexpr uint16_t TEXT_STORED_FLAGS = TEXTF_LIVE_VALUES | TEXTF_NO_WRAP | TEXTF_SINGLE_STYLE |
                                       TEXTF_PENDING_STYLE | TEXTF_SCROLLBAR |
                                       TEXTF_UNDO_ATTRIBUTE | TEXTF_MASKED | TEXTF_ENTRY_LINE;
constexpr uint16_t ITEM_SELECTED = 0x0001;
constexpr uint16_t TOOLS_MODE_BIT = 0x8000;  // in a palette's column count
// A palette's mode (its fifth word): 0 pictures, 2 the current set's tools.
constexpr int PALETTE_MODE = 4;
constexpr int16_t PICTURES = 0, TOOLS = 2;

// A control being written, and the walk's structure before the head code.
// Static, so that a write that fails between the head and the end leaves
// nothing to free; a slot is reused when the walks nest deeper than this.
struct WrittenControl {
  RecCall *call;
  uint8_t *base;
  ControlRecord *original;
  ControlRecord copy;
  uint32_t age;
};
constexpr int WRITTEN_SLOTS = 8;
WrittenControl written[WRITTEN_SLOTS];
uint32_t written_age = 0;

WrittenControl *take_written_slot(RecCall *call) {
  WrittenControl *slot = &written[0];
  for (WrittenControl &w : written) {
    if (w.call == call || w.call == nullptr) return &w;
    if (w.age < slot->age) slot = &w;
  }
  return slot;
}

WrittenControl *find_written(RecCall *call) {
  for (WrittenControl &w : written) {
    if (w.call == call) return &w;
  }
  return nullptr;
}

void mark_selected_item(ControlRecord *control, int selected) {
  for (int i = 0; control->items != nullptr && i < control->tail[0]; i++) {
    uint16_t &flags = control->items[i].flags;
    flags = static_cast<uint16_t>(i == selected ? flags | ITEM_SELECTED : flags & ~ITEM_SELECTED);
  }
}

// The values the old layouts store in place of the control's own.
void apply_old_layout(ControlRecord *copy, ControlRecord *original, int version) {
  if (copy->type == CONTROL_TEXT_BOX) {
    copy->text.flags &= TEXT_STORED_FLAGS;
    // The capacity a reader accepts: room for the text and its zero byte,
    // at most one growth step more.
    if (copy->text.length >= 0 && copy->text.length < TEXT_CAPACITY_LIMIT - TEXT_GROWTH_STEP) {
      copy->text.capacity = std::clamp(copy->text.capacity, copy->text.length + 1,
                                       copy->text.length + TEXT_GROWTH_STEP);
    }
    if (version <= 2) {  // no masked texts yet
      copy->text.mask_char = 0;
      copy->text.flags &= static_cast<uint16_t>(~TEXTF_MASKED);
    }
  }
  if (version > 2) {
    if (copy->type == CONTROL_TEXT_FIELD && original->tail[PALETTE_MODE] == TOOLS)
      copy->tail[2] = static_cast<int16_t>(uint16_t(copy->tail[2]) | TOOLS_MODE_BIT);
    return;
  }
  switch (copy->type) {
    case CONTROL_LIST_BOX:
      copy->tail[2] = 0;
      break;
    case CONTROL_TEXT_FIELD:
      copy->type = CONTROL_LIST_BOX;
      copy->tail[2] = TEXT_FIELD_MARKER;
      copy->tail[3] = original->tail[PALETTE_MODE] == TOOLS ? TOOLS : PICTURES;
      if (copy->tail[1] < 0) copy->tail[1] = 0;
      mark_selected_item(original, copy->tail[1]);
      break;
    case CONTROL_POPUP_BUTTON:
      copy->tail[1] = original->tail[2];
      copy->tail[3] = original->tail[1] != 0 ? TEXT_FIELD_MARKER : 0;
      break;
    default:
      break;
  }
}

void set_rect(int16_t *rect, int16_t value) { std::fill(rect, rect + 4, value); }

// The first item whose flag marks it selected, or -1.
int16_t first_selected_item(const ControlRecord *control) {
  for (int i = 0; control->items != nullptr && i < control->tail[0]; i++) {
    if (control->items[i].flags & ITEM_SELECTED) return static_cast<int16_t>(i);
  }
  return -1;
}

void read_fixups_v2(ControlRecord *control) {
  switch (control->type) {
    case CONTROL_VALUE_SLIDER:
      control->tail[2] |= 0x10;
      break;
    case CONTROL_EMBEDDED_TEXT:
      control->tail[0] |= 0x3010;
      break;
    case CONTROL_LIST_BOX:
      if (control->tail[2] == TEXT_FIELD_MARKER) {
        control->type = CONTROL_TEXT_FIELD;
        control->tail[2] = 0;
        control->tail[PALETTE_MODE] = control->tail[3] == TOOLS ? TOOLS : PICTURES;
        control->tail[3] = 0;
        control->tail[1] = first_selected_item(control);
      } else {
        control->list_block.words[0] = 0;
        control->tail[2] = 0;
      }
      break;
    case CONTROL_POPUP_BUTTON:
      control->tail[1] = control->tail[3] == TEXT_FIELD_MARKER ? 1 : 0;
      control->tail[3] = -1;
      break;
    default:
      break;
  }
}

void read_palette_mode(ControlRecord *control) {
  if (control->type != CONTROL_TEXT_FIELD) return;
  const bool tools = (uint16_t(control->tail[2]) & TOOLS_MODE_BIT) != 0;
  control->tail[PALETTE_MODE] = tools ? TOOLS : PICTURES;
  control->tail[2] = static_cast<int16_t>(uint16_t(control->tail[2]) & ~TOOLS_MODE_BIT);
}

void read_fixups_v9(ControlRecord *control) {
  switch (control->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_POPUP_BUTTON:
      set_rect(control->tail_rect, -2);
      control->tail[3] = -1;
      break;
    case CONTROL_CHECK_GROUP:
      set_rect(control->tail_rect, -2);
      control->tail[1] = -1;
      break;
    case CONTROL_LIST_BOX:
      set_rect(control->list_block.rect, -2);
      control->list_block.words[1] = -1;
      break;
    default:
      break;
  }
}

}  // namespace

int rvar_control_head_write(RecCall *call, ControlRecord *control) {
  WrittenControl *w = take_written_slot(call);
  *w = WrittenControl{call, call->base, control, *control, ++written_age};
  apply_old_layout(&w->copy, control, call->version);
  call->base = reinterpret_cast<uint8_t *>(&w->copy);
  call->control = &w->copy;
  ControlHeadFile head;
  control_head_to_file(&w->copy, &head);
  return rvar_nested_write(call, &head, control_head_binding(call->version), 1);
}

int rvar_control_end_write(RecCall *call) {
  WrittenControl *w = find_written(call);
  call->control = nullptr;
  if (w == nullptr) return 1;
  call->base = w->base;
  if (w->original->type == CONTROL_TEXT_FIELD && call->version <= 2) {
    mark_selected_item(w->original, w->original->tail[1]);
  }
  w->call = nullptr;
  return 1;
}

int rvar_control_head_read(RecCall *call, ControlRecord *control) {
  call->control = control;
  ControlHeadFile head{};
  int ok = rvar_nested_read(call, &head, control_head_binding(call->version), 1);
  control_head_from_file(&head, control, call->version);  // the control owns what was read
  if (!ok) return 0;
  const RecBinding *binding = control_type_binding(control->type, call->version);
  if (binding == nullptr) return 0;
  // The oldest scroll bars had no arrow style: they get the plain one.
  if (call->version <= 1 && control->type == CONTROL_SCROLL_BAR &&
      (control->frame_style.fill_background.flag & 0x1c) == 0) {
    control->frame_style.fill_background.flag |= 0x04;
  }
  rec_switch_binding(call, binding);
  return 1;
}

int rvar_control_end_read(RecCall *call) {
  auto *control = static_cast<ControlRecord *>(call->control);
  call->control = nullptr;
  if (control == nullptr) return 1;
  if (call->version <= 2) {
    read_fixups_v2(control);
    return 1;
  }
  read_palette_mode(control);
  if (call->version <= 9) read_fixups_v9(control);
  return 1;
}

int rvar_items_write(RecCall *call) {
  auto *control = static_cast<ControlRecord *>(call->control);
  const int16_t *count = control != nullptr ? control_item_count(control) : nullptr;
  if (count == nullptr) return 1;
  if (*count < 0 || (*count > 0 && control->items == nullptr)) return 0;
  const RecBinding *binding = call->version >= 3 ? &rvar_item_binding : &rvar_item_old_binding;
  return rvar_nested_write(call, control->items, binding, *count);
}

int rvar_items_read(RecCall *call) {
  auto *control = static_cast<ControlRecord *>(call->control);
  const int16_t *count = control != nullptr ? control_item_count(control) : nullptr;
  if (count == nullptr) return 1;
  // An item takes at least 5 bytes (9 from version 3 on).
  if (*count < 0 || !rec_input_has(call, uint64_t(*count) * (call->version >= 3 ? 9 : 5))) {
    return 0;
  }
  int capacity = (*count / 10 + 1) * 10;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&control->items), capacity,
                        sizeof(ControlTextItem))) {
    return 0;
  }
  control->item_capacity = capacity;
  const RecBinding *binding = call->version >= 3 ? &rvar_item_binding : &rvar_item_old_binding;
  if (!rvar_nested_read(call, control->items, binding, *count)) return 0;
  for (int i = 0; i < *count; i++) {
    ControlTextItem &item = control->items[i];
    if (item.text == nullptr) {
      item.text = static_cast<LenString *>(mem_alloc_zero(1));
      if (item.text == nullptr) return 0;
    }
  }
  return 1;
}

int rvar_widths_write(RecCall *call) {
  auto *control = static_cast<ControlRecord *>(call->control);
  const int16_t *count = control != nullptr ? control_width_count(control) : nullptr;
  if (count == nullptr) return 1;
  if (*count < 0 || (*count > 0 && control->widths == nullptr)) return 0;
  return rvar_nested_write(call, control->widths, &rvar_item_width_binding, *count);
}

int rvar_widths_read(RecCall *call) {
  auto *control = static_cast<ControlRecord *>(call->control);
  const int16_t *count = control != nullptr ? control_width_count(control) : nullptr;
  if (count == nullptr) return 1;
  if (*count < 0 || !rec_input_has(call, uint64_t(*count) * (call->version >= 3 ? 4 : 2))) {
    return 0;
  }
  int capacity = (*count / 10 + 1) * 10;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&control->widths), capacity,
                        sizeof(ControlWidthItem))) {
    return 0;
  }
  control->width_capacity = capacity;
  if (!rvar_nested_read(call, control->widths, &rvar_item_width_binding, *count)) return 0;
  for (int i = 0; i < *count; i++) {
    ControlWidthItem &entry = control->widths[i];
    entry.pixels = scale_by_dpi(entry.width, screen_dpi_horizontal);
  }
  return 1;
}

int rvar_list_block_write(RecCall *call, ControlListBlock *block) {
  if (call->version <= 2) return 1;
  const RecBinding *binding =
      call->version <= 9 ? &rvar_list_block_old_binding : &rvar_list_block_binding;
  return rvar_nested_write(call, block, binding, 1);
}

int rvar_list_block_read(RecCall *call, ControlListBlock *block) {
  if (call->version <= 2) return 1;
  const RecBinding *binding =
      call->version <= 9 ? &rvar_list_block_old_binding : &rvar_list_block_binding;
  return rvar_nested_read(call, block, binding, 1);
}
