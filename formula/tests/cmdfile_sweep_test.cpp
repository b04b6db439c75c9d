// Loading the commands file while memory runs out: every failure posts
// error 21 and keeps no block and no message table of the file.
#include <gtest/gtest.h>

#include "formula/cmdfile.h"
#include "foundation/messages.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/tests/model_fixture.h"

namespace {

// Whether any block of the commands file is held.
bool any_block_held() {
  const CommandsFile &f = commands_file;
  const void *blocks[] = {f.keyword_offsets, f.keyword_texts,    f.opcode_offsets,  f.descriptors,
                          f.syntax_nodes,    f.message_hundreds, f.message_offsets, f.message_texts,
                          f.function_hash,   f.function_names,   f.function_values, f.operator_hash,
                          f.operator_names,  f.operator_values};
  for (const void *b : blocks) {
    if (b != nullptr) return true;
  }
  return false;
}

TEST(CommandsFileSweep, AFailedLoadKeepsNothing) {
  cmdfile_unload();
  const PendingError saved = pending_error;
  const CoreMessageTable messages = core_messages;
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent);
    const long runs = mem_sweep(
        persistent, [] { return load_built_commands(); },
        [&](int result) {
          expect_out_of_memory(result);
          if (result == 0) {
            EXPECT_FALSE(any_block_held());
            EXPECT_EQ(core_messages.hundreds, messages.hundreds);
          }
          cmdfile_unload();
        });
    EXPECT_GT(runs, 0);
    EXPECT_TRUE(any_block_held());
    cmdfile_unload();
  }
  pending_error = saved;
}

}  // namespace
