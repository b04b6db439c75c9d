// Calendar conversions: every date formatted or parsed under a Hebrew or
// Islamic locale passes through one. Run with --benchmark_min_time to reach
// a few million conversions each way.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "locale/calendar.h"

namespace {

using Conversion = int (*)(const DateTimeRecord *, DateTimeRecord *);

// Gregorian dates walking day by day from 1 January 1900 over 256 years.
DateTimeRecord gregorian_date(int64_t i) {
  DateTimeRecord r{};
  r.day = static_cast<int32_t>(1 + i % 93500);  // days carry over into later months
  return r;
}

void convert_from_gregorian(benchmark::State &state, Conversion convert) {
  int64_t i = 0;
  DateTimeRecord out{};
  for (auto _ : state) {
    const DateTimeRecord in = gregorian_date(i++);
    benchmark::DoNotOptimize(convert(&in, &out));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// Converts a spread of Gregorian dates into the calendar once, then times
// the way back.
void convert_to_gregorian(benchmark::State &state, Conversion forward, Conversion back) {
  constexpr int COUNT = 4096;
  static DateTimeRecord dates[COUNT];
  for (int k = 0; k < COUNT; k++) {
    const DateTimeRecord in = gregorian_date(int64_t{k} * 23);
    forward(&in, &dates[k]);
  }
  int64_t i = 0;
  DateTimeRecord out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(back(&dates[i++ % COUNT], &out));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GregorianToHebrew(benchmark::State &state) {
  convert_from_gregorian(state, gl_greg_to_hebrew);
}
void BM_HebrewToGregorian(benchmark::State &state) {
  convert_to_gregorian(state, gl_greg_to_hebrew, gl_hebrew_to_greg);
}
void BM_GregorianToHijri(benchmark::State &state) {
  convert_from_gregorian(state, gl_greg_to_hijri);
}
void BM_HijriToGregorian(benchmark::State &state) {
  convert_to_gregorian(state, gl_greg_to_hijri, gl_hijri_to_greg);
}

BENCHMARK(BM_GregorianToHebrew);
BENCHMARK(BM_HebrewToGregorian);
BENCHMARK(BM_GregorianToHijri);
BENCHMARK(BM_HijriToGregorian);

}  // namespace
