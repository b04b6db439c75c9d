// Stand-ins of the 1-2-3 formula byte converters until they are built:
// no formula converts, so formulas are counted as problems.
#include "formats/lotus/lotus_state.h"

int lotus_decode_formula(char *text) {
  text[0] = '\0';
  lotus_read_state->decode_status = LOTUS_DECODE_FAILED;
  return 0;
}

int lotus_encode_formula(uint8_t *) {
  lotus_write_state.failure = LOTUS_ENCODE_NOT_EXPRESSIBLE;
  return 0;
}
