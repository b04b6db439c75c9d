// How many rounds a random-damage loop of the tests runs: a short run by
// default, so that ./test.sh stays quick; VORLA_FUZZ_ROUNDS, a number above
// 0, asks for another count. Anything else takes the loop's default.
#ifndef VORLA_TESTSUPPORT_FUZZ_ROUNDS_H
#define VORLA_TESTSUPPORT_FUZZ_ROUNDS_H

#include <cstdlib>

inline int fuzz_rounds(int default_rounds) {
  const char *text = std::getenv("VORLA_FUZZ_ROUNDS");
  const int asked = text != nullptr ? std::atoi(text) : 0;
  return asked > 0 ? asked : default_rounds;
}

#endif
