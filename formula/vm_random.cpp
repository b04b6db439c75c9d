/*
 * Each draw multiplies one process-wide seed, makes it positive and stores it back before scaling
 * it to a fraction; seeding just replaces that seed.
 */
#include "formula/vm_random.h"

#include <ctime>

int32_t vm_random_seed = 1;

namespace {

constexpr uint32_t RANDOM_MULTIPLIER = 8703125;
constexpr int32_t RANDOM_MODULUS = 1073823;
constexpr uint32_t RANDOM_SEED_FACTOR = 367293;

// Two's-complement view of a 32-bit word; the arithmetic is done unsigned
// so the wrap is defined.
int32_t as_signed(uint32_t word) { return static_cast<int32_t>(word); }

}  // namespace

double vm_random_next() {
  // From seed 1 the product is 8703125, whose remainder 112541 gives about 0.1048.
  uint32_t seed = static_cast<uint32_t>(vm_random_seed) * RANDOM_MULTIPLIER;
  if (as_signed(seed) < 0) seed = 0u - seed;
  vm_random_seed = as_signed(seed);
  return static_cast<double>(vm_random_seed % RANDOM_MODULUS) / RANDOM_MODULUS;
}

void vm_random_seed_from_time(int32_t hundredths) {
  // An odd start stays odd through both odd factors and the negation, so no later step reaches 0;
  // times 100 and 101 seed alike.
  uint32_t t = static_cast<uint32_t>(hundredths) | 1u;
  vm_random_seed = as_signed(t * RANDOM_SEED_FACTOR);
}

void vm_random_seed_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  // 23:59:59.99 gives 8639999, well within 32 bits.
  int32_t hundredths = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
                       static_cast<int32_t>(now.tv_nsec / 10000000);
  vm_random_seed_from_time(hundredths);
}
