// The sheet command's sub-commands. Sheets are addressed by tab position;
// names are looked up among the window's document's sheets.
#include "sheetwin/sheet_command.h"

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "graphics/port.h"
#include "script/args.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Option bytes as they stand in the statement. The order of the names fixes their values:
// SELECT_GIVEN is 4 and INSERT_BEFORE is 3.
enum { SELECT_NEXT, SELECT_PREVIOUS, SELECT_FIRST, SELECT_LAST, SELECT_GIVEN };
enum { INSERT_AT_END, INSERT_AT_CURRENT, INSERT_AFTER, INSERT_BEFORE };
enum { MOVE_AFTER = 1, MOVE_BEFORE = 2, MOVE_TO_END = 4 };

// The command's window and the statement being read.
struct SheetCall {
  WindowRecord *window;
  WorksheetDocument *document;
  // Each read moves this on, so a sub-command must take its arguments in statement order; one left
  // unread would be taken for the next.
  const uint8_t *cursor;

  int count() const { return doc_sheet_count(document); }
  int current() const { return sheet_position(document, sheetwin_shown_sheet(window)); }
  uint8_t byte() { return *cursor++; }
  bool name(LenString *out) { return arg_as_string(&cursor, out) != 0; }
  // A sheet named by the next argument: its position, -1 when there is
  // none; false when the argument cannot be read.
  bool named_position(int *position) {
    LenString text[PSTR_MAX_LEN + 2];
    if (!name(text)) return false;
    *position = sheet_position_by_name(window, text);
    return true;
  }
};

int fail(int error) {
  report_error(error);
  return 0;
}

// The sheet a select names: a text is a name, anything else a number
// from 1.
int given_position(SheetCall &c) {
  ValueRecord value;
  LenString text[PSTR_MAX_LEN + 2] = {0};
  // An unreadable argument gives -1 just as an unknown name does, and select_sheet posts the same
  // error for both.
  if (!arg_as_value(&c.cursor, &value, text)) return -1;
  if (value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT) {
    // The lookup reads text, not value, so the value can be released before it.
    val_clear(&value);
    return sheet_position_by_name(c.window, text);
  }
  if (!val_fetch_int16s(&value, 1)) return -1;
  // val_fetch_int16s leaves the number in vm_int16_args. Sheet 3 becomes position 2; 0 becomes -1,
  // which select_sheet refuses.
  return vm_int16_args[0] - 1;
}

int select_sheet(SheetCall &c) {
  int position;
  switch (c.byte()) {
    case SELECT_NEXT:
      // Stops at the last sheet instead of wrapping round: with 3 sheets, position 2 stays 2.
      position = c.current() + 1 < c.count() ? c.current() + 1 : c.count() - 1;
      break;
    case SELECT_PREVIOUS:
      position = c.current() > 0 ? c.current() - 1 : 0;
      break;
    case SELECT_FIRST:
      position = 0;
      break;
    case SELECT_LAST:
      position = c.count() - 1;
      break;
    case SELECT_GIVEN:
      position = given_position(c);
      break;
    default:
      return 0;
  }
  // Catches a bad name or number from given_position, and also the -1 that SELECT_LAST gives when
  // the count is 0.
  if (position < 0 || position >= c.count()) return fail(ERR_NO_SUCH_SHEET);
  return sheetwin_select_sheet(c.window, position) ? 1 : fail(ERR_NO_SUCH_SHEET);
}

int delete_sheet(SheetCall &c) {
  int position;
  switch (c.byte()) {
    case 0:
      // Only an unreadable argument ends here. An unknown name leaves position at -1 and goes on
      // to sheet_delete, whose refusal is posted as ERR_SHEET_NOT_DELETED.
      if (!c.named_position(&position)) return fail(ERR_SHEET_ARGUMENT);
      break;
    case 1:
      position = c.current();
      break;
    default:
      return 0;
  }
  return sheet_delete(sheetwin_sheet_view(c.window), c.document, position)
             ? 1
             : fail(ERR_SHEET_NOT_DELETED);
}

int rename_sheet(SheetCall &c) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!c.name(text)) return fail(ERR_SHEET_ARGUMENT);
  // The statement names no sheet to rename: the shown one is taken. It is passed as a sheet id,
  // while sheet_delete and sheet_move get tab positions.
  return sheet_rename(c.document, sheetwin_shown_sheet(c.window), text, 0)
             ? 1
             : fail(ERR_SHEET_NAME_REFUSED);
}

int insert_sheet(SheetCall &c) {
  LenString text[PSTR_MAX_LEN + 2];
  // The new sheet's name comes first, then the option byte, then the neighbour's name for after
  // and before.
  if (!c.name(text)) return fail(ERR_SHEET_ARGUMENT);
  int position;
  const uint8_t option = c.byte();
  switch (option) {
    case INSERT_AT_END:
      // One past the last position: with 3 sheets the new one goes to 3.
      position = c.count();
      break;
    case INSERT_AT_CURRENT:
      position = c.current();
      break;
    case INSERT_AFTER:
    case INSERT_BEFORE:
      // Beside a sheet at position 2, before inserts at 2 and after at 3.
      if (!c.named_position(&position)) return fail(ERR_SHEET_ARGUMENT);
      // A sheet that does not exist stays -1, which the insertion refuses.
      if (option == INSERT_AFTER && position >= 0) position++;
      break;
    default:
      return 0;
  }
  return sheet_insert(c.document, position, text) ? 1 : fail(ERR_SHEET_ARGUMENT);
}

int show_sheet(SheetCall &c) {
  int position;
  // The order of the tests matters, as position is unset when the argument cannot be read.
  if (!c.named_position(&position) || position < 0) return fail(ERR_NO_SUCH_SHEET);
  // A nonzero byte asks for the quiet switch, which lasts until SHEET_END_SHOW or the next
  // temporary switch.
  if (c.byte() != 0) {
    sheetwin_switch_sheet_temp(c.window, position);
    return 1;
  }
  return sheetwin_select_sheet(c.window, position) ? 1 : fail(ERR_NO_SUCH_SHEET);
}

int move_sheet(SheetCall &c) {
  int from;
  // Here an unknown name is refused at once, together with an unreadable one.
  if (!c.named_position(&from) || from < 0) return fail(ERR_SHEET_NOT_MOVED);
  // Stays 0, the first position, when the option is none of the three.
  int to = 0;
  const uint8_t option = c.byte();
  if (option == MOVE_AFTER || option == MOVE_BEFORE) {
    if (!c.named_position(&to) || to < 0) return fail(ERR_SHEET_NOT_MOVED);
    // After the last sheet is the end.
    if (option == MOVE_AFTER) to++;
  } else if (option == MOVE_TO_END) {
    // The moved sheet is still counted, so with 3 sheets this is 3, the same target as after the
    // last one.
    to = c.count();
  }
  return sheet_move(c.document, from, to) ? 1 : fail(ERR_SHEET_NOT_MOVED);
}

int default_count(const uint8_t *cursor) {
  int32_t value = 0;
  if (!arg_as_integer(&cursor, &value) || !doc_set_default_sheet_count(value)) {
    return fail(ERR_BAD_ITEM_CODE);
  }
  return 1;
}

// The tabs of every window of the document that shows its tab bar.
int relayout_tabs(const WorksheetDocument *document) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    const ViewState *view = sheetwin_view(w);
    // The null test has to come before view_flags is read.
    if (win_document(w) != document || view == nullptr) continue;
    if ((view->view_flags & VIEW_TAB_BAR_HIDDEN) != 0) continue;
    // The first failed layout ends the walk and becomes the command's result.
    if (!sheetwin_layout_tabs(w)) return 0;
  }
  return 1;
}

int run_on_window(int sub, SheetCall &c) {
  switch (sub) {
    case SHEET_SELECT:
      return select_sheet(c);
    case SHEET_DELETE:
      return delete_sheet(c);
    case SHEET_RENAME:
      return rename_sheet(c);
    case SHEET_INSERT:
      return insert_sheet(c);
    case SHEET_SHOW:
      return show_sheet(c);
    case SHEET_MOVE:
      return move_sheet(c);
    case SHEET_REFUSED:
      report_error(ERR_SHEET_NOT_MOVED);
      return 1;
    case SHEET_END_SHOW:
      // The null window only ends the switch in force and starts no other; the -1 is not used.
      sheetwin_switch_sheet_temp(nullptr, -1);
      return 1;
    case SHEET_PURGE:
      doc_purge_deleted_sheet_names();
      return 1;
    default:
      return 0;
  }
}

bool changes_tabs(int sub) {
  return sub == SHEET_DELETE || sub == SHEET_RENAME || sub == SHEET_INSERT || sub == SHEET_MOVE;
}

}  // namespace

int sheet_command(const uint8_t *block) {
  const int sub = block[0];
  // This setting and the tab scroll below need no window, so they are handled before the lookup
  // and work with no worksheet open.
  if (sub == SHEET_DEFAULT_COUNT) return default_count(block + 1);
  if (sub == SHEET_TAB_SCROLL) {
    tab_scroll_instant = block[1];
    return 1;
  }
  SheetCall c{find_window(WINDOW_KIND_WORKSHEET), nullptr, block + 1};
  c.document = c.window != nullptr ? win_document(c.window) : nullptr;
  if (c.window == nullptr || c.document == nullptr) return fail(ERR_NO_DOCUMENT);
  device_set_port(c.window);
  WorksheetDocument *saved = current_document;
  // The sub-command runs with the window's document as the current one. No return may come between
  // here and the restore, or the caller's document would stay replaced.
  current_document = c.document;
  const int result = run_on_window(sub, c);
  current_document = saved;
  // Tabs are laid out anew only after a delete, rename, insert or move that succeeded.
  if (result == 0 || !changes_tabs(sub)) return result;
  return relayout_tabs(c.document);
}
