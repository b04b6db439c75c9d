// Date formatting and parsing against glibc in the same run: dates of 1900
// to 2030 written with gl_format_datetime and read back with
// gl_parse_datetime ("%x %X" under en_US; "%EC%Ey" under ja_JP, the era
// and its year), and the same with strftime_l and strptime under glibc's
// compilation of the same locales. Reports dates per second of each and
// the library's speed as a ratio of glibc's. 100,000 dates unless
// VORLA_DATES says otherwise (1000000 for the full measurement).
#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "foundation/day_count.h"
#include "locale/dateparse.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/locale_context.h"
#include "locale/tests/date_samples.h"

namespace {

// Names one locale for both libraries: object goes to gl_set_locale and glibc to newlocale, while
// the one format string is used on both sides.
struct DateBench {
  const char *object;
  const char *glibc;
  const char *format;
};

int64_t date_count() {
  // An unset variable, text without a leading number, zero and a negative count end alike at
  // 100,000, since atol returns 0 for text it cannot read.
  const char *n = getenv("VORLA_DATES");
  const long count = n ? atol(n) : 0;
  return count > 0 ? count : 100000;
}

std::vector<DateTimeValue> make_dates(int64_t n) {
  const int64_t first = day_count_of_date(1900, 1, 1);
  // Both end days count, hence the + 1: the span is 47,847 days.
  const int64_t span = day_count_of_date(2030, 12, 31) - first + 1;
  std::vector<DateTimeValue> dates(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; i++) {
    // The step 7919 shares no factor with the span, so every day is used once before one repeats,
    // in scattered order. Sample 7 falls on day 55433 % 47847 = 7586 after the first.
    dates[static_cast<size_t>(i)] = date_sample(first + (i * 7919) % span, i);
  }
  return dates;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DatesAgainstGlibc(benchmark::State &state, DateBench bench) {
  setenv("TALMORANDIR", VORLA_BUILD_DATA_DIR, 1);
  // glibc looks under LOCPATH when newlocale loads a locale, so this has to come before that call.
  setenv("LOCPATH", VORLA_REFERENCE_LOCALES, 1);
  LocaleContext *ctx = nullptr;
  gl_new_context(&ctx);
  gl_free(gl_set_locale(ctx, GL_CAT_ALL, bench.object, nullptr));
  locale_t reference = newlocale(LC_ALL_MASK, bench.glibc, locale_t(0));
  if (ctx->error || !reference) {
    state.SkipWithError("a locale does not load");
    gl_free_context(ctx);
    return;
  }
  const std::vector<DateTimeValue> dates = make_dates(date_count());
  // Date i owns the 64 bytes at i * 64. The slots are allocated outside the timed loops, and
  // strftime_l later overwrites them, so our parse must run before it.
  std::vector<char> texts(dates.size() * 64);
  double format_s = 0, parse_s = 0, strftime_s = 0, strptime_s = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < dates.size(); i++)
      gl_format_datetime(ctx, &texts[i * 64], 64, bench.format, &dates[i]);
    format_s += seconds_since(start);
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < dates.size(); i++) {
      DateTimeValue back{};
      if (!gl_parse_datetime(ctx, &texts[i * 64], bench.format, &back, 'R')) {
        state.SkipWithError("a date does not read back");
        break;
      }
    }
    parse_s += seconds_since(start);
    // Only our two passes count as the benchmark's time; glibc's show up in the counters alone.
    // The sums equal this iteration's time because the registrations fix one iteration.
    state.SetIterationTime(format_s + parse_s);

    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < dates.size(); i++) {
      const struct tm t = glibc_tm_of(dates[i]);
      strftime_l(&texts[i * 64], 64, bench.format, &t, reference);
    }
    strftime_s += seconds_since(start);
    // strptime takes no locale and follows the thread's current one. The previous locale is put
    // back before freelocale, which must not free a locale in use.
    locale_t previous = uselocale(reference);
    start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < dates.size(); i++) {
      // strptime sets just the fields its format names, so the rest start at zero.
      struct tm t {};
      strptime(&texts[i * 64], bench.format, &t);
    }
    strptime_s += seconds_since(start);
    uselocale(previous);
  }
  const double n = static_cast<double>(dates.size()) * static_cast<double>(state.iterations());
  // A pass that never ran leaves its sum at 0, and the divisions below need all four. Both sides
  // handle the same dates, so glibc's time over ours is the speed ratio: 0.2 s against 0.1 s gives
  // 2.
  if (format_s > 0 && parse_s > 0 && strftime_s > 0 && strptime_s > 0) {
    state.counters["format_per_s"] = n / format_s;
    state.counters["strftime_per_s"] = n / strftime_s;
    state.counters["format_vs_glibc"] = strftime_s / format_s;
    state.counters["parse_per_s"] = n / parse_s;
    state.counters["strptime_per_s"] = n / strptime_s;
    state.counters["parse_vs_glibc"] = strptime_s / parse_s;
  }
  freelocale(reference);
  gl_free_context(ctx);
  unsetenv("TALMORANDIR");
}

BENCHMARK_CAPTURE(BM_DatesAgainstGlibc, en_US_x_X,
                  DateBench{"en_us/0333.lco", "en_US.ISO-8859-1", "%x %X"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_DatesAgainstGlibc, ja_JP_era,
                  DateBench{"ja_jp/e007.lco", "ja_JP.EUC-JP", "%EC%Ey"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
