// How many rounds a random-damage loop of the tests runs: a short run by
// default, so that ./test.sh stays quick; VORLA_FUZZ_ROUNDS, a number above
// 0, asks for another count. Anything else takes the loop's default.
#ifndef VORLA_TESTSUPPORT_FUZZ_ROUNDS_H
#define VORLA_TESTSUPPORT_FUZZ_ROUNDS_H

#include <chrono>
#include <cstdlib>

inline int fuzz_rounds(int default_rounds) {
  const char *text = std::getenv("VORLA_FUZZ_ROUNDS");
  const int asked = text != nullptr ? std::atoi(text) : 0;
  return asked > 0 ? asked : default_rounds;
}

// How long a fuzz loop runs: fuzz_rounds(rounds) rounds, or the seconds
// that VORLA_FUZZ_SECONDS asks for (soak runs).
class FuzzBudget {
 public:
  explicit FuzzBudget(int rounds) : rounds_(fuzz_rounds(rounds)) {
    const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
    if (seconds != nullptr && std::atoi(seconds) > 0) {
      soak_ = true;
      end_ = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    }
  }
  bool more(int round) const {
    return soak_ ? std::chrono::steady_clock::now() < end_ : round < rounds_;
  }

 private:
  int rounds_;
  bool soak_ = false;
  std::chrono::steady_clock::time_point end_;
};

#endif
