// The reaper of ended children: every child handed over is collected,
// and only a reported child's failure is kept.
#include "platform/children.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t start_exiting(int status) {
  const pid_t pid = fork();
  // _exit leaves the forked copy at once, without running exit handlers or flushing the test
  // output it inherited.
  if (pid == 0) _exit(status);
  return pid;
}

void wait_until_reaped() {
  // poll without descriptors is a 10 ms sleep, so 1000 rounds give up after about ten seconds.
  for (int i = 0; i < 1000 && platform_child_watch_count() > 0; i++) poll(nullptr, 0, 10);
}

TEST(PlatformChildren, NoProcessIsNoChild) {
  EXPECT_FALSE(platform_child_watch_add(0));
  EXPECT_FALSE(platform_child_watch_add(-1));
  EXPECT_FALSE(platform_child_watch_add_reported(0));
}

TEST(PlatformChildren, EndedChildrenAreReapedAndOnlyReportedFailuresKept) {
  platform_child_signals_install();
  // Drops a failure left from earlier, which the first case would otherwise take for its own.
  platform_child_watch_take_failure();
  struct Case {
    int status;
    bool reported;
    int kept;
  };
  // An unreported 3 keeps nothing, a reported 0 is no failure, and the reported 7 is kept.
  const Case cases[] = {{3, false, 0}, {0, true, 0}, {7, true, 7}};
  for (const Case &c : cases) {
    const pid_t pid = start_exiting(c.status);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(c.reported ? platform_child_watch_add_reported(pid)
                           : platform_child_watch_add(pid));
    wait_until_reaped();
    EXPECT_EQ(platform_child_watch_count(), 0) << c.status;
    EXPECT_EQ(platform_child_watch_take_failure(), c.kept) << c.status;
    EXPECT_EQ(platform_child_watch_take_failure(), 0) << "taken once";
    int status = 0;
    // -1 shows that the reaper has already taken the child's status.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1) << "already collected";
  }
}

}  // namespace
