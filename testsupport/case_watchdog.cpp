// Ends a test binary whose case runs far beyond any sound length (a modal
// loop nothing answers, a wait without a bound), naming the case, so that
// a hang fails the run instead of holding it until CTest's own timeout.
// VORLA_CASE_TIMEOUT_S sets the bound in seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kDefaultBoundS = 300;

int bound_seconds() {
  const char *text = std::getenv("VORLA_CASE_TIMEOUT_S");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : kDefaultBoundS;
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo &info) override {
    std::unique_lock<std::mutex> lock(mutex_);
    name_ = std::string(info.test_suite_name()) + "." + info.name();
    running_ = true;
    ++started_;
    if (!thread_.joinable()) {
      // The watcher is parked before the first case runs: a case that
      // forks must not catch it half started, holding the allocator.
      thread_ = std::thread([this] { watch(); });
      parked_.wait(lock, [this] { return watching_; });
    }
    wake_.notify_one();
  }
  void OnTestEnd(const ::testing::TestInfo &) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    wake_.notify_one();
  }
  void OnTestProgramEnd(const ::testing::UnitTest &) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
      wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
  }

 private:
  void watch() {
    const auto bound = std::chrono::seconds(bound_seconds());
    std::unique_lock<std::mutex> lock(mutex_);
    watching_ = true;
    parked_.notify_one();
    while (!ending_) {
      if (!running_) {
        wake_.wait(lock, [this] { return running_ || ending_; });
        continue;
      }
      const unsigned long watched = started_;
      const bool moved_on =
          wake_.wait_for(lock, bound, [&] { return ending_ || !running_ || started_ != watched; });
      if (moved_on) continue;
      std::fprintf(stderr, "\n%s has run over %d s: ended as hung\n", name_.c_str(),
                   bound_seconds());
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable parked_;
  bool watching_ = false;
  std::thread thread_;
  std::string name_;
  unsigned long started_ = 0;
  bool running_ = false;
  bool ending_ = false;
};

// Registered before main: gtest_main keeps the listeners added so far.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog);
  return true;
}();

}  // namespace
