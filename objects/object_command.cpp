// The object statement's dispatch and the sub-commands that change a
// field of each selected object.
#include "objects/object_command.h"

#include "foundation/errors.h"
#include "graphics/output_context.h"
#include "objects/arc_ellipse.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "script/args.h"
#include "script/dispatch.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"

namespace {

// The selected objects of the current worksheet window, in selection
// order; `with_locked` also gives locked ones.
template <typename Fn>
void each_selected(bool with_control_text, bool with_locked, Fn fn) {
  // The next link is read after fn has run, so fn must not free the selection item or change the
  // list under the walk.
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    DrawObject *object = selected_object(item, with_control_text);
    if (object == nullptr || (!with_locked && (object->flags & OBJECT_LOCKED))) continue;
    fn(object);
  }
}

void shapes_changed() {
  doc_rebuild_object_items(sheet_current_view_document());
  objsel_invalidate_in_windows(1);
}

int set_ids(const uint8_t *cursor) {
  int32_t id = 0;
  // The argument is read in full before the walk, so an unreadable one changes no object. Every
  // object reached gets the same number.
  const int ok = arg_as_integer(&cursor, &id);
  if (ok) each_selected(true, false, [&](DrawObject *o) { o->id = id; });
  return ok;
}

void rename_object(DrawObject *object, const LenString *name) {
  if (object->type == OBJECT_CONTROL_HOST && object->data != nullptr) {
    auto *control = static_cast<ControlRecord *>(object->data);
    // For a control the text is a label that may mark a mnemonic. The object is then named after
    // the parsed label rather than the raw text, and keeps its old name when the parse fails.
    if (!ctl_parse_label_mnemonic(name, &control->mnemonic_positions[0],
                                  &control->mnemonic_chars[0], &control->label))
      return;
    object_set_name(object, control->label);
    return;
  }
  object_set_name(object, name);
}

int rename_objects(const uint8_t *cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  const int ok = arg_as_string(&cursor, name);
  if (ok) each_selected(true, false, [&](DrawObject *o) { rename_object(o, name); });
  return ok;
}

void set_bits(uint16_t *word, uint16_t bits, bool on) {
  *word = on ? static_cast<uint16_t>(*word | bits) : static_cast<uint16_t>(*word & ~bits);
}

// 0 opens, 1 closes, 2 smooths, 3 unsmooths the selected polygons.
int shape_polygons(uint8_t code) {
  each_selected(false, false, [&](DrawObject *o) {
    if (o->type != OBJECT_POLYGON) return;
    auto *shape = reinterpret_cast<uint16_t *>(&o->words[0]);
    // Codes 0 and 1 address the closed bit, the others the smoothed bit; 1 and 2 set it, the rest
    // clear it. Code 3, for example, picks SHAPE_SMOOTHED with on false. The other bits of the
    // word, arrowheads among them, stay as they are.
    set_bits(shape, code < 2 ? SHAPE_CLOSED : SHAPE_SMOOTHED, code == 1 || code == 2);
  });
  shapes_changed();
  return 1;
}

// The flag word holding a line's or polygon's arrowhead bits, or null.
uint16_t *arrow_word(DrawObject *object) {
  // Lines and polygons use their first two words the opposite way round: a line has its size in
  // words[0] and its flags in words[1], a polygon its flags in words[0] and its size in words[1].
  // This function and arrow_size_word must stay in step.
  if (object->type == OBJECT_LINE) return reinterpret_cast<uint16_t *>(&object->words[1]);
  if (object->type == OBJECT_POLYGON) return reinterpret_cast<uint16_t *>(&object->words[0]);
  return nullptr;
}

// The arrow size word of a line or polygon, or null.
int16_t *arrow_size_word(DrawObject *object) {
  if (object->type == OBJECT_LINE) return &object->words[0];
  if (object->type == OBJECT_POLYGON) return &object->words[1];
  return nullptr;
}

int set_arrowheads(uint8_t ends) {
  each_selected(false, false, [&](DrawObject *o) {
    // The two low bits of ends are shifted to bits 6 and 7, so 1 gives 0x40, 2 gives 0x80, 3 gives
    // 0xC0 and 0 removes both heads. Only the arrowhead bits are replaced, because a polygon's
    // word also holds its closed and smoothed bits.
    uint16_t *word = arrow_word(o);
    if (word == nullptr) return;
    *word = static_cast<uint16_t>((*word & ~(ARROW_AT_START | ARROW_AT_END)) | ((ends & 3) << 6));
  });
  shapes_changed();
  return 1;
}

int set_arrow_size(const uint8_t *cursor) {
  int32_t size = 0;
  if (!arg_as_integer(&cursor, &size)) return 0;
  // Set whether or not anything is selected.
  current_arrow_size = size;
  // Inside an output context only the current size changes. The selection is left alone, which is
  // why exec_object_command lets this sub-command through without a document.
  if (gfx_context_depth != 0) return 1;
  each_selected(false, false, [&](DrawObject *o) {
    if (int16_t *word = arrow_size_word(o)) *word = static_cast<int16_t>(size);
  });
  shapes_changed();
  return 1;
}

int set_arc_angles(const uint8_t *cursor) {
  int32_t start = 0, sweep = 0;
  // Both angles must be readable before any arc is touched; a missing sweep does not leave the
  // start half applied.
  if (!arg_as_integer(&cursor, &start) || !arg_as_integer(&cursor, &sweep)) return 0;
  each_selected(false, false, [&](DrawObject *o) {
    if (o->type == OBJECT_ARC) arc_set_angles(o, start, sweep);
  });
  shapes_changed();
  return 1;
}

// Switches the field option of the selected text boxes; the window shows
// them again when its view hides one of the two kinds.
int set_textbox_option(bool on) {
  bool changed = false;
  objsel_invalidate_in_windows(0);
  each_selected(true, false, [&](DrawObject *o) {
    auto *control =
        o->type == OBJECT_CONTROL_HOST ? static_cast<ControlRecord *>(o->data) : nullptr;
    if (control == nullptr || control->type != CONTROL_TEXT_BOX) return;
    const uint16_t flags = on ? control->flags | CONTROL_OPTION_TEXT_FIELD
                              : control->flags & ~CONTROL_OPTION_TEXT_FIELD;
    // Collects over all boxes whether at least one really switched; setting the option a box
    // already has does not count.
    changed = changed || flags != control->flags;
    control->flags = flags;
  });
  const uint16_t view = current_view->view.view_flags;
  // Switching the option can make a box appear or vanish only in a view that hides one of the
  // kinds, so the items are rebuilt just for that case. Otherwise the invalidation above is
  // enough.
  if (changed && (view & (VIEW_HIDE_TEXT_BOXES | VIEW_HIDE_TEXT_FIELDS)) != 0) shapes_changed();
  return 1;
}

// The byte goes to the selected charts through the chart library.
int chart_byte(uint8_t byte) {
  // Walks the selection itself instead of using each_selected, because it accepts only whole
  // objects and object parts and stops at the first unlocked chart. The hook takes no object, so
  // it is called at most once.
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    const auto *object = static_cast<const DrawObject *>(item->object);
    const bool chart_item = item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_OBJECT_PART;
    if (chart_item && object != nullptr && object->type == OBJECT_CHART &&
        !(object->flags & OBJECT_LOCKED)) {
      chart_interaction_hooks.set_manual_layout(byte);
      return 1;
    }
  }
  return 1;
}

int set_flag(uint16_t bits, bool on, bool with_locked) {
  // Invalidated before the flags change as well as after, so that an object about to be hidden is
  // still covered by the repaint.
  objsel_invalidate_in_windows(0);
  each_selected(true, with_locked, [&](DrawObject *o) { object_set_flags(o, bits, on); });
  shapes_changed();
  return 0;
}

int order_objects(uint8_t to_front) {
  if (to_front)
    objects_bring_to_front();
  else
    objects_send_to_back();
  return 1;
}

int group_objects(uint8_t group) {
  // Only grouping can report failure; ungrouping has no result and counts as done.
  if (group) return objects_group();
  objects_ungroup();
  return 1;
}

}  // namespace

int exec_object_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  const uint8_t sub = arg_raw_byte(&cursor);
  WorksheetDocument *document = sheet_current_view_document();
  // Every sub-command needs a document except the arrow size inside an output context, which
  // touches no object there.
  if (document == nullptr && !(sub == OBJCMD_ARROW_SIZE && gfx_context_depth != 0)) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  // Marked before the sub-command runs, so the document counts as changed even when the
  // sub-command then fails or finds nothing selected. Statements run inside an output context do
  // not mark it.
  if (document != nullptr && gfx_context_depth == 0) doc_mark_changed(document, -1, true);
  switch (sub) {
    case OBJCMD_CREATE:
      return object_create_command(cursor);
    case OBJCMD_SET_ID:
      return set_ids(cursor);
    case OBJCMD_RENAME:
      return rename_objects(cursor);
    case OBJCMD_PLACE: {
      // Read in a statement of its own: as an argument of the call below it could be evaluated
      // before or after cursor is passed, and the place command might start one byte early.
      const uint8_t keep_size = arg_raw_byte(&cursor);
      return objects_place(cursor, keep_size);
    }
    case OBJCMD_ARC_ANGLES:
      return set_arc_angles(cursor);
    case OBJCMD_TEXTBOX_OPTION:
      return set_textbox_option(arg_raw_byte(&cursor) != 0);
    case OBJCMD_CHART_BYTE:
      return chart_byte(arg_raw_byte(&cursor));
    case OBJCMD_POLYGON_SHAPE:
      return shape_polygons(arg_raw_byte(&cursor));
    case OBJCMD_ARROWHEADS:
      return set_arrowheads(arg_raw_byte(&cursor));
    case OBJCMD_ARROW_SIZE:
      return set_arrow_size(cursor);
    case OBJCMD_ORDER:
      return order_objects(arg_raw_byte(&cursor));
    case OBJCMD_GROUPING:
      return group_objects(arg_raw_byte(&cursor));
    case OBJCMD_LOCK:
      // Locked objects are included here, as unlocking could not reach them otherwise.
      return set_flag(OBJECT_LOCKED, arg_raw_byte(&cursor) != 0, true);
    case OBJCMD_SHOW:
      // The byte says show while the flag says hidden, so 0 sets the flag and any other value
      // clears it. Locked objects keep their state.
      return set_flag(OBJECT_HIDDEN, arg_raw_byte(&cursor) == 0, false);
    default:
      return 0;
  }
}

// Has to run before the dispatcher meets an object statement, as this is what connects the two.
void object_command_install() { exec_install_object_command(exec_object_command); }
