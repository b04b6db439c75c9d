// Properties of the page setup in force (page-239 ids 3 to 25): the
// window whose setups count, the setup in force among them, and the
// printer lists.
#include "data/messages.h"
#include "formula/fn_system.h"
#include "formula/recalc.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "print/printer_list.h"
#include "sheet/sheets.h"
#include "sheetwin/page_functions.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

enum : int {
  PROP_HEADER = 3,
  PROP_FOOTER = 4,
  PROP_OPTION_5 = 5,
  PROP_OPTION_6 = 6,
  PROP_PAPER = 7,
  PROP_RESOLUTIONS = 8,
  PROP_RESOLUTION = 9,
  PROP_COUNT = 10,
  PROP_PRINTER = 11,
  PROP_PRINTERS = 12,
  PROP_MARGIN_1 = 13,  // to 16
  PROP_MARGIN_4 = 16,
  PROP_NAMED_COUNT = 17,
  PROP_NAMED_LIST = 18,
  PROP_NAME = 19,
  PROP_WHOLE_DOCUMENT = 20,
  PROP_CENTRING = 21,
  PROP_PAPERS = 22,
  PROP_NOT_PRINTED = 23,
  PROP_HEADER_ALIGNMENT = 24,
  PROP_FOOTER_ALIGNMENT = 25,
};

// Margin selectors 0 to 3 and the setup's margin slots.
constexpr int kMarginSlot[4] = {0, 1, 3, 2};

// The setups of the window whose page setup counts.
struct SetupsInForce {
  WorksheetDocument *document;  // null for a script window
  PageSetup *head;
  int count;
  PageSetup *setup;  // in force
  int whole_document;
};

bool has_setups(const WindowRecord *w) {
  return w != nullptr && (w->kind == WINDOW_KIND_WORKSHEET || w->kind == WINDOW_KIND_SCRIPT_EDITOR);
}

// The window the running event addresses; else the front worksheet window
// while a recalculation runs; else the first main window that has setups.
WindowRecord *setup_window() {
  WindowRecord *w = find_window(WIN_SELECT_EVENT_TARGET);
  if (has_setups(w)) return w;
  if (recalc_state.busy) return first_window_of_kind(WINDOW_KIND_WORKSHEET);
  for (w = win_list_head(WINDOW_TYPE_MAIN); w != nullptr; w = next_window(w)) {
    if (has_setups(w)) return w;
  }
  return nullptr;
}

bool named(const PageSetup *setup) {
  const LenString *def = msg_lookup(MSG_DEFAULT_SETUP);
  return !page_setup_is_per_sheet(setup->name) ||
         (setup->name != nullptr && setup->name[0] == def[0]);
}

bool find_setups(SetupsInForce *s) {
  WindowRecord *w = setup_window();
  PageSetupList list;
  if (w == nullptr || !page_setup_list(w, &list) || *list.head == nullptr) return false;
  s->head = *list.head;
  s->count = *list.count;
  s->setup = s->head;
  s->document = w->kind == WINDOW_KIND_WORKSHEET ? sheetwin_document(w) : nullptr;
  s->whole_document = 0;
  WorksheetDocument *d = s->document;
  if (d == nullptr) return true;
  s->whole_document = d->one_page_setup;
  // The current sheet's own setup is in force while another sheet than
  // the document's is current.
  const int sheet = d == current_document ? current_sheet : d->current_sheet;
  const LenString *own =
      sheet >= 0 && sheet < d->sheet_index_count ? d->sheet_index[sheet].setup_name : nullptr;
  PageSetup *found = own != nullptr ? page_setup_find(s->head, s->count, own) : nullptr;
  if (found != nullptr && sheet != d->current_sheet) s->setup = found;
  return true;
}

int named_count(const SetupsInForce &s) {
  int n = 0;
  const PageSetup *p = s.head;
  for (int i = 0; p != nullptr && i < s.count; i++, p = p->next) n += named(p);
  return n;
}

void named_list(ValueRecord *v, const SetupsInForce &s) {
  if (!sysfn_make_array(v, named_count(s), 0)) return;
  const PageSetup *p = s.head;
  for (int i = 0, row = 0; p != nullptr && i < s.count; i++, p = p->next) {
    if (named(p) && !sysfn_array_text(v, row++, 0, p->name)) return;
  }
}

// 3, 4: the cells of a worksheet setup's header or footer, on the
// current sheet; the empty text when it has none.
void band_contents(ValueRecord *v, const PageSetup *setup, int id) {
  if (setup->layout == nullptr) return sysfn_set_text(v, nullptr);
  const PageBand &band = id == PROP_HEADER ? setup->layout->header : setup->layout->footer;
  if (band.source[0] == BOUNDS_UNSET) return sysfn_set_text(v, nullptr);
  StoredItemValue item{};
  item.kind = STORED_ITEM_RANGE;
  item.range = {band.source[0], band.source[1], band.source[2], band.source[3]};
  vm_release_value(v);
  val_from_item_value(v, &item);
}

// 21: the centring code 1 to 9 from the placement's bits.
int centring(uint8_t placement) {
  const auto part = [](int bits) { return bits == 2 ? 1 : bits == 4 ? 2 : 0; };
  return 3 * part((placement >> 4) & 7) + part(placement & 7) + 1;
}

int alignment(const PageSetup *setup, int id) {
  if (setup->layout == nullptr) return 0;
  const int stored = id == PROP_HEADER_ALIGNMENT ? setup->layout->header.alignment
                                                 : setup->layout->footer.alignment;
  return stored == 0 ? 1 : stored == 4 ? 2 : stored == 1 ? 3 : 0;
}

// 8, 12, 22: a list of the printer description; error 89 (22: the empty
// text) when it cannot be built or there is none.
void printer_list(ValueRecord *v, int id) {
  int count = 0;
  if (id == PROP_PAPERS) {
    const LenString **papers = nullptr;
    if (!printer_paper_names(&count, &papers) || count <= 0) {
      mem_free_and_null(&papers);
      return sysfn_set_text(v, nullptr);
    }
    bool stored = sysfn_make_array(v, count, 0) != 0;
    for (int i = 0; stored && i < count; i++) stored = sysfn_array_text(v, i, 0, papers[i]) != 0;
    mem_free_and_null(&papers);
    return;
  }
  LenString **names = nullptr;
  const int made = id == PROP_PRINTERS ? printer_names(&count, &names)
                                       : printer_resolution_names(&count, &names);
  if (!made || count <= 0) {
    for (int i = 0; names != nullptr && i < count; i++) mem_free_and_null(&names[i]);
    mem_free_and_null(&names);
    return sysfn_set_error(v, SYSERR_NO_INFORMATION);
  }
  sysfn_set_text_list(v, names, count);
}

void setup_property(ValueRecord *v, const SetupsInForce &s, int id) {
  const PageSetup *setup = s.setup;
  switch (id) {
    case PROP_HEADER:
    case PROP_FOOTER:
      return band_contents(v, setup, id);
    case PROP_OPTION_5:
      return sysfn_set_number(v, setup->layout_option);
    case PROP_OPTION_6:
      return sysfn_set_number(v, setup->print_flag_b);
    case PROP_PAPER:
      return sysfn_set_text(v, page_setup_paper_name(setup));
    case PROP_RESOLUTION:
      return sysfn_set_text(v, setup->resolution_name);
    case PROP_COUNT:
      return sysfn_set_number(v, setup->copies < 1 ? 1 : setup->copies);
    case PROP_PRINTER:
      return sysfn_set_text(v, setup->printer_name);
    case PROP_NAMED_COUNT:
      return sysfn_set_number(v, named_count(s));
    case PROP_NAMED_LIST:
      return named_list(v, s);
    case PROP_NAME:
      return sysfn_set_text(
          v, page_setup_is_per_sheet(setup->name) ? msg_lookup(MSG_DEFAULT_SETUP) : setup->name);
    case PROP_WHOLE_DOCUMENT:
      return sysfn_set_number(v, s.whole_document != 0);
    case PROP_CENTRING:
      return sysfn_set_number(v, centring(setup->placement));
    case PROP_NOT_PRINTED:
      return sysfn_set_number(v, 1 - setup->print_flag_a);
    case PROP_HEADER_ALIGNMENT:
    case PROP_FOOTER_ALIGNMENT:
      return sysfn_set_number(v, alignment(setup, id));
    default:  // the margins, twips
      return sysfn_set_number(v, setup->margins[kMarginSlot[id - PROP_MARGIN_1]]);
  }
}

}  // namespace

void vm_window_property(ValueRecord *slot, int id) {
  if (id == PROP_PRINTERS) return printer_list(slot, id);
  SetupsInForce s;
  if (!find_setups(&s)) return sysfn_set_error(slot, SYSERR_NO_DOCUMENT);
  if (id == PROP_RESOLUTIONS || id == PROP_PAPERS) return printer_list(slot, id);
  setup_property(slot, s, id);
}
