// The product record: the process-wide settings words that every layer
// reads: the product mode, and the counters and the separator byte that
// the command argument decoders share with the function library.
#ifndef VORLA_FOUNDATION_PRODUCT_RECORD_H
#define VORLA_FOUNDATION_PRODUCT_RECORD_H

#include <cstdint>

// Low byte of the mode word in the full product; a runtime descriptor sets
// the word to 0.
constexpr uint16_t PRODUCT_MODE_FULL = 3;

struct ProductRecord {
  uint16_t mode_word;        // low byte: PRODUCT_MODE_FULL, or 0 in runtime mode
  int16_t percent_counter;   // non-zero while a percentage argument runs
  uint8_t text_flag_byte;    // appended to flagged text arguments
  int16_t entry_options[3];  // in-cell entry options 1..3 (interface options command)
  int16_t sheet_tab_option;  // the sheet-tab option (interface options command)
  // 1 in the runtime player edition, which plays the packaged application
  // of the bundles it is started on and nothing else.
  int16_t runtime_edition;
};

extern ProductRecord product_record;

// The low byte of the mode word.
inline int product_mode() { return product_record.mode_word & 0xFF; }

#endif
