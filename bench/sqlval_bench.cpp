// The SQL client's value library: decimal add, multiply and divide,
// DECIMAL(16,2) stored form to text and text to stored form, and MATCHES
// with many wildcards ("a*a*a*a*a*a*a*a*a*b" against 1,000 'a's, which a
// matcher that retries every position after each star takes exponential
// time on) and over a table of 10,000 texts. Each iteration runs a batch of
// 100,000 operations unless VORLA_SQLVAL_OPS says otherwise (1000000 for
// the full measurement).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_decimal.h"
#include "sqlclient/values/sqlval_field.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_match.h"

namespace {

// Unset, zero, negative and non-numeric settings all end in the default, because atol gives 0 for
// text that is no number.
int batch() {
  const char *ops = getenv("VORLA_SQLVAL_OPS");
  long n = ops ? atol(ops) : 0;
  return n > 0 ? int(n) : 100000;
}

// The value context's own separators, no client locale to load.
void use_hand_settings() { sqlval_set_client_locale(nullptr); }

// At most 1,024 values, which the callers cycle through by index, so a large batch needs no more
// memory. The fixed seed repeats the same values from run to run. %02u pads the fraction, so 5
// becomes .05 and not .5; with at most eight digits before the point the values fit DECIMAL(16,2).
std::vector<SqlDecimal> random_decimals(int n) {
  std::mt19937 rng(53);
  std::vector<SqlDecimal> values(size_t(n > 1024 ? 1024 : n));
  for (SqlDecimal &d : values) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%u.%02u", rng() % 2 ? "-" : "", unsigned(rng() % 100000000),
                  unsigned(rng() % 100));
    sqlval_decimal_from_text(text, -1, &d);
  }
  return values;
}

// The operation is a template argument, so each benchmark gets its own loop with the call known at
// compile time.
template <int (*op)(const SqlDecimal *, const SqlDecimal *, SqlDecimal *)>
void run_arithmetic(benchmark::State &state) {
  int n = batch();
  std::vector<SqlDecimal> values = random_decimals(n);
  size_t m = values.size();
  for (auto _ : state) {
    SqlDecimal out;
    for (int i = 0; i < n; i++) {
      // With 1,024 values the two operands are never the same element: their indexes differ by 6i
      // + 1, which is odd, while 1,024 is even. For i = 1 they are 1 and 8.
      op(&values[size_t(i) % m], &values[(size_t(i) * 7 + 1) % m], &out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void BM_DecimalAdd(benchmark::State &state) { run_arithmetic<sqlval_decimal_add>(state); }
void BM_DecimalMultiply(benchmark::State &state) { run_arithmetic<sqlval_decimal_mul>(state); }
void BM_DecimalDivide(benchmark::State &state) { run_arithmetic<sqlval_decimal_div>(state); }

// Precision in the high byte and scale in the low one: 16 * 256 + 2 = 4098.
enum { DEC16_2 = 16 * 256 + 2 };

void BM_Decimal16_2StoredToText(benchmark::State &state) {
  use_hand_settings();
  int n = batch();
  std::vector<SqlDecimal> values = random_decimals(n);
  int size = sqlval_decimal_stored_size(DEC16_2);
  std::vector<uint8_t> stored(values.size() * size_t(size));
  // Encoded before the timed loop, back to back in one buffer, so that value k starts at k * size
  // and only the conversion to text is measured.
  for (size_t i = 0; i < values.size(); i++)
    sqlval_decimal_to_stored(&values[i], &stored[i * size_t(size)], size);
  char field[24];
  for (auto _ : state) {
    for (int i = 0; i < n; i++) {
      size_t k = size_t(i) % values.size();
      sqlval_stored_to_text(&stored[k * size_t(size)], SQL_TYPE_DECIMAL, DEC16_2, field, 20, 0);
      benchmark::DoNotOptimize(field);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// Through the column conversion.
void BM_Decimal16_2TextToStored(benchmark::State &state) {
  use_hand_settings();
  int n = batch();
  std::vector<SqlDecimal> values = random_decimals(n);
  std::vector<std::string> texts;
  for (const SqlDecimal &d : values) {
    // One byte more than the 20 handed to the conversion, and zeroed, so push_back finds an end to
    // the text even when all 20 are filled.
    char field[21] = {};
    sqlval_decimal_to_text(&d, field, 20, 2);
    texts.push_back(field);
  }
  uint8_t stored[16];
  SqlValue value = {};
  value.type = SQL_TYPE_CHAR;
  for (auto _ : state) {
    for (int i = 0; i < n; i++) {
      const std::string &text = texts[size_t(i) % texts.size()];
      // Only a pointer is set here; the text stays owned by texts, which outlives the loop.
      value.text = text.c_str();
      value.text_length = int16_t(text.size());
      sqlval_value_to_stored(&value, stored, SQL_TYPE_DECIMAL, DEC16_2);
      benchmark::DoNotOptimize(stored);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void BM_MatchManyWildcards(benchmark::State &state) {
  // The text has no 'b', so the match can only fail, and a backtracking matcher would try every
  // way of sharing the letters among the nine stars. One iteration is one match; the batch size
  // plays no part.
  std::string text(1000, 'a');
  for (auto _ : state)
    benchmark::DoNotOptimize(sqlval_match_mbs(text.c_str(), "a*a*a*a*a*a*a*a*a*b", '*', '?'));
}

void BM_MatchTable(benchmark::State &state) {
  std::mt19937 rng(161);
  std::vector<std::string> table(10000);
  for (std::string &s : table) {
    // Lengths run from 8 to 31, with letters a to f only, so that the pattern's pieces turn up
    // often.
    size_t length = 8 + rng() % 24;
    for (size_t i = 0; i < length; i++) s += char('a' + rng() % 6);
  }
  int hits = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the matches of one pass over the table and not a
    // sum that grows with the iterations.
    hits = 0;
    for (const std::string &s : table)
      hits += sqlval_match_mbs(s.c_str(), "*ab?c*[d-f]*", '*', '?');
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}

}  // namespace

// Times are per batch: 5 ms for 100,000 operations is 50 ns each.
BENCHMARK(BM_DecimalAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecimalMultiply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecimalDivide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimal16_2StoredToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimal16_2TextToStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchManyWildcards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchTable)->Unit(benchmark::kMillisecond);
