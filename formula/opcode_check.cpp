#include "formula/opcode_check.h"

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "foundation/errors.h"
#include "foundation/memory.h"

uint8_t *opcode_class_table;

namespace {

// The last number of each page below page 239 that may hold an opcode:
// page 254 (256 + 211), page 241 (512 + 83) and page 240 (768 + 47). Each
// must be in use and the number after it not.
constexpr int PAGE_LAST[] = {467, 595, 815};

}  // namespace

int opcode_table_check() {
  if (commands_file.header[CMDH_OPCODE_COUNT] != OPCODE_COUNT) {
    report_error(ERR_OPCODE_TABLE);
    return 0;
  }
  for (int last : PAGE_LAST) {
    if (!cmdfile_descriptor(last) || cmdfile_descriptor(last + 1)) {
      report_error(ERR_OPCODE_TABLE);
      return 0;
    }
  }
  // A class that disagrees with the operands the interpreter reads would
  // make the class-driven readers step through code differently.
  int bad_op = 0;
  if (!opcode_table_classes_fit(&bad_op)) {
    report_error(ERR_OPCODE_TABLE);
    return 0;
  }
  auto *table = static_cast<uint8_t *>(mem_alloc_raw(OPCODE_COUNT + 1));
  if (!table) return 0;
  for (int op = 0; op < OPCODE_COUNT; op++) {
    const uint8_t *descriptor = cmdfile_descriptor(op);
    table[op] = descriptor ? descriptor[OPD_CLASS] : OPCODE_CLASS_UNUSED;
  }
  table[OPCODE_COUNT] = 0;
  mem_free_and_null(&opcode_class_table);
  opcode_class_table = table;
  return 1;
}

void opcode_class_table_free() { mem_free_and_null(&opcode_class_table); }
