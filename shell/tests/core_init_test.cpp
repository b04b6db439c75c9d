// The core initialisation: the opcode check and the random seed.
#include "shell/core_init.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formula/vm_random.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "shell/cmdfile.h"
#include "shell/opcode_check.h"

namespace {

class CoreInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_seed_ = vm_random_seed;
    saved_error_ = pending_error;
    pending_error = PendingError{};
  }
  void TearDown() override {
    cmdfile_unload();
    opcode_class_table_free();
    vm_random_seed = saved_seed_;
    pending_error = saved_error_;
  }
  int32_t saved_seed_ = 0;
  PendingError saved_error_{};
};

TEST_F(CoreInitTest, ChecksTheOpcodesAndSeedsTheGenerator) {
  LenString path[PSTR_MAX_LEN + 2];
  ASSERT_EQ(load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path)), 1);
  vm_random_seed = 0;
  ASSERT_EQ(core_init(), 1);
  EXPECT_NE(opcode_class_table, nullptr);
  // An odd time of day times an odd factor: never 0.
  EXPECT_NE(vm_random_seed, 0);
}

TEST_F(CoreInitTest, FailsWithoutTheCommandsFile) {
  cmdfile_unload();
  vm_random_seed = 0;
  EXPECT_EQ(core_init(), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_OPCODE_TABLE);
  EXPECT_EQ(vm_random_seed, 0);
}

}  // namespace
