// The heap room of the memory statistics.
#include "print/heap_room.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/options_env.h"

namespace {

TEST(HeapRoom, WhatTheLimitLeavesCappedByWhatIsAvailable) {
  struct Case {
    uint64_t limit, available, data, room;
  };
  const uint64_t unlimited = RLIM_INFINITY;
  // Room is the limit less the data size, capped by what is available: 6000 - 1000 gives 5000, but
  // 3000 when only that much is available. Data of 9000 over a limit of 6000 must give 0, not an
  // unsigned wrap, and a limit of 0 means no room, not unlimited.
  for (Case c : {Case{unlimited, 8000, 3000, 8000}, Case{6000, 8000, 1000, 5000},
                 Case{6000, 3000, 1000, 3000}, Case{6000, 8000, 6000, 0}, Case{6000, 8000, 9000, 0},
                 Case{0, 8000, 0, 0}})
    EXPECT_EQ(heap_room_from(c.limit, c.available, c.data), c.room);
}

TEST(HeapRoom, ProcValuesAreReadInBytes) {
  std::string path = testing::TempDir() + "heap_room_status";
  FILE *f = fopen(path.c_str(), "w");
  // VmDataX begins with the wanted name, so taking its line for VmData's would give 1024 instead
  // of 307200 bytes.
  fputs("VmPeak:\t  2000 kB\nVmData:\t   300 kB\nVmDataX: 1 kB\n", f);
  fclose(f);
  uint64_t bytes = 0;
  EXPECT_TRUE(heap_room_proc_value(path.c_str(), "VmData", &bytes));
  EXPECT_EQ(bytes, 300u * 1024);
  EXPECT_FALSE(heap_room_proc_value(path.c_str(), "VmStk", &bytes));
  EXPECT_FALSE(heap_room_proc_value("/nonexistent", "VmData", &bytes));
}

TEST(HeapRoom, TakingMemoryLessensTheRoomUnderALimit) {
  uint64_t data = 0;
  ASSERT_TRUE(heap_room_proc_value("/proc/self/status", "VmData", &data));
  unsigned long recorded = environment_values.data_limit;
  // 64 MiB above the present data size leaves space for the 32 MiB block taken below.
  environment_values.data_limit = data + (64u << 20);
  uint64_t before = mem_heap_room();
  ASSERT_GT(before, 0u);
  void *taken = malloc(32u << 20);  // the data size grows by it
  ASSERT_NE(taken, nullptr);
  // Measured while the block is still held, as freeing it may restore the room.
  uint64_t after = mem_heap_room();
  free(taken);
  EXPECT_LT(after, before);
  environment_values.data_limit = 0;
  EXPECT_EQ(mem_heap_room(), 0u);
  environment_values.data_limit = recorded;
}

}  // namespace
