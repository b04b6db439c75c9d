#include "foundation/memory.h"
#include "print/print_config.h"
#include "sheetwin/page_setup.h"

int print_config_write_printer(const PrintConfig *config, PrinterWriteCallback write, int) {
  if (config->printer_size <= 0) return 1;
  if (config->printer_record == nullptr) return 0;
  return write(config->printer_record, config->printer_size);
}

int print_config_read_printer(PrintConfig *config, PrinterReadCallback read) {
  mem_free_and_null(&config->printer_record);
  if (config->printer_size < 0) return 0;
  if (config->printer_size == 0) return 1;
  auto *record = static_cast<uint8_t *>(mem_alloc_zero(static_cast<size_t>(config->printer_size)));
  if (record == nullptr) return 0;
  if (!read(record, config->printer_size)) {
    mem_free_and_null(&record);
    return 0;
  }
  config->printer_record = record;
  return 1;
}

int page_setup_take_printer(const PrintConfig *config, PageSetup *setup) {
  uint8_t *record = nullptr;
  if (config->printer_size > 0 &&
      !mem_dup_block(config->printer_record, reinterpret_cast<void **>(&record),
                     static_cast<size_t>(config->printer_size))) {
    return 0;
  }
  mem_free_and_null(&setup->printer_record);
  setup->printer_record = record;
  setup->printer_kind = config->printer_kind;
  setup->printer_size = record != nullptr ? config->printer_size : 0;
  return 1;
}
