// PAGE SETUP (command 51): the named setups of the target window and the
// settings of its current setup.
#include <utility>

#include "charts/chart_dataref.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "print/print_config.h"
#include "print/print_preview.h"
#include "print/printer_list.h"
#include "script/args.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/print_hooks.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/window_helpers.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/repaint.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// These are the values of the statement's first byte, so renumbering them would change what stored
// statements do.
enum {
  OP_NAMED = 0,
  OP_PRINT_RANGE = 1,
  OP_PLACEMENT = 2,
  OP_HEADER_FOOTER = 3,
  OP_MARGIN = 4,
  OP_LAYOUT_OPTION = 5,
  OP_FLAG_B = 6,
  OP_RESOLUTION = 7,
  OP_PAPER = 8,
  OP_COPIES = 9,
  OP_PRINTER = 10,
  OP_FLAG_A = 11,
  OP_DIALOG = 12,
};

// NAMED_CHOOSE and NAMED_CHOOSE_UNNAMED differ only in the named-setup flag, left at 1 by the
// first and at 0 by the second.
enum { NAMED_CREATE = 0, NAMED_CHOOSE = 1, NAMED_CHOOSE_UNNAMED = 2, NAMED_REMOVE = 3 };

// Placements 1 to 9: the printout's place on the page, row by column.
constexpr uint8_t PLACEMENTS[9] = {0x11, 0x12, 0x14, 0x21, 0x22, 0x24, 0x41, 0x42, 0x44};
constexpr uint8_t PLACEMENT_DEFAULT = 0x11;

// The margin selector's order (top, left, right, bottom) in the setup's
// (top, left, bottom, right).
constexpr int MARGIN_SLOT[4] = {0, 1, 3, 2};

// A change of the page layout repaints the whole sheet.
constexpr uint16_t LAYOUT_CHANGE_OPTIONS = 7;

// The list holds pointers into the window's owner, so *list.head is the current setup even after a
// switch has changed it.
struct Target {
  WindowRecord *window;
  PageSetupList list;
  bool worksheet;
};

bool is_setup_window(const WindowRecord *w) {
  return w->kind == WINDOW_KIND_WORKSHEET || w->kind == WINDOW_KIND_SCRIPT_EDITOR;
}

// While the print preview runs, the window whose pages it shows (its
// setup buttons change that one); else the front window when it keeps
// setups, else the first worksheet window.
bool find_target(Target *t) {
  WindowRecord *window = print_preview_source();
  if (window == nullptr || !is_setup_window(window)) window = find_window(WIN_SELECT_ACTIVE);
  if (window == nullptr || !is_setup_window(window)) {
    window = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  }
  // A target has at least one setup; the operations below read the head without testing it for
  // null.
  if (window == nullptr || !page_setup_list(window, &t->list) || *t->list.head == nullptr) {
    return false;
  }
  t->window = window;
  t->worksheet = window->kind == WINDOW_KIND_WORKSHEET;
  return true;
}

void redraw_preview() {
  if (print_preview_in_loop) print_preview_redraw();
}

// The page layout changed: the sheet repaints whole and every window of
// the document is laid out again.
void layout_changed(const Target &t) {
  if (!t.worksheet) return;
  WorksheetDocument *d = t.window->document;
  sheet_invalidate_range(d, -1, -1, SHEET_LAST_ROW, -1, SHEET_LAST_COLUMN, CHANGE_PAGE_SETUP,
                         LAYOUT_CHANGE_OPTIONS);
  // The change flag goes only to the sheet shown now, whose layout the document holds.
  SheetRecord *sheet = sheet_record_of(d, d->current_sheet);
  if (sheet != nullptr) sheet->change_flags |= CHANGE_CELLS;
  // Several windows can show the same document, so all worksheet windows are gone through and not
  // just the target.
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (w->document == d) sheetwin_relayout_and_redraw(w);
  }
}

// The name to choose: a sheet with its own default setup stands for the
// default name.
void choice_name(const Target &t, const LenString *name, LenString *out) {
  // Copied first, so that out holds a usable name on every way out.
  pstr_copy_n(out, name, PSTR_MAX_LEN);
  if (!t.worksheet || pstr_compare_nocase(name, msg_lookup(MSG_DEFAULT_SETUP)) != 0) return;
  const WorksheetDocument *d = t.window->document;
  const int id = d->current_sheet;
  // The id is checked against the index before it is used to read it.
  if (d->sheet_index != nullptr && id >= 0 && id < d->sheet_index_count &&
      d->sheet_index[id].own_setup) {
    sheet_own_setup_name(out, id);
  }
}

int create_named(const Target &t, const LenString *name) {
  // Names reserved for the setups of single sheets are refused, and so is a name already in the
  // list. Both leave the named-setup flag as it was.
  if (page_setup_is_per_sheet(name) ||
      page_setup_find(*t.list.head, *t.list.count, name) != nullptr) {
    return 0;
  }
  *t.list.named_setup = 0;
  const int kind = t.worksheet ? PAGE_SETUP_WORKSHEET : PAGE_SETUP_SCRIPT;
  PageSetup *setup = page_setup_create(kind, name);
  if (setup == nullptr) return 0;
  // The add below puts the new setup at the head, so the layout has to reach the old one before
  // that.
  page_setup_store_document(t.window);
  page_setup_add(t.window, setup);
  *t.list.modified = 1;
  redraw_preview();
  *t.list.named_setup = 1;
  layout_changed(t);
  return 1;
}

int choose_named(const Target &t, const LenString *name, bool mark_named) {
  // Script editors have setups too, but choosing among them by name is refused with an error.
  if (!t.worksheet) {
    report_error(ERR_NOT_IN_WORKSHEET);
    return 0;
  }
  *t.list.named_setup = 0;
  LenString wanted[PSTR_MAX_LEN + 2];
  // The replacement of the default name happens before the search, so asking for the default on a
  // sheet with its own setup finds that setup.
  choice_name(t, name, wanted);
  PageSetup *setup = page_setup_find(*t.list.head, *t.list.count, wanted);
  if (setup == nullptr) return 0;
  // When the setup is current already, nothing is marked as modified or drawn again, but the
  // choice still counts as done and the flag below is still set.
  if (page_setup_select(t.window, t.list.config, setup)) {
    *t.list.modified = 1;
    redraw_preview();
    layout_changed(t);
  }
  if (mark_named) *t.list.named_setup = 1;
  return 1;
}

int remove_named(const Target &t, const uint8_t **cursor) {
  PageSetup *setup = *t.list.head;
  // A byte of 0 means the current setup and no name follows; any other value is followed by the
  // name.
  if (arg_raw_byte(cursor) != 0) {
    LenString name[PSTR_MAX_LEN + 2];
    if (!arg_as_string(cursor, name)) return 0;
    setup = page_setup_find(*t.list.head, *t.list.count, name);
  }
  *t.list.named_setup = 0;
  // A setup that belongs to a single sheet cannot be removed by this operation.
  if (setup == nullptr || page_setup_is_per_sheet(setup->name)) return 0;
  // The current setup gives way to the next one before it goes. With A, B, C the select makes the
  // list B, A, C, and the removal of A then has nothing to apply. A setup that is the only one
  // stays, with result 0.
  if (setup == *t.list.head) {
    if (setup->next == nullptr || !page_setup_select(t.window, t.list.config, setup->next))
      return 0;
    layout_changed(t);
  }
  if (!page_setup_remove(t.window, setup)) return 0;
  // Only after the unlinking, which still reads and writes the setup.
  page_setup_free(setup);
  *t.list.modified = 1;
  return 1;
}

int named_setups(const Target &t, const uint8_t **cursor) {
  const int what = arg_raw_byte(cursor);
  // Handled before the name is read, because a removal has another byte in front of its name.
  if (what == NAMED_REMOVE) return remove_named(t, cursor);
  LenString name[PSTR_MAX_LEN + 2];
  if (what > NAMED_REMOVE || !arg_as_string(cursor, name)) return 0;
  if (what == NAMED_CREATE) return create_named(t, name);
  return choose_named(t, name, what == NAMED_CHOOSE);
}

int set_print_range(PageSetup *setup, const uint8_t **cursor) {
  SheetBounds range;
  if (!arg_as_current_sheet_range(cursor, &range)) return 0;
  // The corners may come in any order: rows 7 to 3 are stored as 3 to 7.
  if (range.first_row > range.last_row) std::swap(range.first_row, range.last_row);
  if (range.first_column > range.last_column) std::swap(range.first_column, range.last_column);
  setup->layout->print_range = range;
  return 1;
}

int set_band_source(PageSetup *setup, const uint8_t **cursor) {
  const int which = arg_raw_byte(cursor);
  DataRef ref{};
  // The selector is tested first, so a wrong one leaves the reference unread and nothing to clear.
  if (which > 1 || !chart_dataref_from_arg(cursor, &ref)) return 0;
  PageBand &band = which == 0 ? setup->layout->header : setup->layout->footer;
  const bool cells = ref.kind == DATAREF_CELLS && ref.first_row >= 0;
  // The order is first row, last row, first column, last column. Anything but a cell reference
  // stores BOUNDS_UNSET in the first place, which marks the band as having no source.
  band.source[0] = cells ? ref.first_row : BOUNDS_UNSET;
  band.source[1] = cells ? ref.last_row : 0;
  band.source[2] = cells ? ref.first_col : 0;
  band.source[3] = cells ? ref.last_col : 0;
  // Comes after the four values are copied, as it clears what they are read from.
  chart_dataref_clear(&ref);
  return 1;
}

int set_margin(PageSetup *setup, const uint8_t **cursor) {
  int16_t value = 0;
  if (!arg_as_int16(cursor, &value)) return 0;
  // The value stands before its selector in the statement, so the two reads cannot change places.
  const int which = arg_raw_byte(cursor);
  if (which > 3) return 0;
  // Selector 2, the right margin, goes to slot 3, and selector 3, the bottom one, to slot 2.
  setup->margins[MARGIN_SLOT[which]] = value;
  return 1;
}

int set_text_choice(PageSetup *setup, const uint8_t **cursor,
                    int (*select)(PageSetup *, const LenString *)) {
  LenString text[PSTR_MAX_LEN + 2];
  // Shared by resolution and paper: the text must be readable and then accepted by the given
  // function, else the result is 0.
  return arg_as_string(cursor, text) && select(setup, text);
}

int set_printer(PageSetup *setup, const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  if (!page_setup_select_printer(setup, name)) {
    report_error(ERR_PRINTER_NOT_LISTED);
    return 0;
  }
  // changes_layout does not include the printer, so a running preview is brought up to date here.
  redraw_preview();
  return 1;
}

// One setting of the current setup; 0 when its argument cannot be read.
int change_setting(const Target &t, int op, const uint8_t **cursor) {
  PageSetup *setup = *t.list.head;
  int16_t value = 0;
  switch (op) {
    case OP_PRINT_RANGE:
    case OP_HEADER_FOOTER:
      // These two settings live in the layout part of a setup, which the functions called below
      // use without testing it.
      if (!t.worksheet || setup->layout == nullptr) {
        report_error(ERR_NOT_IN_WORKSHEET);
        return 0;
      }
      return op == OP_PRINT_RANGE ? set_print_range(setup, cursor) : set_band_source(setup, cursor);
    case OP_PLACEMENT:
      if (!arg_as_int16(cursor, &value)) return 0;
      // Placement 6 takes entry 5, 0x24: second row, third column. Values outside 1 to 9 are not
      // refused but give the default.
      setup->placement = value >= 1 && value <= 9 ? PLACEMENTS[value - 1] : PLACEMENT_DEFAULT;
      return 1;
    case OP_MARGIN:
      return set_margin(setup, cursor);
    case OP_LAYOUT_OPTION:
      // A byte, given as a number.
      if (!arg_as_int16(cursor, &value) || value < 0 || value > UINT8_MAX) return 0;
      setup->layout_option = value;
      return 1;
    case OP_FLAG_B:
      setup->print_flag_b = arg_raw_byte(cursor);
      return 1;
    case OP_RESOLUTION:
      return set_text_choice(setup, cursor, page_setup_select_resolution);
    case OP_PAPER:
      return set_text_choice(setup, cursor, page_setup_select_paper);
    case OP_COPIES:
      if (!arg_as_int16(cursor, &value)) return 0;
      // Zero and negative counts become one copy.
      setup->copies = value < 1 ? 1 : value;
      return 1;
    case OP_PRINTER:
      return set_printer(setup, cursor);
    case OP_FLAG_A:
      setup->print_flag_a = arg_raw_byte(cursor);
      return 1;
    default:
      return 0;
  }
}

// The operations after which the sheet is repainted and its windows are laid out again; the
// remaining settings change only the setup and the print configuration.
bool changes_layout(int op) {
  return op == OP_HEADER_FOOTER || op == OP_MARGIN || op == OP_LAYOUT_OPTION || op == OP_RESOLUTION;
}

}  // namespace

int page_setup_command(const uint8_t *arguments) {
  // Each read moves the cursor on, so the handlers must read their arguments in the order the
  // statement holds them.
  const uint8_t *cursor = arguments;
  const int op = arg_raw_byte(&cursor);
  Target t{};
  if (!find_target(&t)) {
    // Only the printer operation reports a missing target; the others just return 0.
    if (op == OP_PRINTER) report_error(ERR_NO_PAGE_SETUP_WINDOW);
    return 0;
  }
  // Leaves before the common steps below, since these operations store, apply and mark the list
  // themselves.
  if (op == OP_NAMED) return named_setups(t, &cursor);
  // The dialog runs the statements of what it changed; without the
  // interface there is no dialog to ask in.
  if (op == OP_DIALOG)
    return t.worksheet && print_hooks.page_setup_dialog != nullptr
               ? print_hooks.page_setup_dialog(t.window->document)
               : 0;
  // The setup takes the document's layout first, so that applying the
  // changed setup gives the document back only the change.
  page_setup_store_document(t.window);
  // A refused argument ends here, before the setup is applied or the list marked as modified.
  if (!change_setting(t, op, &cursor)) return 0;
  page_setup_apply(t.window, t.list.config);
  *t.list.modified = 1;
  if (changes_layout(op)) layout_changed(t);
  return 1;
}
