// The printer list: the current printer and what the printer description
// says of it, chosen by name for page setups.
#include "print/printer_list.h"

#include <cstring>

#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "print/print_config.h"
#include "print/printer_descriptions.h"
#include "sheet/page_setup.h"

// Looks up printers, papers, resolutions and fonts by name in the shared printer_description and
// keeps the chosen printer as an index in printer_state.current. Paper, resolution and font
// queries start from printer_current, so without a current printer they give their empty or
// built-in answers. Choosing a paper or resolution for a page setup writes it into the printer's
// entry as well, and choosing another printer copies that printer's entry back into the setup.
// printer_job_facts starts from the record of a print configuration instead of the current
// printer.
PrinterState printer_state;

namespace {

constexpr int32_t kBuiltInDpi = 300;

// The range check turns -1 (none chosen) into null. The pointer goes into the printers array,
// which prdesc_parse_printer resizes, so it must not be kept while a description is being parsed.
PrinterEntry *printer_at(int index) {
  const PrinterDescription &d = printer_description;
  return index >= 0 && index < d.printer_count ? &d.printers[index] : nullptr;
}

// Null has two causes: no printer, or a class without resolutions. A class is accepted with fonts
// and papers alone.
const ResolutionSet *resolutions_of(const PrinterEntry *printer) {
  return printer != nullptr ? printer->printer_class->resolutions : nullptr;
}

const PaperSet *papers_of(const PrinterEntry *printer) {
  return printer != nullptr ? printer->printer_class->papers : nullptr;
}

// Index of the set's entry of that name (case ignored), or -1.
int entry_index(const MeasureSet *set, const LenString *name) {
  if (set == nullptr || name == nullptr) return -1;
  for (int i = 0; i < set->count; i++)
    if (pstr_compare_nocase(set->entries[i].name, name) == 0) return i;
  return -1;
}

// A new array of `count` copies of `name_of(i)`; 0 when memory is short.
template <typename NameOf>
int copied_names(int count, NameOf name_of, int *out_count, LenString ***out) {
  *out_count = 0;
  *out = nullptr;
  if (count == 0) return 1;
  // The extra zeroed slot ends the list with a null, even when copying stops halfway.
  auto **names = static_cast<LenString **>(mem_alloc_zero((count + 1) * sizeof(LenString *)));
  if (names == nullptr) return 0;
  for (int i = 0; i < count; i++) {
    names[i] = pstr_dup(name_of(i));
    if (names[i] == nullptr) {
      // The outputs are still 0 and null here, so the caller gets no half-filled list.
      prdesc_free_list(&names);
      return 0;
    }
  }
  *out_count = count;
  *out = names;
  return 1;
}

// The name of the printer's current resolution, or null.
const LenString *resolution_name(const PrinterEntry *printer) {
  const ResolutionSet *set = resolutions_of(printer);
  // The entry's index is 0 when its class has no resolutions, so the index alone does not prove
  // that a name exists.
  const int index = printer != nullptr ? printer->resolution_index : -1;
  return set != nullptr && index >= 0 && index < set->count ? set->entries[index].name : nullptr;
}

}  // namespace

PrinterEntry *printer_current() { return printer_at(printer_state.current); }

int printer_exists(const LenString *name) {
  const PrinterDescription &d = printer_description;
  for (int i = 0; i < d.printer_count; i++)
    if (pstr_compare(d.printers[i].name, name) == 0) return 1;
  return 0;
}

int printer_select_by_name(const LenString *name) {
  const PrinterDescription &d = printer_description;
  // The first entry of that name wins: with equal names at 1 and 3 and 3 current, the choice moves
  // to 1. A result of 0 means either an unknown name or the printer already current;
  // printer_exists tells them apart.
  for (int i = 0; i < d.printer_count; i++) {
    if (pstr_compare(d.printers[i].name, name) != 0) continue;
    if (i == printer_state.current) return 0;
    printer_state.current = int16_t(i);
    return 1;
  }
  return 0;
}

int printer_names(int *count, LenString ***names) {
  return copied_names(
      printer_description.printer_count, [](int i) { return printer_description.printers[i].name; },
      count, names);
}

int printer_resolution_index(const LenString *name) {
  return entry_index(resolutions_of(printer_current()), name);
}

void printer_resolution_dots(const PrinterEntry *printer, int index, int32_t *across,
                             int32_t *down) {
  const ResolutionSet *set = resolutions_of(printer);
  if (set == nullptr || index < 0 || index >= set->count) {
    *across = *down = kBuiltInDpi;
    return;
  }
  *across = set->entries[index].across;
  *down = set->entries[index].down;
}

int printer_resolution_names(int *count, LenString ***names) {
  const ResolutionSet *set = resolutions_of(printer_current());
  // With a null set the count is 0, so the lambda that reads the set is not called.
  return copied_names(
      set != nullptr ? set->count : 0, [set](int i) { return set->entries[i].name; }, count, names);
}

int printer_paper_number(const LenString *name) {
  // Adding 1 turns the -1 of a failed search into 0, and the third paper, index 2, into number 3.
  return entry_index(papers_of(printer_current()), name) + 1;
}

int printer_paper_names(int *count, const LenString ***names) {
  const PaperSet *set = papers_of(printer_current());
  *count = 0;
  *names = nullptr;
  if (set == nullptr || set->count == 0) return 1;
  auto **list = static_cast<const LenString **>(mem_alloc_zero(set->count * sizeof(LenString *)));
  if (list == nullptr) return 0;
  // The names stay owned by the paper set, so only the array is the caller's to free. Unlike the
  // lists of copies it has no closing null; its end is known from the count.
  for (int i = 0; i < set->count; i++) list[i] = set->entries[i].name;
  *count = set->count;
  *names = list;
  return 1;
}

void printer_first_font(LenString *name) {
  const PrinterEntry *printer = printer_current();
  const FontSet *fonts = printer != nullptr ? printer->printer_class->fonts : nullptr;
  // The first byte of a name is its length, so "Times" copies 5 + 1 bytes. The caller's buffer
  // must have room for the length byte and the text.
  if (fonts != nullptr && fonts->faces != nullptr && fonts->faces[0] != nullptr)
    std::memcpy(name, fonts->faces[0], fonts->faces[0][0] + 1u);
  else
    c_to_pstr("Helvetica", name);
}

int page_setup_select_printer(PageSetup *setup, const LenString *name) {
  const PrinterDescription &d = printer_description;
  int found = -1;
  for (int i = 0; i < d.printer_count && found < 0; i++)
    if (pstr_compare_nocase(d.printers[i].name, name) == 0) found = i;
  // The setup takes the name before the current printer changes, so running out of memory here
  // leaves the current printer as it was.
  if (found < 0 || !pstr_assign(&setup->printer_name, name)) return 0;
  if (printer_select_by_name(name)) {
    // This is not null, because a result of 1 means that a listed index has just become current.
    const PrinterEntry *printer = printer_current();
    if (!pstr_assign(&setup->resolution_name, resolution_name(printer))) return 0;
    setup->paper_number = printer->paper_number;
    setup->layout_option = printer->landscape;
  }
  return 1;
}

int page_setup_select_resolution(PageSetup *setup, const LenString *name) {
  PrinterEntry *printer = printer_current();
  const int index = printer_resolution_index(name);
  // A name the printer does not know changes nothing.
  if (printer == nullptr || index < 0 || !pstr_assign(&setup->resolution_name, name)) return 0;
  // Reached only once the setup holds the name, so a failed assignment leaves the entry unchanged.
  // The stored index brings this resolution back when the printer is chosen again.
  printer->resolution_index = int16_t(index);
  return 1;
}

int page_setup_select_paper(PageSetup *setup, const LenString *name) {
  PrinterEntry *printer = printer_current();
  const int number = printer_paper_number(name);
  if (printer == nullptr || number == 0) return 0;
  setup->paper_number = int16_t(number);
  printer->paper_number = int16_t(number);
  return 1;
}

const LenString *page_setup_paper_name(const PageSetup *setup) {
  const PaperSet *set = papers_of(printer_current());
  const int number = setup->paper_number;
  // Paper numbers start at 1, so number 3 reads entries[2]. The number is looked up in the current
  // printer's papers, whichever printer the setup names.
  return set != nullptr && number >= 1 && number <= set->count ? set->entries[number - 1].name
                                                               : nullptr;
}

void printer_job_facts(const PrintConfig *config, PrinterJobFacts *out) {
  *out = PrinterJobFacts{};
  const PrinterDescription &d = printer_description;
  pstr_copy_n(out->print_argument, d.print_argument, PSTR_MAX_LEN);
  pstr_copy_n(out->copies_prefix, d.copies_prefix, PSTR_MAX_LEN);
  pstr_copy_n(out->printer_prefix, d.printer_prefix, PSTR_MAX_LEN);
  const PrinterRecord *record = print_config_record(config);
  const PrinterEntry *printer = record != nullptr ? printer_at(record->printer_index) : nullptr;
  // A missing record or an index outside the list falls back to the first printer. With no
  // printers at all, the name stays empty and the paper size 0.
  if (printer == nullptr) printer = printer_at(0);
  if (printer == nullptr) return;
  pstr_copy_n(out->name, printer->name, PSTR_MAX_LEN);
  out->class_options = printer->printer_class->options;
  const PaperSet *papers = printer->printer_class->papers;
  int number = record != nullptr ? record->paper_number : printer->paper_number;
  // A number outside the set becomes 1: number 7 with five papers reads entries[0]. That entry
  // exists because parse_measure_set links only sets that have at least one.
  if (number < 1 || number > papers->count) number = 1;
  out->paper_width_twips = papers->entries[number - 1].across;
  out->paper_height_twips = papers->entries[number - 1].down;
}
