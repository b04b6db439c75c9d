#include "shell/core_init.h"

#include "formula/vm_random.h"
#include "shell/opcode_check.h"

int core_init() {
  if (!opcode_table_check()) return 0;
  vm_random_seed_now();
  return 1;
}
