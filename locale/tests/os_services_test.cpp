// The replaceable OS services.
#include "locale/os_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "locale/frame.h"
#include "locale/gl_errors.h"

namespace {

// The error word is the first member, and the default gl_errno_ptr returns its address.
struct ErrorRecord {
  int32_t error = 0;
};

int allocations = 0;
// Blocks still come from malloc, so the default free can release them while only the allocation
// slot is replaced.
void *counting_malloc(size_t size) {
  allocations++;
  return malloc(size);
}

int32_t host_error = 0;
// The argument is ignored, so errors of every record land in the one host word.
int32_t *host_errno_ptr(void *) { return &host_error; }

TEST(LocaleServices, DefaultsAreTheCLibrary) {
  ErrorRecord record;
  EXPECT_EQ(gl_errno_ptr(&record), &record.error);
  setenv("VORLA_LOCALE_PROBE", "x1", 1);
  EXPECT_STREQ(gl_getenv("VORLA_LOCALE_PROBE"), "x1");
  void *block = gl_sys_malloc(16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(gl_sys_free(block), 0);
  struct tm now;
  time_t clock = time(nullptr);
  localtime_r(&clock, &now);
  DateRecord date;
  EXPECT_EQ(gl_today(&date), 0);
  EXPECT_EQ(date.year, now.tm_year + 1900);
  EXPECT_EQ(date.month, now.tm_mon + 1);
  LocalTimeRecord local;
  EXPECT_EQ(gl_localtime(&local), 0);
  EXPECT_EQ(local.words[0], 0);
  // This word counts years from 1900 as struct tm does, whereas gl_today gives the full year.
  EXPECT_EQ(local.words[6], now.tm_year);
  EXPECT_EQ(local.words[10], 0);
  EXPECT_EQ(local.words[11], 0);
}

TEST(LocaleServices, SlotsOutsideTheTableAreRefused) {
  for (int32_t slot : {18, -1, 1000}) {
    ErrorRecord record;
    EXPECT_EQ(gl_set_os_service(&record, slot, reinterpret_cast<GlServiceFn>(counting_malloc)), -1);
    EXPECT_EQ(record.error, GL_ERR_BAD_ARG) << slot;
  }
  // A slot without a replacement reads as null. The table belongs to the process and not to a
  // record, so tests that install a function must put the default back.
  EXPECT_EQ(gl_os_service(GL_SVC_SYS_MALLOC), nullptr);
}

TEST(LocaleServices, OneReplacedSlotLeavesTheOthers) {
  ErrorRecord record;
  ASSERT_EQ(
      gl_set_os_service(&record, GL_SVC_SYS_MALLOC, reinterpret_cast<GlServiceFn>(counting_malloc)),
      0);
  allocations = 0;
  void *block = gl_mem_alloc(8);
  EXPECT_EQ(allocations, 1);
  gl_free(block);  // slot 8 still frees with free
  EXPECT_EQ(gl_os_service(GL_SVC_SYS_MALLOC), reinterpret_cast<GlServiceFn>(counting_malloc));
  // Null puts the default back.
  ASSERT_EQ(gl_set_os_service(&record, GL_SVC_SYS_MALLOC, nullptr), 0);
  // The count stays at 1 because this allocation no longer passes through counting_malloc.
  gl_free(gl_mem_alloc(8));
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(record.error, 0);
}

TEST(LocaleServices, AReplacedErrorWordReceivesEveryError) {
  ErrorRecord record;
  ASSERT_EQ(
      gl_set_os_service(&record, GL_SVC_ERRNO_PTR, reinterpret_cast<GlServiceFn>(host_errno_ptr)),
      0);
  // The refused slot is just a way to raise an error; it must reach host_error and leave the
  // record untouched.
  gl_set_os_service(&record, 18, nullptr);
  EXPECT_EQ(host_error, GL_ERR_BAD_ARG);
  EXPECT_EQ(record.error, 0);
  ASSERT_EQ(gl_set_os_service(&record, GL_SVC_ERRNO_PTR, nullptr), 0);
}

}  // namespace
