// Stand-ins for the R1C1 compiler and lister and the conversion prompt,
// replaced when their own work lands: no formula converts, and the
// prompt goes on without asking.
#include "formats/sylk/sylk_pending.h"

#include "formats/sylk/r1c1.h"

int sylk_compile_formula(const char *, uint8_t *) { return 0; }

int sylk_parse_r1c1_ref(const char *, R1C1Range *, uint16_t *, int *, LenString *) { return 0; }

int write_r1c1_formula(WorksheetDocument *, int, char *) { return 0; }

int lotus_prompt_ask(int, const LenString *, double *answer) {
  *answer = 2;
  return 1;
}
