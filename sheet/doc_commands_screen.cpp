// The screen statement: screen updating on and off, immediate repaints of
// windows, a range or the front sheet, the selection's painting and the
// drawing of objects.
#include <cmath>
#include <vector>

#include "foundation/errors.h"
#include "sheet/arg_readers.h"
#include "sheet/cell_storage.h"
#include "sheet/control_record.h"
#include "sheet/current_window.h"
#include "sheet/doc_commands.h"
#include "sheet/doc_commands_impl.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/drawing_flag.h"
#include "sheet/object_window_hooks.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"

namespace {

// The block's first byte is compared with these values, so they must match what the statement's
// blocks contain.
enum {
  SUB_KEEP = 0,
  SUB_ALL_WINDOWS = 1,
  SUB_FRONT_WINDOW = 2,
  SUB_RANGE = 3,
  SUB_FRONT_SHEET = 4,
  SUB_SELECTION = 5,
  SUB_OBJECT_DRAWING = 6,
  SUB_REDRAW_OBJECTS = 7,
};

constexpr uint16_t NO_CHANGE_FLAGS = 0;

void invalidate_all_windows() { user_hooks.repaint_all_now(); }

void invalidate_front_window() { user_hooks.repaint_active_now(); }

int repaint_range(const SheetArgReaders *readers, const uint8_t **cursor) {
  SheetBounds range;
  if (!readers->as_current_sheet_range(cursor, &range) || current_document == nullptr) return 0;
  sheet_invalidate_range(current_document, -1, range.first_row, range.last_row, range.first_column,
                         range.last_column, NO_CHANGE_FLAGS, PAINT_ALL_OPTION);
  update_sheet_windows(0);
  return 1;
}

int paint_front_sheet() {
  SheetView *view = sheet_front_view();
  if (view == nullptr) return 0;
  // Rows and columns start at -1 so that the headings are repainted along with the cells.
  sheet_invalidate_range(view->document, -1, -1, SHEET_LAST_ROW, -1, SHEET_LAST_COLUMN,
                         NO_CHANGE_FLAGS, PAINT_ALL_OPTION);
  repaint_hooks.update_window(view, 1);
  return 1;
}

// Sets or clears PAINT_DEFER in paint_extra_flags. While the front view has sel.saved set, the
// flag is left alone and the call still returns 1.
int suspend_selection(const SheetArgReaders *readers, const uint8_t **cursor) {
  const uint8_t on = readers->raw_byte(cursor);
  SheetView *view = sheet_front_view();
  if (view != nullptr && view->sel.saved != 0) return 1;
  if (on != 0)
    paint_extra_flags |= PAINT_DEFER;
  else
    paint_extra_flags = static_cast<uint16_t>(paint_extra_flags & ~PAINT_DEFER);
  return 1;
}

// A nonzero value only lifts the flag from 0 to 1; a flag that is already nonzero keeps its value,
// so a 2 stays 2.
void set_object_drawing(uint8_t value) {
  if (value == 0)
    object_drawing_flag = 0;
  else if (object_drawing_flag == 0)
    object_drawing_flag = 1;
}

// What the list names: numbers (rounded) and texts.
struct ObjectNames {
  std::vector<int32_t> numbers;
  // Each text keeps its length byte in front, as same_text expects.
  std::vector<std::vector<uint8_t>> texts;
};

bool same_text(const LenString *a, const std::vector<uint8_t> &b) {
  return a != nullptr && a[0] == b[0] && pstr_compare(a, b.data()) == 0;
}

// Numbers are matched against the id of an object of any type, texts only against the label or
// title of a control host with data, so the cast below is reached for that type alone.
bool object_named(const DrawObject *object, const ObjectNames &names) {
  for (int32_t n : names.numbers)
    if (object->id == n) return true;
  if (object->type != OBJECT_CONTROL_HOST || object->data == nullptr) return false;
  const auto *control = static_cast<const ControlRecord *>(object->data);
  for (const auto &text : names.texts)
    if (same_text(control->label, text) || same_text(control->title, text)) return true;
  return false;
}

int note_object_name(void *context, const ValueRecord &value, const LenString *text) {
  auto *names = static_cast<ObjectNames *>(context);
  // Halves round away from zero, so 2.5 names object 3.
  if (value.tag == VAL_NUMBER)
    names->numbers.push_back(static_cast<int32_t>(std::lround(value.number)));
  else
    names->texts.emplace_back(text, text + text[0] + 1);
  return 1;
}

int read_object_names(const SheetArgReaders *readers, const uint8_t **cursor, ObjectNames *names) {
  return readers->each_value(cursor, note_object_name, names);
}

// Redraws the named objects of the front worksheet window at once, with
// the selection handles hidden meanwhile.
int redraw_objects(const SheetArgReaders *readers, const uint8_t **cursor) {
  ObjectNames names;
  if (!read_object_names(readers, cursor, &names)) return 0;
  SheetView *view = sheet_front_view();
  WorksheetDocument *document = view != nullptr ? view->document : nullptr;
  if (document == nullptr) return 0;
  bool handles_hidden = false;
  // The flag stays doubled during the loop and is halved afterwards: 1 becomes 2, then 1 again. A
  // return added in between would leave it doubled.
  object_drawing_flag = static_cast<int16_t>(object_drawing_flag * 2);
  for (DrawObject *object = document->objects; object != nullptr; object = object->next) {
    if (!object_named(object, names)) continue;
    // The handles are switched at the first match only, and the same call after the loop pairs
    // with it; without a match neither runs.
    if (!handles_hidden) object_window_hooks.draw_handles(0, 0);
    handles_hidden = true;
    sheet_invalidate_range(document, -1, object->first_row, object->last_row, object->first_column,
                           object->last_column, NO_CHANGE_FLAGS, PAINT_ALL_OPTION);
    repaint_hooks.update_window(view, 1);
  }
  if (handles_hidden) object_window_hooks.draw_handles(0, 0);
  // The floor of 1 means that a flag of 0 comes out as 1.
  object_drawing_flag = static_cast<int16_t>(std::max(object_drawing_flag / 2, 1));
  return 1;
}

}  // namespace

// Runs one subcommand with both screen_updating entries set to 1, then writes the kept pair back.
// If updating was off, a window update is forced first, and the entries return to 0 unless the
// subcommand changed the kept pair.
int screen_update_command_with(const uint8_t *block, int front_kind,
                               const SheetArgReaders *readers) {
  int16_t kept[2] = {screen_updating[0], screen_updating[1]};
  screen_updating[0] = screen_updating[1] = 1;
  if (kept[0] == 0) force_update_sheet_windows();
  const uint8_t *cursor = block;
  const bool worksheet = front_kind == WINDOW_KIND_WORKSHEET;
  int status = 1;
  switch (readers->raw_byte(&cursor)) {
    case SUB_KEEP:
      // Only the kept pair changes here; the live entries stay 1 until the common exit copies it
      // back.
      kept[0] = kept[1] = readers->raw_byte(&cursor) != 0 ? 1 : 0;
      break;
    case SUB_ALL_WINDOWS:
      invalidate_all_windows();
      break;
    case SUB_FRONT_WINDOW:
      invalidate_front_window();
      break;
    case SUB_RANGE:
      // For another window kind the short circuit gives status 0 and leaves the range argument
      // unread.
      status = worksheet && repaint_range(readers, &cursor);
      break;
    case SUB_FRONT_SHEET:
      status = worksheet && paint_front_sheet();
      break;
    case SUB_SELECTION:
      status = suspend_selection(readers, &cursor);
      // Updating is on after this subcommand, whatever it was before.
      kept[0] = kept[1] = 1;
      break;
    case SUB_OBJECT_DRAWING:
      set_object_drawing(readers->raw_byte(&cursor));
      break;
    case SUB_REDRAW_OBJECTS:
      status = worksheet && redraw_objects(readers, &cursor);
      break;
    default:
      status = 0;
      break;
  }
  screen_updating[0] = kept[0];
  screen_updating[1] = kept[1];
  return status;
}
