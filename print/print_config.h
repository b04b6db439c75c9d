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

// Gives the configuration a printer record made from the first printer
// (with default margins, flags and its resolution) unless it holds one;
// unless `quiet`, then runs the printer set-up script (message 3007),
// which must answer a number other than 0. 1 when ready; 0 when there is
// no printer or memory is short.
int print_config_ensure_printer(PrintConfig *config, int quiet);
// print_config_ensure_printer, not quiet: before printing.
int print_config_prepare(PrintConfig *config);
// Fills the setup's printer fields from the first printer: default
// margins, its name, resolution, paper, orientation and a new printer
// record. 0 when memory is short.
int page_setup_init_printer(PageSetup *setup);
// The setup's printer (the first printer when it is not listed), paper,
// orientation, resolution and flags into the configuration's record; the
// setup keeps its own copy of the record.
void print_config_take_page_setup(PrintConfig *config, PageSetup *setup);
// The configuration's printer, paper, orientation and resolution into the
// setup (both given), with its own copy of the record. 0 when memory is
// short.
int page_setup_take_printer(const PrintConfig *config, PageSetup *setup);
// Gives the setup its own copy of the configuration's record, kind and
// size. 0 when memory is short (the setup keeps its own).
int page_setup_share_printer(const PrintConfig *config, PageSetup *setup);
// Frees the configuration's printer record.
void print_config_free_printer(PrintConfig *config);
// Gives `destination` its own copy of the source's record, kind and size.
// 0 when memory is short (the destination keeps its own).
int print_config_copy_printer(PrintConfig *destination, const PrintConfig *source);
// Bytes of a kind-8 record, in memory and stored.
constexpr int PRINTER_RECORD_STORED_SIZE = 266;
// The bytes a printer record of `kind` and `size` is stored as: a kind-8
// record's stored form (five little-endian words and the name as a
// NUL-terminated text) built in `scratch`, any other record as it stands.
const uint8_t *printer_record_stored(int kind, int size, const uint8_t *record, uint8_t *scratch);
// Turns a record of `kind` and `size` read in its stored form into its
// form in memory, in place; a stored name is read to its NUL, 255 bytes
// at most.
void printer_record_from_stored(int kind, int size, uint8_t *record);
// Writes the printer record (printer_size bytes) through `write`, a
// kind-8 record in its stored form. Non-zero on success; a size without a
// record fails.
int print_config_write_printer(const PrintConfig *config, PrinterWriteCallback write, int version);
// Reads printer_size bytes of printer record through `read` into a new
// record (replacing the one held), a kind-8 record from its stored form.
// A negative size fails. Non-zero on success.
int print_config_read_printer(PrintConfig *config, PrinterReadCallback read);

#endif
