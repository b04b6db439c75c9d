#include "print/printer_list.h"

#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "print/print_config.h"
#include "sheetwin/page_setup.h"

int printer_fill_setup(PageSetup *) { return 1; }

int printer_select_by_name(PageSetup *, const LenString *) { return 0; }

int printer_select_paper(PageSetup *, const LenString *) { return 0; }

int printer_select_resolution(PageSetup *, const LenString *) { return 0; }

void print_config_sync_printer(PrintConfig *config, const PageSetup *setup) {
  uint8_t *record = nullptr;
  const int size = setup->printer_record != nullptr ? setup->printer_size : 0;
  // Short of memory the configuration keeps the record it has.
  if (size > 0 && !mem_dup_block(setup->printer_record, reinterpret_cast<void **>(&record),
                                 static_cast<size_t>(size))) {
    return;
  }
  mem_free_and_null(&config->printer_record);
  config->printer_record = record;
  config->printer_kind = setup->printer_kind;
  config->printer_size = static_cast<int16_t>(size);
}

// Until printer descriptions are read there is one monochrome PostScript
// printer, "File", with Letter paper and no print program options.
void printer_job_facts(const PrintConfig *, PrinterJobFacts *out) {
  *out = PrinterJobFacts{};
  format_pstr(out->name, "%s", "File");
  out->class_options = 8;
  out->paper_width_twips = 12240;
  out->paper_height_twips = 15840;
}

void printer_record_free(int, int, uint8_t **record) { mem_free_and_null(record); }
