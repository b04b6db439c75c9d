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

struct PrintConfig {
  int32_t margins[4];    // points: top, left, bottom, right
  int32_t resolution_v;  // dots per inch
  int32_t resolution_h;
  int16_t printer_size;     // 266 for a printer record
  int16_t printer_kind;     // 8 for a printer record
  uint16_t options;         // PRINT_OPTION_*
  uint8_t *printer_record;  // owned attachment
};

#endif
