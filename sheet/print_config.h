// The print configuration of a document or script window as document
// data: margins, printing resolution, option flags and the printer record
// attached to it, with the record's stored form. Choosing a printer and
// filling a record from the printer list is printing's (print/
// print_config.h).
#ifndef VORLA_SHEET_PRINT_CONFIG_H
#define VORLA_SHEET_PRINT_CONFIG_H

#include <cstdint>

#include "foundation/pstring.h"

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

// The printer record of kind 8 as it is held in memory (266 bytes).
struct PrinterRecord {
  int16_t paper_number;  // 1-based in the printer's paper set
  int16_t orientation;   // PRINTER_PORTRAIT or PRINTER_LANDSCAPE
  int16_t resolution;    // dots per inch
  int16_t printer_index;
  int16_t marker;  // always 1
  LenString name[PSTR_MAX_LEN + 1];
};

enum : int16_t { PRINTER_PORTRAIT = 1, PRINTER_LANDSCAPE = 2 };

// Bytes of a kind-8 record, in memory and stored.
constexpr int PRINTER_RECORD_STORED_SIZE = 266;

typedef int (*PrinterWriteCallback)(const uint8_t *bytes, int32_t count);
typedef int (*PrinterReadCallback)(uint8_t *destination, int32_t count);

// The configuration's kind-8 record, or null when it holds none (or one
// of the wrong size).
PrinterRecord *print_config_record(const PrintConfig *config);
// Frees the configuration's printer record.
void print_config_free_printer(PrintConfig *config);
// Gives `destination` its own copy of the source's record, kind and size.
// 0 when memory is short (the destination keeps its own).
int print_config_copy_printer(PrintConfig *destination, const PrintConfig *source);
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
