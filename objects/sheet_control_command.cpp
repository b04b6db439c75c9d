// Command 30 on a worksheet window: sub-commands 0 to 15 create a control
// of that type and place it on the sheet over an anchored range; the
// others apply one attribute command to every selected control host.
#include "objects/sheet_control_command.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/object_copy.h"
#include "objects/object_select_command.h"
#include "objects/object_templates.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/color_spec.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/app_words.h"
#include "shell/cursor.h"
#include "shell/dialog_text_style.h"
#include "shell/window_registry.h"

namespace {

// Set on the control's own flags by place_sheet_control, and only once a host object exists.
constexpr uint16_t PLACED_ON_SHEET = 0x0040;
// Hosts with this bit are passed over by apply_to_selection, whatever the sub-command.
constexpr uint16_t OBJECT_NO_ATTRIBUTES = 0x8000;
// A bit of the host object's flags, not the control's: sub-command 118 sets it and 119 clears it.
constexpr uint16_t OBJECT_HIDDEN_BY_COMMAND = 0x4000;
// The mode byte that create refuses with an error before any other argument of sub-command 15 is
// read.
constexpr int TEXT_FIELD_DOC_ONLY = 2;

// What a creation sub-command read; the lists are freed with it.
struct Creation {
  LenString **texts = nullptr;
  int count = 0;
  // Filled only by form 2 of sub-command 15; null otherwise, which make_control takes as no item
  // texts to set.
  LenString **second = nullptr;
  int second_count = 0;
  int32_t *widths = nullptr;  // sub-command 13: twips
  int width_count = 0;
  LenString text[PSTR_MAX_LEN + 2] = {};
  int variant = 0;
  int mode = 0;

  Creation() = default;
  // The destructor frees the lists, so a copy would free them a second time.
  Creation(const Creation &) = delete;
  Creation &operator=(const Creation &) = delete;
  // Runs on every return path of create, so the early returns there need no cleaning up. Pointers
  // into the lists, such as the push button's name, are good only until then.
  ~Creation() {
    free_pointer_array(reinterpret_cast<void ***>(&texts), count);
    free_pointer_array(reinterpret_cast<void ***>(&second), second_count);
    mem_free_and_null(&widths);
  }
};

// Success does not mean there are texts: the list may be empty, and create checks the count where
// that matters.
bool texts(const uint8_t **cursor, Creation *c) {
  return arg_collect_strings(cursor, &c->texts, &c->count) != 0;
}

// A picker's flags byte: bit 0 creates, bit 1 the variant form.
bool picker_flags(const uint8_t **cursor, Creation *c) {
  // For example 0x03 creates the variant form and 0x01 the plain one, while 0x02 notes the variant
  // but creates nothing.
  const uint8_t flags = arg_raw_byte(cursor);
  c->variant = (flags & 0x02) != 0 ? 1 : 0;
  return (flags & 0x01) != 0;
}

// Sub-command 15: mode, texts, form; form 2 brings the item texts.
bool read_text_field(const uint8_t **cursor, Creation *c) {
  // The same byte that create has already looked at without moving the cursor.
  c->mode = arg_raw_byte(cursor);
  if (!texts(cursor, c)) return false;
  const uint8_t form = arg_raw_byte(cursor);
  // The create byte comes last in both forms. Form 2 wants it to be exactly 1, form 1 takes any
  // value but 0, and any other form creates nothing.
  if (form == 2)
    return arg_collect_strings(cursor, &c->second, &c->second_count) != 0 &&
           arg_raw_byte(cursor) == 1;
  return form == 1 && arg_raw_byte(cursor) != 0;
}

// Reads the arguments and the create byte; true when a control is to be
// made.
bool read_creation(int sub, const uint8_t **cursor, Creation *c) {
  // The arguments are read in the order they stand in the stream, so the order of the operands
  // matters: a failed read stops before the create byte. Sub-commands 1, 4, 5, 6 and 10 carry the
  // create byte alone.
  switch (sub) {
    case 0:
    case 2:
    case 3:
    case 7:
    case 9:
      return texts(cursor, c) && arg_raw_byte(cursor) != 0;
    case 11:
      return arg_as_string(cursor, c->text) && arg_raw_byte(cursor) != 0;
    case 8:
    case 12:
    case 14:
      return picker_flags(cursor, c);
    case 13:
      return arg_collect_ints(cursor, &c->widths, &c->width_count) && picker_flags(cursor, c);
    case 15:
      return read_text_field(cursor, c);
    default:
      return arg_raw_byte(cursor) != 0;
  }
}

// Null passes straight through, so a creating call can be nested in the argument. After a failed
// add the return relies on ctl_destroy having cleared the pointer it gets by address, so that the
// caller sees null.
ControlRecord *with_items(ControlRecord *control, const Creation &c) {
  if (control != nullptr && !ctl_add_items(control, c.texts, c.count))
    ctl_destroy(nullptr, &control);
  return control;
}

// A new text box takes the font the attribute statement set for new
// objects; what it never set comes from the dialogs' text style.
ControlFont new_text_box_font() {
  // The dialog style is the base and each piece that was set replaces its own part. With only a
  // size of 12 set, the name and colour stay the dialogs' and the size becomes 12.
  const FontSpec &set = attr_defaults.font;
  FontSpec font = dialog_text_style;
  if (set.color.flag != PATTERN_NONE) font.color = set.color;
  if (set.size > 0) font.size = set.size;
  if (set.name != nullptr) font.name = set.name;
  // Taken without a test, unlike the other pieces: no style value is treated here as "not set".
  font.style = set.style;
  return control_font_from_spec(font);
}

// A slider placed on a sheet runs from 0 to 100 until its limits are
// set: with the empty range a new slider has, it could not move.
ControlRecord *with_percent_range(ControlRecord *slider) {
  // The slider keeps its range beside its limits, so both are written together. The two are equal
  // only because the minimum is 0; another minimum would need a range of maximum less minimum.
  enum { MAXIMUM = 2, RANGE = 4 };
  if (slider != nullptr) slider->reals[MAXIMUM] = slider->reals[RANGE] = 100.0;
  return slider;
}

// Gives null when the control could not be made or filled; a half-filled control is destroyed here
// and not handed back. Otherwise the caller owns the result until it is placed.
ControlRecord *make_control(int sub, const Creation &c) {
  switch (sub) {
    case 0:
      // There is a first text here because create returns earlier when the list is empty.
      return create_push_button(c.texts[0]);
    case 1: {
      const ControlFont font = new_text_box_font();
      return create_text_box(nullptr, &font);
    }
    case 2:
      return with_items(create_radio_group(), c);
    case 3:
      return with_items(create_check_group(), c);
    case 4:
      return create_scroll_bar(nullptr);
    case 5:
      return with_percent_range(create_value_slider(nullptr));
    case 6:
      return create_number_field(nullptr);
    case 7:
      return with_items(create_list_box(), c);
    case 8:
      return create_choice_picker(c.variant, nullptr);
    case 9:
      return create_popup_button(c.texts, c.count);
    case 10:
      return create_plain_item(nullptr);
    case 11:
      return create_static_text(c.text, nullptr);
    case 12:
      return create_pattern_picker(c.variant, nullptr);
    case 13: {
      // The integers are the widths (twips) the new picker offers.
      ControlRecord *picker = create_size_picker(c.variant);
      // A picker that cannot take its widths is given up whole, as with_items does for texts.
      if (picker != nullptr && !sizepicker_add_values(picker, c.widths, c.width_count))
        ctl_destroy(nullptr, &picker);
      return picker;
    }
    case 14:
      return create_marker_picker(c.variant, nullptr);
    // Only sub-command 15 gets here, since sheet_control_command sends no number above 15 to
    // create.
    default: {
      ControlRecord *field = with_items(create_picture_palette(c.mode), c);
      // The item texts go onto the items that with_items has just added, from the first one on, so
      // this has to come second.
      if (field != nullptr && c.second != nullptr &&
          !ctl_set_item_texts(field, c.second, c.second_count, 0))
        ctl_destroy(nullptr, &field);
      return field;
    }
  }
}

// Both bits are masked and compared with the realised one alone, so a window that is realised but
// hidden does not count as shown.
bool window_shown(const WindowRecord *window) {
  return window != nullptr && (window->flags & (WIN_REALIZED | WIN_HIDDEN)) == WIN_REALIZED;
}

// The port's text-drawing bytes while the command runs in a shown window:
// set from the window's display flags, put back at the end.
struct PortText {
  WindowRecord *window = nullptr;
  // Null means that nothing was saved or set, and the two functions below then do nothing.
  Port *port = nullptr;
  uint8_t saved[sizeof(Port::text_attributes)] = {};
};

// Asks for the bytes afresh from the window, so it can be called again after port_text_put_back.
void port_text_set(const PortText &text) {
  if (text.port != nullptr) sheetwin_text_drawing_bytes(text.window, text.port->text_attributes);
}

// The saved copy is left as it is, so the bytes can be put back midway for the entry line and
// again at the end of the command.
void port_text_put_back(const PortText &text) {
  if (text.port != nullptr) std::memcpy(text.port->text_attributes, text.saved, sizeof text.saved);
}

// Makes a shown window the drawing port and sets its text-drawing bytes.
PortText port_text_begin(WindowRecord *window) {
  PortText text;
  if (!window_shown(window)) return text;
  // The port is read only after this call, as the call is what makes the window's port current.
  device_set_port(window);
  if (current_port == nullptr) return text;
  text.window = window;
  text.port = current_port;
  // Saved before they are set; the other way round, the command's own bytes would be put back at
  // the end.
  std::memcpy(text.saved, text.port->text_attributes, sizeof text.saved);
  port_text_set(text);
  return text;
}

// A new text box takes the focus from the window's input control when the
// window is the first realised one, shown, with its entry line showing.
// The entry line leaving the focus draws with the port's own text-drawing
// bytes.
void focus_new_text_box(WindowRecord *window, ControlRecord *box, const PortText &text) {
  // When a condition fails the focus stays where it was; the box has been placed all the same.
  if (win_first_realized() != window || !window_shown(window)) return;
  ControlRecord *entry = sheetwin_entry_line(window);
  if (entry == nullptr || (entry->flags & CONTROL_HIDDEN) != 0) return;
  ControlList *list = &window->controls;
  // Worked out before the focus moves, because clearing the focus changes what the list would
  // answer afterwards.
  const bool from_entry = list->focus == entry;
  const bool busy = from_entry && sheetwin_entry_line_active(window);
  if (from_entry) port_text_put_back(text);
  // Pushed and popped on the same stored answer, so the two stay paired even though the entry line
  // may no longer be active after the focus has left it.
  if (busy) cursor_push_busy(window);
  // The old focus is cleared as a step of its own, so that only the entry line's leaving falls
  // between putting the port's bytes back and setting the window's again.
  ctl_try_set_focus(list, nullptr, 0);
  if (busy) cursor_pop(window);
  if (from_entry) port_text_set(text);
  ctl_try_set_focus(list, box, 1);
}

int create(int sub, WindowRecord *window, const uint8_t **cursor, const PortText &text) {
  Creation c;
  // Looks at the mode without moving the cursor, so that the refusal comes before any list is
  // read; read_text_field then reads the byte properly.
  if (sub == 15) c.mode = **cursor;
  if (sub == 15 && c.mode == TEXT_FIELD_DOC_ONLY) {
    report_error(ERR_TEXT_FIELD_MODE);
    return 0;
  }
  // Covers both arguments that cannot be read and a create byte that asks for nothing; the result
  // is 0 for either.
  if (!read_creation(sub, cursor, &c)) return 0;
  // A push button with no text list counts as done without making anything. It also keeps the
  // first text from being used below when there is none.
  if (sub == 0 && c.count == 0) return 1;
  ControlRecord *control = make_control(sub, c);
  if (control == nullptr) return 0;
  // Only a push button is named by its text; the other types pass null.
  const LenString *name = sub == 0 ? c.texts[0] : nullptr;
  if (!place_sheet_control(window, cursor, control, name)) {
    // A failed placement leaves the control with this function. After a successful one the host
    // object holds it, and it must not be destroyed here.
    ctl_destroy(nullptr, &control);
    return 0;
  }
  if (sub == 1) focus_new_text_box(window, control, text);
  return 1;
}

// The follow-ups of some attribute commands on the control's host.
void after_attribute(int s, const uint8_t *block, WindowRecord *window, DrawObject *object,
                     ControlRecord *control) {
  // Keeps the host's name equal to the control's label, with an empty name when there is no label.
  // Sub-command 124 leaves the name alone and only renews the script's owner and title.
  if (s == 103 || s == 105) {
    static const LenString empty[1] = {0};
    object_set_name(object, control->label != nullptr ? control->label : empty);
  }
  if (s == 103 || s == 105 || s == 124) {
    if (ScriptObject *script = control->script) {
      // The owners are set before the title is updated, so the update runs with the script already
      // tied to this host.
      script->owner_document = win_document(window);
      script->owner_object = object;
      scriptwin_update_title(script, nullptr);
    }
  }
  if (s == 118) object->flags |= OBJECT_HIDDEN_BY_COMMAND;
  if (s == 119) object->flags &= static_cast<uint16_t>(~OBJECT_HIDDEN_BY_COMMAND);
  if (s != 110) return;
  // A cursor of its own, starting past the sub-command byte, lets each selected control read the
  // same arguments from the start.
  const uint8_t *cursor = block + 1;
  const uint8_t k = arg_raw_byte(&cursor);
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  // Once this has succeeded, the value must be cleared on every way out.
  if (!arg_as_value(&cursor, &value, text)) return;
  int32_t id = 0;
  if (value.tag == VAL_NUMBER) {
    // The fraction is dropped: 7.9 gives the id 7.
    id = static_cast<int32_t>(value.number);
  } else {
    // A text is looked up on the front document window. An empty text finds nothing and ends in
    // the same error as an unknown name.
    const DrawObject *named = sheet_object_by_name(text);
    if (named == nullptr) {
      report_error_named(text, ERR_NO_CONTROL_NAMED);
      val_clear(&value);
      return;
    }
    id = named->id;
  }
  val_clear(&value);
  // Any value but 0 picks the second word: 0 writes word 0, while 1 or 5 writes word 1.
  object->head_words[k != 0 ? 1 : 0] = static_cast<int16_t>(id);
}

// 33 with 9: the link's cell and way asked for in a dialog.
constexpr int LINK_SUB_COMMAND = 33;
constexpr uint8_t LINK_ASK = 9;

bool text_kind(const ControlRecord *c) {
  return c->type == CONTROL_TEXT_BOX || c->type == CONTROL_EMBEDDED_TEXT;
}

// Stops with 0 at the first control whose command fails, and the controls before it keep their
// change. A selection with no suitable control gives 1.
int apply_to_selection(int s, WindowRecord *window, const uint8_t *block) {
  for (SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_OBJECT && item->kind != SEL_ITEM_CONTROL_TEXT) continue;
    auto *object = static_cast<DrawObject *>(item->object);
    // The type has to be checked before the object's data is taken for a control just below.
    if (object == nullptr || object->type != OBJECT_CONTROL_HOST ||
        (object->flags & OBJECT_NO_ATTRIBUTES) != 0)
      continue;
    auto *control = static_cast<ControlRecord *>(object->data);
    // Sub-commands 18, 19 and 110 pass over controls that are not text kinds, so a mixed selection
    // does not fail because of them.
    if (control == nullptr || ((s == 18 || s == 19 || s == 110) && !text_kind(control))) continue;
    device_set_port(window_shown(window) ? window : nullptr);
    // Goes in as 1 when screen updates are on; the attribute command may set it to 0 when nothing
    // changed, and the control is then not redrawn.
    int16_t redraw = screen_updates_on != 0 ? 1 : 0;
    ControlDrawHook hook = screen_updates_on != 0 ? window->controls.draw_hook : nullptr;
    if (!exec_control_attr_command(block, control, &redraw, hook)) return 0;

    // Comes before the redraw, so that the host's name and flags are already the new ones when the
    // hook runs.
    after_attribute(s, block, window, object, control);
    if (redraw != 0 && hook != nullptr) hook(nullptr, control);
  }
  return 1;
}

// 22 with 1, 5: the selection statement on the window.
int select_on_window(WindowRecord *window, const uint8_t *block) {
  // The reports here and below do not alter the result, which is what the selection statement
  // returned.
  if (find_window(WIN_SELECT_FRONT_DOCUMENT) != window) report_error(ERR_NO_DOCUMENT);
  const int result = object_select_command(block + 1);
  const SelectionItem *first = sheetwin_selection(window);
  if (first == nullptr || first->kind == SEL_ITEM_EMPTY) report_error(ERR_NOTHING_SELECTED);
  return result;
}

}  // namespace

int16_t sheet_control_command(WindowRecord *window, const uint8_t *block) {
  sheetwin_make_current(window);
  WorksheetDocument *document = win_document(window);
  if (document != nullptr) doc_mark_changed(document, -1, false);
  // Every branch below must run on to the single exit, where the saved bytes are put back; a
  // return in between would leave the port changed.
  const PortText text = port_text_begin(window);
  // Creation reads on from this cursor, while the other branches get the block from its start,
  // because they read the sub-command byte again or skip it themselves.
  const uint8_t *cursor = block;
  const int sub = arg_raw_byte(&cursor);
  int result = 0;
  if (sub <= 15)
    result = create(sub, window, &cursor, text);
  else if (sub == 22 && cursor[0] == 1 && cursor[1] == 5)
    result = select_on_window(window, block);
  else if (sub == LINK_SUB_COMMAND && cursor[0] == LINK_ASK)
    result = (user_hooks.ask_control_link(sheetwin_tail(window)), 1);
  else
    result = apply_to_selection(sub, window, block);
  port_text_put_back(text);
  return static_cast<int16_t>(result);
}

int place_sheet_control(WindowRecord *window, const uint8_t **cursor, ControlRecord *control,
                        const LenString *name) {
  WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  // Tested before the range is read, so a refusal here leaves the cursor where it was.
  if (control == nullptr || document == nullptr) return 0;
  AnchoredRange range{};
  if (!arg_as_range_ref(cursor, &range)) return 0;
  const int16_t rows[2] = {range.bounds.first_row, range.bounds.last_row};
  const int16_t columns[2] = {range.bounds.first_column, range.bounds.last_column};
  // An otherwise zeroed record that only carries the control to the template call.
  DrawObject source{};
  source.data = control;
  // The template call is given neither window nor document, so the window has to be the current
  // one before it.
  sheetwin_make_current(window);
  DrawObject *object =
      create_object_from_template(rows, columns, range.fractions, OBJECT_CONTROL_HOST, &source, 0);
  if (object == nullptr) return 0;
  if (name != nullptr) object_set_name(object, name);
  // Set after the host has been made, so that a failed placement returns the control to its owner
  // with its flags unchanged.
  control->flags |= PLACED_ON_SHEET;
  doc_mark_changed(document, -1, true);
  return 1;
}

DrawObject *sheet_object_by_name(const LenString *name) {
  // An empty name matches nothing, not even an object whose own name is empty.
  if (name == nullptr || name[0] == 0) return nullptr;
  WindowRecord *window = find_window(WIN_SELECT_FRONT_DOCUMENT);
  WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  if (document == nullptr) return nullptr;
  // The name is stored with its length in the first byte. A length above OBJECT_NAME_MAX is not
  // taken as a name, and such an object is skipped before the comparison. With duplicate names the
  // first in list order wins.
  for (DrawObject *o = document->objects; o != nullptr; o = o->next)
    if (o->head_bytes[0] <= OBJECT_NAME_MAX && pstr_compare_nocase(o->head_bytes, name) == 0)
      return o;
  return nullptr;
}
