// Stand-in until the BIFF formula decoder lands (its owner deletes this file).
#include "formats/excel/biff_import.h"

int16_t decode_biff_formula(const uint8_t *, uint16_t, uint16_t, uint16_t, int16_t *, int16_t *,
                            int16_t *, int16_t *) {
  return -1;
}
