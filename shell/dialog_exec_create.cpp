// Creating controls in a dialog: the arguments of each control type, its
// creator, and adding it as the only selected control.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "script/args.h"
#include "script/namedset_list.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_text_style.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// The arguments a creation opcode read.
struct Creation {
  // The three pointers belong to this object and the destructor frees them, so each early return
  // in dialog_create_control also releases a partly read command. A count must match its array,
  // because freeing goes by it.
  LenString **labels = nullptr;
  int count = 0;
  LenString **texts = nullptr;  // opcode 15, layout 2
  int text_count = 0;
  int32_t *widths = nullptr;  // opcode 13: twips
  int width_count = 0;
  LenString text[PSTR_MAX_LEN + 2] = {};
  // Set by picker_rect alone; other opcodes leave it 0.
  int variant = 0;
  // Set for opcode 15 alone, where it is checked by text_field_allowed and then passed to the
  // creator.
  int mode = 0;
  int32_t rect[4] = {};

  Creation() = default;
  // A copy would free the same arrays a second time.
  Creation(const Creation &) = delete;
  Creation &operator=(const Creation &) = delete;
  ~Creation() {
    free_pointer_array(reinterpret_cast<void ***>(&labels), count);
    free_pointer_array(reinterpret_cast<void ***>(&texts), text_count);
    mem_free_and_null(&widths);
  }
};

bool labels(const uint8_t **cursor, Creation *c) {
  return arg_collect_strings(cursor, &c->labels, &c->count) != 0;
}

// The option byte before the rectangle: 0 for most types.
bool plain_rect(const uint8_t **cursor, Creation *c) {
  // The option byte has to be consumed first, as the rectangle follows it in the command.
  return arg_raw_byte(cursor) == 0 && dialog_read_rect(cursor, c->rect);
}

// Pickers: bit 0x01 must be clear, any other bit asks for the variant.
bool picker_rect(const uint8_t **cursor, Creation *c) {
  int option = arg_raw_byte(cursor);
  if ((option & 0x01) != 0) return false;
  // Options 2 and 4 both give variant 1, option 0 gives variant 0, and option 3 has already been
  // refused for its low bit.
  c->variant = option != 0;
  return dialog_read_rect(cursor, c->rect);
}

// False covers a null control as well as refused items, so callers check for null before they
// destroy.
bool with_items(ControlRecord *control, const Creation &c) {
  return control != nullptr && ctl_add_items(control, c.labels, c.count) != 0;
}

bool text_field_allowed(WindowRecord *window, int mode) {
  if (mode != 2) return true;
  if (window->window_type != WINDOW_TYPE_DOC_DIALOG) {
    report_error(ERR_TEXT_FIELD_MODE);
    return false;
  }
  // The cast relies on the window type test above; only a document dialog has this tail.
  const auto *tail = static_cast<const DocDialogTail *>(window->tail);
  if (!namedset_list_check(tail->set_ids, tail->set_count, 1)) {
    report_error(ERR_TEXT_FIELD_SETS);
    return false;
  }
  return true;
}

// Opcode 15: mode; labels; layout 0 with a rectangle, or layout 2 with
// the item texts, an option byte and a rectangle.
bool read_text_field(const uint8_t **cursor, Creation *c) {
  c->mode = arg_raw_byte(cursor);
  if (!labels(cursor, c)) return false;
  int layout = arg_raw_byte(cursor);
  // Layout 0 has no option byte, so plain_rect would be wrong here: it would take the first byte
  // of the rectangle for one.
  if (layout == 0) return dialog_read_rect(cursor, c->rect);
  if (layout != 2) return false;
  return arg_collect_strings(cursor, &c->texts, &c->text_count) != 0 && plain_rect(cursor, c);
}

// Reads the arguments of `opcode`; false when they do not read.
bool read_arguments(int opcode, const uint8_t **cursor, Creation *c) {
  switch (opcode) {
    case 0:
    case 2:
    case 3:
    case 7:
    case 9:
      return labels(cursor, c) && plain_rect(cursor, c);
    case 11:
      return arg_as_string(cursor, c->text) != 0 && plain_rect(cursor, c);
    case 8:
    case 12:
    case 14:
      return picker_rect(cursor, c);
    case 13:
      return arg_collect_ints(cursor, &c->widths, &c->width_count) != 0 && picker_rect(cursor, c);
    case 15:
      return read_text_field(cursor, c);
    default:
      // Opcodes 1, 4, 5, 6 and 10 end up here with nothing but the option byte and the rectangle.
      return plain_rect(cursor, c);
  }
}

// Types that need nothing further return straight from their case. Opcodes 2, 3 and 7 break out to
// the shared step that adds their labels as items. A control that cannot be completed is destroyed
// here, with a null list because no window holds it yet.
ControlRecord *make_control(int opcode, const Creation &c) {
  ControlRecord *control = nullptr;
  switch (opcode) {
    case 1: {
      const ControlFont font = control_font_from_spec(dialog_text_style);
      return create_text_box(nullptr, &font);
    }
    case 2:
      control = create_radio_group();
      break;
    case 3:
      control = create_check_group();
      break;
    case 4:
      return create_scroll_bar(c.rect);
    case 5:
      return create_value_slider(c.rect);
    case 6:
      return create_number_field(c.rect);
    case 7:
      control = create_list_box();
      break;
    case 8:
      return create_choice_picker(c.variant, c.rect);
    case 9:
      return create_popup_button(c.labels, c.count);
    case 10:
      return create_plain_item(c.rect);
    case 11:
      return create_static_text(c.text, c.rect);
    case 12:
      return create_pattern_picker(c.variant, c.rect);
    case 13:
      // The integers are the widths (twips) the new picker offers.
      control = create_size_picker(c.variant);
      if (control != nullptr && !sizepicker_add_values(control, c.widths, c.width_count))
        ctl_destroy(nullptr, &control);
      return control;
    case 14:
      return create_marker_picker(c.variant, c.rect);
    default:
      control = create_picture_palette(c.mode);
      // The items must exist before texts can be attached to them. Layout 0 leaves texts null and
      // skips that second step.
      if (control != nullptr &&
          (!with_items(control, c) ||
           (c.texts != nullptr && !ctl_set_item_texts(control, c.texts, c.text_count, 0))))
        ctl_destroy(nullptr, &control);
      return control;
  }
  if (control != nullptr && !with_items(control, c)) ctl_destroy(nullptr, &control);
  return control;
}

}  // namespace

int dialog_create_control(WindowRecord *window, int opcode, const uint8_t **cursor) {
  Creation c;
  if (!read_arguments(opcode, cursor, &c)) return 0;
  // The grid call takes the window, labels and rectangle itself, so opcode 0 never reaches
  // make_control or ctl_add.
  if (opcode == 0) return ctl_add_button_grid(window, c.labels, c.count, c.rect);
  // Checked before a control is made, so a refusal has only the arguments to release.
  if (opcode == 15 && !text_field_allowed(window, c.mode)) return 0;
  ControlRecord *control = make_control(opcode, c);
  if (control == nullptr) return 0;
  // Until this succeeds the control belongs to this function, which must destroy it on failure;
  // afterwards the window's list holds it.
  if (!ctl_add(window, control, c.rect)) {
    ctl_destroy(nullptr, &control);
    return 0;
  }
  return 1;
}
