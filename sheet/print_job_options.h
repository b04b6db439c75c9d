// What a print job is told before it starts: whether a printer is ready,
// the page range and the output name.
#ifndef VORLA_SHEET_PRINT_JOB_OPTIONS_H
#define VORLA_SHEET_PRINT_JOB_OPTIONS_H

#include <cstdint>

#include "foundation/pstring.h"

// The page range and output name of the next print job (empty name: the
// printer).
struct PrintJobOptions {
  int16_t first_page;
  int16_t last_page;
  LenString output_name[PSTR_MAX_LEN + 2];
  int16_t to_file;  // the next job writes the output file and starts no program
};
extern PrintJobOptions print_job_options;

// Sets the page range and output name of the next job; null or an empty
// name prints to the printer, a name sets the to-file flag.
void print_set_job_options(int first_page, int last_page, const LenString *output_name);
// Whether printing is available at all: always 1.
int print_available();

#endif
