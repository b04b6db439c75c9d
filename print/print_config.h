// The print configuration of a document or script window: margins,
// printing resolution, option flags and the printer record attached to it.
#ifndef VORLA_PRINT_PRINT_CONFIG_H
#define VORLA_PRINT_PRINT_CONFIG_H

#include <cstdint>

// Option flags of a print configuration.
enum : uint16_t {
  PRINT_OPTION_COLOR = 0x0001,
  PRINT_OPTION_CENTRED = 0x0002,  // set by the page setup's placement
  PRINT_OPTION_FLAG_A = 0x0004,   // set by the page setup's print flag A
};

// Kinds of the printer settings record. Stored in documents: do not
// renumber.
enum : int16_t {
  PRINTER_KIND_OLDEST = 4,  // version-1 files
  PRINTER_KIND_PAPER = 8,   // five 16-bit words and a name
  PRINTER_KIND_9 = 9,
  PRINTER_KIND_10 = 10,  // version 10 and later: stored as 9 before
};

struct PrintConfig {
  int32_t margins[4];    // points: top, left, bottom, right
  int32_t resolution_v;  // dots per inch
  int32_t resolution_h;
  int16_t printer_size;     // bytes of the printer record (266 for kind 8)
  int16_t printer_kind;     // PRINTER_KIND_*
  uint16_t options;         // PRINT_OPTION_*
  uint8_t *printer_record;  // owned attachment, printer_size bytes
};

struct PageSetup;

typedef int (*PrinterWriteCallback)(const uint8_t *bytes, int32_t count);
typedef int (*PrinterReadCallback)(uint8_t *destination, int32_t count);

// Writes the printer settings record (printer_size bytes) through `write`.
// Non-zero on success; a size without a record fails.
int print_config_write_printer(const PrintConfig *config, PrinterWriteCallback write, int version);
// Reads printer_size bytes of printer settings through `read` into a new
// record (replacing the one held). A negative size fails. Non-zero on
// success.
int print_config_read_printer(PrintConfig *config, PrinterReadCallback read);
// Copies the selected printer's settings (kind, size and record) into the
// page setup. Non-zero on success (0 with error 21 when memory runs out).
int page_setup_take_printer(const PrintConfig *config, PageSetup *setup);

#endif
