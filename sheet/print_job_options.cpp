/*
 * Keeps the options of the next print job in one shared record, which starts as pages 1 to 32767
 * with no output name.
 */
#include "sheet/print_job_options.h"

#include "foundation/pstring.h"

PrintJobOptions print_job_options = {1, 0x7fff, {0}, 0};

void print_set_job_options(int first_page, int last_page, const LenString *output_name) {
  print_job_options.first_page = static_cast<int16_t>(first_page);
  print_job_options.last_page = static_cast<int16_t>(last_page);
  if (output_name == nullptr)
    print_job_options.output_name[0] = 0;
  else
    pstr_copy_n(print_job_options.output_name, output_name, PSTR_MAX_LEN);
  // Derived from the stored name, so null and an empty name both give 0.
  print_job_options.to_file = print_job_options.output_name[0] != 0 ? 1 : 0;
}

int print_available() { return 1; }
