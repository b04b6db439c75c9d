// DATE text written and read by the SQL client's date library, under
// DBDATE=MDY4/ and under a month-name mask, beside glibc's strftime and
// strptime on the same texts, and DATE columns' stored forms to text and
// back through the column conversions. Each iteration converts VORLA_BENCH_DATES
// dates (10,000 unless set; 1000000 for the full run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_field.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

const char *const MONTH_MASK = "dd mmm yyyy";

// Unset, zero, negative and non-numeric values all give 10,000. The count may exceed the 1,024
// prepared dates, as run() goes round them.
size_t date_count() {
  const char *n = std::getenv("VORLA_BENCH_DATES");
  const long value = n ? std::atol(n) : 10000;
  return static_cast<size_t>(value > 0 ? value : 10000);
}

// The en_US locale as the client's, DBDATE=MDY4/, and days spread over
// the years 1900 to 2099 with their texts in both forms.
struct DateBench {
  // Owns the locale whose context the constructor hands to the library, so it has to live as long
  // as that setting does.
  std::unique_ptr<LocaleData> data = make_en_locale();
  std::vector<int32_t> days;
  std::vector<std::string> slashed;
  std::vector<std::string> named;
  // The settings come first, because the slashed texts are written under them. Date settings and
  // mask are cleared along with the new DBDATE, so the conversions start from a known context.
  DateBench() {
    sqlval_set_client_locale(&data->ctx());
    ValueContext *vc = sqlval_context();
    vc->dbdate = "MDY4/";
    vc->date = DateSettings{};
    vc->dbdate_mask[0] = '\0';
    for (size_t i = 0; i < 1024; ++i) {
      // 73,049 is the number of days in 1900 to 2099 (200 * 365 + 49 leap days), so day stays
      // within 1 to 73,049. The multiplier shares no factor with it, which makes all 1,024 days
      // distinct and scattered: 1, 71430, 69810 and so on.
      const int32_t day = static_cast<int32_t>(1 + (i * 71429) % 73049);
      char out[32];
      days.push_back(day);
      sqlval_date_to_text(day, out, sizeof out);
      slashed.emplace_back(out);
      sqlval_date_to_text_mask(day, MONTH_MASK, out, sizeof out);
      named.emplace_back(out);
    }
  }
  // The body runs before the members are destroyed, so the library lets go of the locale while
  // data still exists.
  ~DateBench() { sqlval_set_client_locale(nullptr); }
  // struct tm counts months from 0 and years from 1900, so 2 January 2000 becomes mday 2, mon 0,
  // year 100. The weekday stays 0, which the formats used here never print.
  static struct tm tm_of(int32_t day) {
    SqlvalMdy mdy{};
    sqlval_day_to_mdy(day, &mdy);
    struct tm t = {};
    t.tm_mday = mdy.day;
    t.tm_mon = mdy.month - 1;
    t.tm_year = mdy.year - 1900;
    return t;
  }
};

// The fixture is built outside the timed loop. The mask 1023 wraps the index and relies on the
// fixture holding exactly 1,024 dates, a power of two; change both together. Every benchmark pays
// the same indirect call through convert.
void run(benchmark::State &state, void (*convert)(DateBench &, size_t)) {
  DateBench bench;
  const size_t count = date_count();
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) convert(bench, i & 1023);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void BM_DateToTextDbdate(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    char out[32];
    benchmark::DoNotOptimize(sqlval_date_to_text(b.days[i], out, sizeof out));
  });
}

void BM_DateToTextMonthMask(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    char out[32];
    benchmark::DoNotOptimize(sqlval_date_to_text_mask(b.days[i], MONTH_MASK, out, sizeof out));
  });
}

void BM_TextToDateDbdate(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    int32_t day = 0;
    benchmark::DoNotOptimize(sqlval_text_to_date(b.slashed[i].c_str(), &day));
  });
}

void BM_TextToDateMonthMask(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    int32_t day = 0;
    benchmark::DoNotOptimize(sqlval_text_to_date_mask(MONTH_MASK, b.named[i].c_str(), &day));
  });
}

// A DATE column's stored form written as text, and a text read into one,
// through the column conversions.
void BM_DateStoredToText(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    uint8_t stored[4];
    // The stored form is packed inside the timed loop, so this small cost is part of the result.
    cli_put_u32_be(b.days[i], stored);
    char field[16];
    benchmark::DoNotOptimize(
        sqlval_stored_to_text(stored, SQL_TYPE_DATE, 4, field, sizeof field, 1));
  });
}

void BM_DateTextToStored(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    SqlValue value = {};
    value.type = SQL_TYPE_CHAR;
    // Borrows the fixture's slashed text, so the conversion depends on the DBDATE set in the
    // constructor.
    value.text = b.slashed[i].c_str();
    value.text_length = static_cast<int16_t>(b.slashed[i].size());
    uint8_t stored[4];
    benchmark::DoNotOptimize(sqlval_value_to_stored(&value, stored, SQL_TYPE_DATE, 4));
  });
}

// tm_of runs inside the timing, so the strftime figures include the library's own split of a day
// number into month, day and year.
void BM_GlibcStrftimeDbdate(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    char out[32];
    const struct tm t = DateBench::tm_of(b.days[i]);
    benchmark::DoNotOptimize(strftime(out, sizeof out, "%m/%d/%Y", &t));
  });
}

// %b takes its names from the process's C locale, not from the client locale given to the value
// library.
void BM_GlibcStrftimeMonthName(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    char out[32];
    const struct tm t = DateBench::tm_of(b.days[i]);
    benchmark::DoNotOptimize(strftime(out, sizeof out, "%d %b %Y", &t));
  });
}

// strptime stops at broken-down fields, while BM_TextToDateDbdate goes on to a day number.
void BM_GlibcStrptimeDbdate(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    struct tm t = {};
    benchmark::DoNotOptimize(strptime(b.slashed[i].c_str(), "%m/%d/%Y", &t));
  });
}

// The texts carry month names written by the value library; strptime returns null early for a name
// its own locale does not know.
void BM_GlibcStrptimeMonthName(benchmark::State &state) {
  run(state, [](DateBench &b, size_t i) {
    struct tm t = {};
    benchmark::DoNotOptimize(strptime(b.named[i].c_str(), "%d %b %Y", &t));
  });
}

// Times are per batch: 2 ms for 10,000 dates is 200 ns a date.
BENCHMARK(BM_DateToTextDbdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateToTextMonthMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToDateDbdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToDateMonthMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateStoredToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateTextToStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcStrftimeDbdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcStrftimeMonthName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcStrptimeDbdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcStrptimeMonthName)->Unit(benchmark::kMillisecond);

}  // namespace
