/*
 * Builds, copies, frees and applies page setups, and carries layout between three places: a
 * document's own fields, the setup at the head of its list, and a print configuration. The head of
 * the list is the current setup, so changes held in the document's fields must be stored into it
 * before another setup is put in front, and the new head is then applied back. Strings, layouts,
 * break arrays and printer records are duplicated on each transfer, so setup and document can each
 * free their own.
 */
#include "sheet/page_setup.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_storage.h"
#include "sheet/print_config.h"
#include "sheet/print_hooks.h"
#include "sheet/sheets.h"

namespace {

// Page frames draw with a pen this wide (twips) unless set otherwise.
constexpr int32_t FRAME_PEN_TWIPS = 20;
constexpr int FRAME_PEN_WORD = 6;
constexpr uint16_t WORKSHEET_VIEW_FLAGS = 0x904;
constexpr int TWIPS_PER_POINT = 20;
// Margins of a setup without a printer, twips: top, left, bottom, right.
constexpr int32_t DEFAULT_MARGINS[4] = {1440, 1080, 1440, 1080};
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
  // No breaks counts as success with a null block, so callers set the stored count from the
  // pointer they get back.
  if (count <= 0 || breaks == nullptr) return 1;
  return mem_dup_block(breaks, reinterpret_cast<void **>(out), count * sizeof(ManualBreak));
}

// A copy of `setup` with its own names, layout, breaks and printer
// record; null (error 21, nothing left allocated) when memory is short.
PageSetup *page_setup_dup(const PageSetup *setup) {
  auto *copy = static_cast<PageSetup *>(mem_alloc_zero(sizeof(PageSetup)));
  if (copy == nullptr) return nullptr;
  *copy = *setup;
  // The structure assignment also copied the source's pointers. They are cleared before anything
  // can fail, because page_setup_free on a half-built copy would otherwise free blocks that belong
  // to `setup`. The name stays null here; page_setup_copy_as assigns it.
  copy->name = copy->printer_name = copy->resolution_name = nullptr;
  copy->printer_record = nullptr;
  copy->layout = nullptr;
  copy->next = nullptr;
  bool ok =
      (setup->printer_name == nullptr || pstr_assign(&copy->printer_name, setup->printer_name)) &&
      (setup->resolution_name == nullptr ||
       pstr_assign(&copy->resolution_name, setup->resolution_name));
  // Each step runs only while `ok` holds, so the first shortage skips the rest and ends in the
  // single cleanup below.
  if (ok && setup->printer_record != nullptr && setup->printer_size > 0) {
    ok = mem_dup_block(setup->printer_record, reinterpret_cast<void **>(&copy->printer_record),
                       setup->printer_size);
  }
  if (ok && setup->layout != nullptr) {
    copy->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
    ok = copy->layout != nullptr;
    if (ok) {
      *copy->layout = *setup->layout;
      // The layout assignment has just copied the source's break pointer. dup_breaks nulls it
      // before allocating, so a failure here leaves nothing shared for the cleanup to free.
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

// The document's manual breaks become `breaks`: the current sheet's
// record, which shares them, is told of the new block.
void replace_document_breaks(WorksheetDocument *d, ManualBreak *breaks, int count) {
  // Takes ownership of `breaks` and frees the old block, so the caller must pass a block of its
  // own, not one a setup still holds.
  mem_free_and_null(&d->manual_breaks);
  d->manual_breaks = breaks;
  d->manual_break_count = static_cast<int16_t>(breaks != nullptr ? count : 0);
  // A document without sheets gives -1, which the range check below turns into no save.
  const int position = d->sheets != nullptr ? sheet_position(d, d->current_sheet) : -1;
  if (position >= 0 && position < d->sheet_count) doc_save_sheet_settings(d, position);
}

// The sheets borrow their setups' names: a sheet whose setup goes uses
// the default setup (a null name) rather than a freed text.
void forget_borrowed_names(WorksheetDocument *document) {
  for (int id = 0; document->sheet_index != nullptr && id < document->sheet_index_count; id++) {
    SheetIndexEntry &entry = document->sheet_index[id];
    for (const PageSetup *s = document->page_setups; s != nullptr; s = s->next) {
      // This compares pointers, not text, so it has to run while the setups and their names are
      // still allocated.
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
  // Only worksheet setups get a layout. The other functions test `layout` for null, rather than
  // looking at the kind, to decide whether there is layout to handle.
  if (kind == PAGE_SETUP_WORKSHEET) {
    setup->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
    if (setup->layout == nullptr) {
      page_setup_free(setup);
      return nullptr;
    }
  }
  return setup;
}

// Run this before the setup is linked into a list: it clears `next`, which would cut off whatever
// followed. On failure nothing is freed here, so the caller still owns the setup. No margins are
// set before the printer hook is called.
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
  // The band, range and reference style defaults live in the layout, so a setup without one keeps
  // view flags of 0.
  if (setup->layout != nullptr) {
    PageLayout *layout = setup->layout;
    layout->print_range = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
    init_band(&layout->header);
    init_band(&layout->footer);
    layout->reference_style = REF_STYLE_A1;
    setup->view_flags = WORKSHEET_VIEW_FLAGS;
  }
  setup->next = nullptr;
  return print_hooks.init_setup_printer(setup);
}

// Frees the partly filled setup when the defaults fail, so the caller gets a complete setup or
// nothing to clean up.
PageSetup *page_setup_create(int kind, const LenString *name) {
  PageSetup *setup = page_setup_alloc(kind);
  if (setup != nullptr && !page_setup_init(setup, name)) {
    page_setup_free(setup);
    return nullptr;
  }
  return setup;
}

// Accepts null and partly built setups. The breaks go before the layout that points to them, and
// the setup itself goes last. It does not unlink, so the caller must first take the setup out of
// its list and save `next`.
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

void page_setup_clear_printer(PageSetup *setup) {
  mem_free_and_null(&setup->printer_name);
  mem_free_and_null(&setup->resolution_name);
  mem_free_and_null(&setup->printer_record);
  // Kind and size are reset along with the record, so no size is left describing a block that is
  // gone.
  setup->printer_kind = setup->printer_size = 0;
  std::memcpy(setup->margins, DEFAULT_MARGINS, sizeof DEFAULT_MARGINS);
}

int page_setup_share_printer(const PrintConfig *config, PageSetup *setup) {
  uint8_t *copy = nullptr;
  // The new block is made before the old one is freed, so a shortage leaves record, kind and size
  // matching each other.
  if (!mem_dup_block(config->printer_record, reinterpret_cast<void **>(&copy),
                     size_t(config->printer_size)))
    return 0;
  mem_free_and_null(&setup->printer_record);
  setup->printer_record = copy;
  setup->printer_kind = config->printer_kind;
  setup->printer_size = config->printer_size;
  return 1;
}

int page_setup_take_record(const PrintConfig *config, PageSetup *setup) {
  const PrinterRecord *record = print_config_record(config);
  // Without a usable record the setup is left as it was, and that counts as success.
  if (record == nullptr) return 1;
  if (!pstr_assign(&setup->printer_name, record->name)) return 0;
  setup->layout_option = record->orientation == PRINTER_LANDSCAPE;
  setup->paper_number = record->paper_number;
  return page_setup_share_printer(config, setup);
}

// A document's list

PageSetup *page_setup_find(PageSetup *head, int count, const LenString *name) {
  PageSetup *setup = head;
  // The walk ends at `count` or at the end of the list, whichever comes first. Setups without a
  // name are passed over.
  for (int i = 0; setup != nullptr && i < count; i++, setup = setup->next) {
    if (setup->name != nullptr && pstr_compare_nocase(setup->name, name) == 0) return setup;
  }
  return nullptr;
}

void page_setup_free_document(WorksheetDocument *document) {
  // Must come before the loop, since it matches the sheets' names against setups that are about to
  // be freed.
  forget_borrowed_names(document);
  while (document->page_setups != nullptr) {
    PageSetup *setup = document->page_setups;
    // The head moves on before the free, because `next` lies inside the block being released.
    document->page_setups = setup->next;
    page_setup_free(setup);
  }
  document->page_setup_count = 0;
}

int page_setup_copy_as(WorksheetDocument *document, const PageSetup *setup, const LenString *name) {
  if (page_setup_find(document->page_setups, document->page_setup_count, name) != nullptr) return 0;
  // Saves the document's live layout into the setup that is current now. After the copy becomes
  // the head, a store would write into the copy instead. If `setup` is itself the current one, the
  // copy made next also picks up these latest values.
  page_setup_store_layout(document);
  PageSetup *copy = page_setup_dup(setup);
  if (copy == nullptr) return 0;
  if (!pstr_assign(&copy->name, name)) {
    page_setup_free(copy);
    return 0;
  }
  // The copy goes in front, which is what makes it the current setup for the apply step below.
  copy->next = document->page_setups;
  document->page_setups = copy;
  document->page_setup_count++;
  if (page_setup_apply_layout(document))
    print_config_from_page_setup(&document->print_config, copy);
  return 1;
}

int page_setup_delete_named(WorksheetDocument *document, const LenString *name) {
  int i = 0;
  // `link` addresses the pointer that leads to the setup, so the head and later entries are
  // unlinked the same way. Removing the head makes the next setup current, but the document's own
  // fields are left as they were.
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

// The document's layout and the print configuration

void page_setup_store_layout(WorksheetDocument *d) {
  PageSetup *setup = d->page_setups;
  // A setup without a layout takes nothing from the document, not even the page frame.
  if (setup == nullptr || setup->layout == nullptr) return;
  PageLayout *layout = setup->layout;
  ManualBreak *breaks = nullptr;
  // Short of memory the setup keeps its own breaks.
  if (dup_breaks(d->manual_breaks, d->manual_break_count, &breaks)) {
    // The old breaks are freed only now that their replacement exists. The count is 0 whenever the
    // new block is null.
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

int page_setup_apply_layout(WorksheetDocument *d) {
  const PageSetup *setup = d->page_setups;
  if (setup == nullptr) return 0;
  // A setup without a layout has nothing to copy, which still counts as applied.
  if (setup->layout == nullptr) return 1;
  const PageLayout *layout = setup->layout;
  ManualBreak *breaks = nullptr;
  // The only allocation comes before any field changes, so a shortage leaves the document's layout
  // untouched. The duplicate is then handed over to the document.
  if (!dup_breaks(layout->manual_breaks, layout->manual_break_count, &breaks)) return 0;
  replace_document_breaks(d, breaks, layout->manual_break_count);
  d->print_area = layout->print_range;
  d->header_band = layout->header;
  d->footer_band = layout->footer;
  d->reference_style = layout->reference_style;
  d->print_options = setup->page_frame;
  return 1;
}

int print_config_from_page_setup(PrintConfig *config, PageSetup *setup) {
  print_hooks.take_page_setup(config, setup);
  // Adding half of 20 rounds to the nearest point: 1440 twips give 72, 1085 give 54 and 1090 give
  // 55.
  for (int i = 0; i < 4; i++) config->margins[i] = (setup->margins[i] + 10) / TWIPS_PER_POINT;
  // Sets or clears one bit and keeps the others, so options that no setup describes survive the
  // transfer.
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
  print_hooks.take_printer(config, setup);
  // Whole points come back as multiples of 20, so a margin of 1085 twips sent through a
  // configuration returns as 1080. Placement is not read back.
  for (int i = 0; i < 4; i++) setup->margins[i] = config->margins[i] * TWIPS_PER_POINT;
  setup->print_flag_a = (config->options & PRINT_OPTION_FLAG_A) != 0;
  setup->print_flag_b = (config->options & PRINT_OPTION_COLOR) != 0;
  return 1;
}

bool page_setup_is_per_sheet(const LenString *name) {
  const LenString *prefix = msg_lookup(MSG_DEFAULT_SETUP);
  // Element 0 holds the length. Checking it first keeps the prefix comparison from running past a
  // shorter name: with a 7-character prefix, a 5-character name is rejected at once.
  return name != nullptr && name[0] >= prefix[0] &&
         pstr_compare_nocase_n(name, prefix, prefix[0]) == 0;
}

int page_setup_is_default(const PageSetup *setup) {
  if (setup == nullptr || setup->name == nullptr) return 0;
  if (pstr_compare_nocase(setup->name, msg_lookup(MSG_DEFAULT_SETUP)) == 0) return 1;
  // The second test builds the own setup name of the global current sheet, so the answer for the
  // same setup can change when another sheet becomes current.
  LenString own[PSTR_MAX_LEN + 2];
  sheet_own_setup_name(own, current_sheet);
  return pstr_compare_nocase(setup->name, own) == 0;
}
