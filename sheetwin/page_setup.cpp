#include "sheetwin/page_setup.h"

#include <algorithm>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "print/print_config.h"
#include "script/script_window.h"
#include "sheet/cell_storage.h"
#include "sheet/sheets.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Page frames draw with a pen this wide (twips) unless set otherwise.
constexpr int32_t FRAME_PEN_TWIPS = 20;
constexpr int FRAME_PEN_WORD = 6;
constexpr uint16_t WORKSHEET_VIEW_FLAGS = 0x904;
constexpr uint8_t PLACEMENT_TOP_LEFT = 0x11;
constexpr uint8_t PLACEMENT_CENTRED = 0x22;
constexpr int TWIPS_PER_POINT = 20;
// Defaults of a header or footer band.
constexpr uint8_t BAND_KIND = 2;
constexpr uint8_t BAND_ALIGNMENT = 4;

void init_band(PageBand *band) {
  *band = PageBand{};
  band->source[0] = BOUNDS_UNSET;
  band->kind = BAND_KIND;
  band->alignment = BAND_ALIGNMENT;
}

// `count` manual breaks copied into `*out` (null for none). 0 when memory
// is short.
int dup_breaks(const ManualBreak *breaks, int count, ManualBreak **out) {
  *out = nullptr;
  if (count <= 0 || breaks == nullptr) return 1;
  return mem_dup_block(breaks, reinterpret_cast<void **>(out), count * sizeof(ManualBreak));
}

// A copy of `setup` with its own names, layout, breaks and printer
// record; null (error 21, nothing left allocated) when memory is short.
PageSetup *page_setup_dup(const PageSetup *setup) {
  auto *copy = static_cast<PageSetup *>(mem_alloc_zero(sizeof(PageSetup)));
  if (copy == nullptr) return nullptr;
  *copy = *setup;
  copy->name = copy->printer_name = copy->resolution_name = nullptr;
  copy->printer_record = nullptr;
  copy->layout = nullptr;
  copy->next = nullptr;
  bool ok =
      (setup->printer_name == nullptr || pstr_assign(&copy->printer_name, setup->printer_name)) &&
      (setup->resolution_name == nullptr ||
       pstr_assign(&copy->resolution_name, setup->resolution_name));
  if (ok && setup->printer_record != nullptr && setup->printer_size > 0) {
    ok = mem_dup_block(setup->printer_record, reinterpret_cast<void **>(&copy->printer_record),
                       setup->printer_size);
  }
  if (ok && setup->layout != nullptr) {
    copy->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
    ok = copy->layout != nullptr;
    if (ok) {
      *copy->layout = *setup->layout;
      ok = dup_breaks(setup->layout->manual_breaks, setup->layout->manual_break_count,
                      &copy->layout->manual_breaks);
    }
  }
  if (!ok) {
    page_setup_free(copy);
    return nullptr;
  }
  return copy;
}

PageSetup *current_setup(WindowRecord *window) {
  PageSetupList list;
  return page_setup_list(window, &list) ? *list.head : nullptr;
}

// The worksheet document of the window, for the layout exchange.
WorksheetDocument *layout_document(WindowRecord *window) {
  return window != nullptr && window->kind == WINDOW_KIND_WORKSHEET ? window->document : nullptr;
}

// The document's manual breaks become `breaks`: the current sheet's
// record, which shares them, is told of the new block.
void replace_document_breaks(WorksheetDocument *d, ManualBreak *breaks, int count) {
  mem_free_and_null(&d->manual_breaks);
  d->manual_breaks = breaks;
  d->manual_break_count = static_cast<int16_t>(breaks != nullptr ? count : 0);
  const int position = d->sheets != nullptr ? sheet_position(d, d->current_sheet) : -1;
  if (position >= 0 && position < d->sheet_count) doc_save_sheet_settings(d, position);
}

// The sheets borrow their setups' names: a sheet whose setup goes uses
// the default setup (a null name) rather than a freed text.
void forget_borrowed_names(WorksheetDocument *document) {
  for (int id = 0; document->sheet_index != nullptr && id < document->sheet_index_count; id++) {
    SheetIndexEntry &entry = document->sheet_index[id];
    for (const PageSetup *s = document->page_setups; s != nullptr; s = s->next) {
      if (entry.setup_name == s->name) entry.setup_name = nullptr;
    }
  }
}

}  // namespace

// Records

PageSetup *page_setup_alloc(int kind) {
  auto *setup = static_cast<PageSetup *>(mem_alloc_zero(sizeof(PageSetup)));
  if (setup == nullptr) return nullptr;
  setup->kind = static_cast<int16_t>(kind);
  if (kind == PAGE_SETUP_WORKSHEET) {
    setup->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
    if (setup->layout == nullptr) {
      page_setup_free(setup);
      return nullptr;
    }
  }
  return setup;
}

int page_setup_init(PageSetup *setup, const LenString *name) {
  if (name != nullptr && !pstr_assign(&setup->name, name)) return 0;
  setup->page_frame = FrameStyle{};
  setup->page_frame.words[FRAME_PEN_WORD] = FRAME_PEN_TWIPS;
  setup->print_flag_a = setup->print_flag_b = 1;
  setup->copies = 1;
  setup->layout_option = 0;
  setup->placement = PLACEMENT_TOP_LEFT;
  setup->spare_flag = 1;
  setup->view_flags = 0;
  setup->zoom = 100;
  if (setup->layout != nullptr) {
    PageLayout *layout = setup->layout;
    layout->print_range = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
    init_band(&layout->header);
    init_band(&layout->footer);
    layout->reference_style = REF_STYLE_A1;
    setup->view_flags = WORKSHEET_VIEW_FLAGS;
  }
  setup->next = nullptr;
  return page_setup_init_printer(setup);
}

PageSetup *page_setup_create(int kind, const LenString *name) {
  PageSetup *setup = page_setup_alloc(kind);
  if (setup != nullptr && !page_setup_init(setup, name)) {
    page_setup_free(setup);
    return nullptr;
  }
  return setup;
}

void page_setup_free(PageSetup *setup) {
  if (setup == nullptr) return;
  mem_free_and_null(&setup->name);
  mem_free_and_null(&setup->printer_name);
  mem_free_and_null(&setup->resolution_name);
  if (setup->layout != nullptr) mem_free_and_null(&setup->layout->manual_breaks);
  mem_free_and_null(&setup->layout);
  mem_free_and_null(&setup->printer_record);
  mem_free_and_null(&setup);
}

// Lists

int page_setup_list(WindowRecord *window, PageSetupList *out) {
  *out = PageSetupList{};
  if (ScriptWindow *editor = scriptwin_tail(window)) {
    // An editor keeps its setups with its settings, which its script stores.
    ScriptEditorSettings &s = editor->settings;
    *out = PageSetupList{&s.page_setups, &s.page_setup_count, &editor->named_setup,
                         &editor->setups_modified, s.printer};
    return 1;
  }
  WorksheetDocument *d = layout_document(window);
  if (d == nullptr) return 0;
  *out = PageSetupList{&d->page_setups, &d->page_setup_count, &d->named_setup, &d->modified,
                       &d->print_config};
  return 1;
}

PageSetup *page_setup_find(PageSetup *head, int count, const LenString *name) {
  PageSetup *setup = head;
  for (int i = 0; setup != nullptr && i < count; i++, setup = setup->next) {
    if (setup->name != nullptr && pstr_compare_nocase(setup->name, name) == 0) return setup;
  }
  return nullptr;
}

int page_setup_add(WindowRecord *window, PageSetup *setup) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  setup->next = *list.head;
  *list.head = setup;
  (*list.count)++;
  return page_setup_apply(window, list.config);
}

int page_setup_remove(WindowRecord *window, PageSetup *setup) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  for (PageSetup **link = list.head; *link != nullptr; link = &(*link)->next) {
    if (*link != setup) continue;
    const bool was_current = link == list.head;
    *link = setup->next;
    setup->next = nullptr;
    (*list.count)--;
    if (was_current && *list.head != nullptr) page_setup_apply(window, list.config);
    return 1;
  }
  return 0;
}

void page_setup_free_all(WindowRecord *window) {
  WorksheetDocument *d = layout_document(window);
  if (d != nullptr) page_setup_free_document(d);
}

void page_setup_free_document(WorksheetDocument *document) {
  forget_borrowed_names(document);
  while (document->page_setups != nullptr) {
    PageSetup *setup = document->page_setups;
    document->page_setups = setup->next;
    page_setup_free(setup);
  }
  document->page_setup_count = 0;
}

int page_setup_make_current(WindowRecord *window, PageSetup *setup) {
  if (current_setup(window) == setup) return 1;
  page_setup_store_document(window);
  return page_setup_remove(window, setup) && page_setup_add(window, setup);
}

int page_setup_select(WindowRecord *window, PrintConfig *config, PageSetup *setup) {
  const bool was_current = current_setup(window) == setup;
  const int ok = page_setup_make_current(window, setup) && page_setup_apply(window, config);
  return ok && !was_current;
}

int page_setup_choose(WindowRecord *window, PrintConfig *config, const LenString *name) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  const LenString *default_name = msg_lookup(MSG_DEFAULT_SETUP);
  PageSetup *setup = page_setup_find(*list.head, *list.count, name ? name : default_name);
  if (setup == nullptr) setup = page_setup_find(*list.head, *list.count, default_name);
  if (setup == nullptr) return 0;
  return page_setup_select(window, config, setup);
}

int page_setup_copy_as(WindowRecord *window, const PageSetup *setup, const LenString *name) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  if (page_setup_find(*list.head, *list.count, name) != nullptr) return 0;
  page_setup_store_document(window);
  PageSetup *copy = page_setup_dup(setup);
  if (copy == nullptr) return 0;
  if (!pstr_assign(&copy->name, name)) {
    page_setup_free(copy);
    return 0;
  }
  page_setup_add(window, copy);
  return 1;
}

int page_setup_delete_named(WorksheetDocument *document, const LenString *name) {
  int i = 0;
  for (PageSetup **link = &document->page_setups;
       *link != nullptr && i < document->page_setup_count; link = &(*link)->next, i++) {
    PageSetup *setup = *link;
    if (setup->name == nullptr || pstr_compare_nocase(setup->name, name) != 0) continue;
    *link = setup->next;
    page_setup_free(setup);
    document->page_setup_count--;
    return 1;
  }
  return 0;
}

void page_setup_clear_named(WindowRecord *window) {
  PageSetupList list;
  if (page_setup_list(window, &list)) *list.named_setup = 0;
}

// The document's layout and the print configuration

void page_setup_store_document(WindowRecord *window) {
  WorksheetDocument *d = layout_document(window);
  PageSetup *setup = d != nullptr ? d->page_setups : nullptr;
  if (setup == nullptr || setup->layout == nullptr) return;
  PageLayout *layout = setup->layout;
  ManualBreak *breaks = nullptr;
  // Short of memory the setup keeps its own breaks.
  if (dup_breaks(d->manual_breaks, d->manual_break_count, &breaks)) {
    mem_free_and_null(&layout->manual_breaks);
    layout->manual_breaks = breaks;
    layout->manual_break_count =
        static_cast<int16_t>(breaks != nullptr ? d->manual_break_count : 0);
  }
  layout->print_range = d->print_area;
  layout->header = d->header_band;
  layout->footer = d->footer_band;
  layout->reference_style = d->reference_style;
  setup->page_frame = d->print_options;
}

int page_setup_apply(WindowRecord *window, PrintConfig *config) {
  PageSetup *setup = current_setup(window);
  if (setup == nullptr) return 0;
  WorksheetDocument *d = layout_document(window);
  if (d != nullptr && setup->layout != nullptr) {
    const PageLayout *layout = setup->layout;
    ManualBreak *breaks = nullptr;
    if (!dup_breaks(layout->manual_breaks, layout->manual_break_count, &breaks)) return 0;
    replace_document_breaks(d, breaks, layout->manual_break_count);
    d->print_area = layout->print_range;
    d->header_band = layout->header;
    d->footer_band = layout->footer;
    d->reference_style = layout->reference_style;
    d->print_options = setup->page_frame;
  }
  return config == nullptr || print_config_from_page_setup(config, setup);
}

int print_config_from_page_setup(PrintConfig *config, PageSetup *setup) {
  print_config_take_page_setup(config, setup);
  for (int i = 0; i < 4; i++) config->margins[i] = (setup->margins[i] + 10) / TWIPS_PER_POINT;
  auto set = [config](uint16_t bit, bool on) {
    config->options = static_cast<uint16_t>(on ? config->options | bit : config->options & ~bit);
  };
  set(PRINT_OPTION_FLAG_A, setup->print_flag_a != 0);
  set(PRINT_OPTION_COLOR, setup->print_flag_b != 0);
  set(PRINT_OPTION_CENTRED, setup->placement == PLACEMENT_CENTRED);
  return 1;
}

int page_setup_from_print_config(const PrintConfig *config, PageSetup *setup) {
  if (config == nullptr || setup == nullptr) return 0;
  page_setup_take_printer(config, setup);
  for (int i = 0; i < 4; i++) setup->margins[i] = config->margins[i] * TWIPS_PER_POINT;
  setup->print_flag_a = (config->options & PRINT_OPTION_FLAG_A) != 0;
  setup->print_flag_b = (config->options & PRINT_OPTION_COLOR) != 0;
  return 1;
}

bool page_setup_is_per_sheet(const LenString *name) {
  const LenString *prefix = msg_lookup(MSG_DEFAULT_SETUP);
  return name != nullptr && name[0] >= prefix[0] &&
         pstr_compare_nocase_n(name, prefix, prefix[0]) == 0;
}

int page_setup_is_default(const PageSetup *setup) {
  if (setup == nullptr || setup->name == nullptr) return 0;
  if (pstr_compare_nocase(setup->name, msg_lookup(MSG_DEFAULT_SETUP)) == 0) return 1;
  LenString own[PSTR_MAX_LEN + 2];
  sheet_own_setup_name(own, current_sheet);
  return pstr_compare_nocase(setup->name, own) == 0;
}
