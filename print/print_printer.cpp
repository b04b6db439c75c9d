// The printer record a print configuration carries: made from the first
// printer and exchanged with page setups.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formula/value_stack.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "print/print_config.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"
#include "script/run_script.h"
#include "sheet/page_setup.h"

namespace {

enum { MSG_PRINTER_SETUP_SCRIPT = 3007 };

// Gives null when no printers are described; take_setup_printer uses the result without a test, so
// its caller has to rule that out first.
const PrinterEntry *first_printer() {
  return printer_description.printer_count > 0 ? &printer_description.printers[0] : nullptr;
}

// The first byte of a LenString is its length, so clearing it first makes a null source come out
// as an empty name.
void copy_name(LenString *to, const LenString *from) {
  to[0] = 0;
  if (from != nullptr) pstr_copy_n(to, from, PSTR_MAX_LEN);
}

// The record the printer stands for: its paper, orientation and
// resolution; the index and name are the caller's.
void describe_printer(PrinterRecord *record, const PrinterEntry *printer, int32_t dots) {
  record->marker = 1;
  record->paper_number = printer->paper_number;
  record->orientation = printer->landscape ? PRINTER_LANDSCAPE : PRINTER_PORTRAIT;
  // The record has room for one number, the horizontal dots; both callers that make a record pass
  // the across value, and the vertical one stays in the configuration.
  record->resolution = int16_t(dots);
  copy_name(record->name, printer->name);
}

// Zeroed, so fields that describe_printer does not set start at 0. The caller owns the record
// until it is stored in a configuration or setup.
PrinterRecord *new_record() {
  return static_cast<PrinterRecord *>(mem_alloc_zero(sizeof(PrinterRecord)));
}

// Whether the script of message 3007 ran and answered a number other
// than 0; without a script there is nothing to ask.
int printer_setup_script() {
  char text[1024];
  format_text(text, sizeof text, msg_cstr(MSG_PRINTER_SETUP_SCRIPT));
  if (text[0] == '\0') return 1;
  // Clears the result beforehand, so that a number left by an earlier script is not taken for this
  // one's answer.
  vm_set_result(0);
  if (!run_script_text_ex(text, 1)) return 0;
  // The fraction is dropped before the test: 0.5 becomes 0 and refuses, while 1.7 and -1 accept.
  // An answer that is not a number refuses too.
  return vm_result.tag == VAL_NUMBER && std::trunc(vm_result.number) != 0 ? 1 : 0;
}

void set_option(PrintConfig *config, uint16_t bit, bool on) {
  config->options = uint16_t(on ? config->options | bit : config->options & ~bit);
}

// The setup's printer when it is listed, else the first printer, which
// the setup then takes.
void take_setup_printer(PageSetup *setup) {
  // A null or unlisted name falls through to the first printer, and printer_changed then records
  // that the setup's own choice was replaced.
  if (setup->printer_name != nullptr && printer_exists(setup->printer_name)) {
    printer_select_by_name(setup->printer_name);
    return;
  }
  printer_state.current = -1;
  page_setup_select_printer(setup, first_printer()->name);
  setup->printer_changed = 1;
}

}  // namespace

// An existing record is kept as it is; otherwise one is made from the first printer along with
// default margins, options and resolution. Gives 0 for a null configuration, no printers or no
// memory, in each case before the configuration is changed.
int print_config_ensure_printer(PrintConfig *config, int quiet) {
  if (config == nullptr) return 0;
  if (print_config_record(config) == nullptr) {
    const PrinterEntry *printer = first_printer();
    PrinterRecord *record = printer != nullptr ? new_record() : nullptr;
    if (record == nullptr) return 0;
    // Whatever the configuration still held is released before the pointer is overwritten, since
    // print_config_record did not accept it as a record.
    mem_free_and_null(&config->printer_record);
    config->printer_record = reinterpret_cast<uint8_t *>(record);
    config->printer_kind = PRINTER_KIND_PAPER;
    config->printer_size = int16_t(sizeof(PrinterRecord));
    const int32_t margins[4] = {72, 54, 72, 54};
    std::memcpy(config->margins, margins, sizeof margins);
    // Assigned rather than merged, so option bits set earlier are dropped.
    config->options = PRINT_OPTION_FLAG_A;
    // Has to come before describe_printer, which copies the horizontal resolution filled in here.
    printer_resolution_dots(printer, printer->resolution_index, &config->resolution_h,
                            &config->resolution_v);
    describe_printer(record, printer, config->resolution_h);
    record->printer_index = 0;
  }
  // The script is asked on every call that is not quiet, even when the record was already there. A
  // refusal gives 0 but leaves a newly made record in place.
  return quiet ? 1 : printer_setup_script();
}

int print_config_prepare(PrintConfig *config) { return print_config_ensure_printer(config, 0); }

int page_setup_init_printer(PageSetup *setup) {
  page_setup_clear_printer(setup);
  const PrinterEntry *printer = first_printer();
  // Without printers a setup names none.
  if (printer == nullptr) return 1;
  const ResolutionSet *set = printer->printer_class->resolutions;
  const int index = printer->resolution_index;
  // An index outside the set, or a class without a set, leaves no resolution name to assign.
  const LenString *resolution =
      set != nullptr && index >= 0 && index < set->count ? set->entries[index].name : nullptr;
  int32_t across = 0, down = 0;
  printer_resolution_dots(printer, index, &across, &down);
  PrinterRecord *record = new_record();
  // The tests run in order, so without a record neither name is assigned. The setup receives the
  // record only after all three succeed, which is why a failure has to free it here.
  if (record == nullptr || !pstr_assign(&setup->resolution_name, resolution) ||
      !pstr_assign(&setup->printer_name, printer->name)) {
    mem_free_and_null(&record);
    return 0;
  }
  setup->layout_option = printer->landscape;
  setup->paper_number = printer->paper_number;
  describe_printer(record, printer, across);
  record->printer_index = 0;
  setup->printer_record = reinterpret_cast<uint8_t *>(record);
  setup->printer_kind = PRINTER_KIND_PAPER;
  setup->printer_size = int16_t(sizeof(PrinterRecord));
  return 1;
}

// Carries the setup's choices into the configuration's record and also into the selected printer's
// entry. The quiet call makes a missing record without running the setup script, and turns away a
// null configuration.
void print_config_take_page_setup(PrintConfig *config, PageSetup *setup) {
  if (setup == nullptr || first_printer() == nullptr || !print_config_ensure_printer(config, 1))
    return;
  // Selecting comes first because the current printer, its index and the name copied below all
  // depend on it.
  take_setup_printer(setup);
  PrinterEntry *printer = printer_current();
  if (printer == nullptr) return;
  PrinterRecord *record = print_config_record(config);
  copy_name(record->name, setup->printer_name);
  record->printer_index = printer_state.current;
  record->orientation = setup->layout_option ? PRINTER_LANDSCAPE : PRINTER_PORTRAIT;
  record->paper_number = setup->paper_number;
  record->marker = 1;
  const int index = printer_resolution_index(setup->resolution_name);
  // A resolution the printer does not know leaves the one in force.
  if (index >= 0) {
    printer_resolution_dots(printer, index, &config->resolution_h, &config->resolution_v);
    record->resolution = int16_t(config->resolution_h);
    // The entry is updated as well as the record, here and for paper and orientation below,
    // because new records are described from the entry.
    printer->resolution_index = int16_t(index);
  }
  set_option(config, PRINT_OPTION_FLAG_A, setup->print_flag_a != 0);
  set_option(config, PRINT_OPTION_COLOR, setup->print_flag_b != 0);
  printer_state.colour = setup->print_flag_b != 0;
  printer->paper_number = setup->paper_number;
  printer->landscape = setup->layout_option != 0;
  page_setup_share_printer(config, setup);
}

// The opposite direction to print_config_take_page_setup: the configuration's printer and
// resolution go into the setup. The configuration is const, but the record it points to is still
// updated.
int page_setup_take_printer(const PrintConfig *config, PageSetup *setup) {
  PRECONDITION(config != nullptr && setup != nullptr, 0);
  if (PrinterRecord *record = print_config_record(config)) {
    printer_select_by_name(record->name);
    const PrinterEntry *printer = printer_current();
    // The record's name decides the printer; its stored index is only refreshed from the result,
    // so an index from another printer list does no harm.
    record->printer_index = printer_state.current;
    if (printer != nullptr) copy_name(record->name, printer->name);
  } else {
    printer_state.current = 0;
  }
  printer_state.colour = setup->print_flag_b != 0;
  const PrinterEntry *printer = printer_current();
  const ResolutionSet *set = printer != nullptr ? printer->printer_class->resolutions : nullptr;
  for (int i = 0; set != nullptr && i < set->count; i++) {
    const MeasureEntry &entry = set->entries[i];
    // Both directions must agree: a 600 by 300 configuration does not match a 300 by 300 entry.
    // The first match wins, and with none the setup keeps its resolution name.
    if (entry.across != config->resolution_h || entry.down != config->resolution_v) continue;
    if (!pstr_assign(&setup->resolution_name, entry.name)) return 0;
    break;
  }
  return page_setup_take_record(config, setup);
}
