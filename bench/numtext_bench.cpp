// Number formatting and reading: on the path of every painted cell and of
// every typed or imported number.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"

namespace {

// A spread of magnitudes like a worksheet's: small counts, money amounts,
// fractions and a few very large and very small values.
std::vector<double> sample_values() {
  // The fixed seed gives each benchmark here, and each run of one build, the same values, so their
  // times can be compared.
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 12);
  std::vector<double> values;
  // 1024 is a power of two, which lets the timed loops wrap their index with & 1023 instead of a
  // division.
  for (int i = 0; i < 1024; i++) {
    // The two loops draw separately: the first acts only on a positive draw, the second only on a
    // negative one, and both may apply. Draws of 3 and -2 give 1000 / 100 = 10. The scale thus
    // runs from about 1e-8 to 1e12.
    double scale = 1;
    for (int e = exponent(rng); e > 0; e--) scale *= 10;
    for (int e = exponent(rng); e < 0; e++) scale /= 10;
    values.push_back(mantissa(rng) * scale);
  }
  return values;
}

// Shared body of the four format benchmarks, which differ only in the code passed to
// format_number. The settings are reset first so that an earlier benchmark's separators don't
// carry over.
void format_with_code(benchmark::State &state, uint16_t code) {
  intl_reset();
  const std::vector<double> values = sample_values();
  LenString out[256];
  size_t i = 0;
  for (auto _ : state) {
    // Index 1023 is followed by 0 again, so any number of iterations stays inside the 1024 values.
    const double v = values[i++ & 1023];
    benchmark::DoNotOptimize(format_number(&v, out, code, nullptr));
    // Makes the compiler treat the text written to out as read, so the writes can't be dropped
    // although nothing uses them.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatGeneral(benchmark::State &state) { format_with_code(state, 15); }
void BM_FormatFixedGrouped(benchmark::State &state) { format_with_code(state, 0x212); }
void BM_FormatScientific(benchmark::State &state) { format_with_code(state, 0x43); }
void BM_FormatCurrency(benchmark::State &state) { format_with_code(state, 0x322); }

BENCHMARK(BM_FormatGeneral);
BENCHMARK(BM_FormatFixedGrouped);
BENCHMARK(BM_FormatScientific);
BENCHMARK(BM_FormatCurrency);

void BM_RealToDigits(benchmark::State &state) {
  const std::vector<double> values = sample_values();
  char digits[DIGIT_BUFFER_SIZE];
  int16_t exponent, negative;
  size_t i = 0;
  for (auto _ : state) {
    const double v = values[i++ & 1023];
    // Times the digit conversion by itself, with 15 digits asked for, apart from the format codes
    // used above.
    benchmark::DoNotOptimize(
        real_to_digits(&v, 15, DIGITS_SIGNIFICANT, &exponent, &negative, digits));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealToDigits);

// A number joined into a text (`=B1&"-"&C1`) in the general format: whole
// numbers (argument 1), as counts and keys are, or the spread above (0).
void BM_RealToPstr(benchmark::State &state) {
  intl_reset();
  std::vector<double> values = sample_values();
  if (state.range(0) != 0) {
    // The cast cuts toward zero: 12.7 becomes 12 and -0.4 becomes 0. The samples stay within about
    // 1e13 in size, well inside the range of int64_t. This runs before the timed loop, so it costs
    // the measurement nothing.
    for (double &v : values) v = static_cast<double>(static_cast<int64_t>(v));
  }
  LenString out[256];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(real_to_pstr(out, values[i++ & 1023]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealToPstr)->Arg(1)->Arg(0);

// Texts as users type them: integers, decimals, exponents, grouping-free.
void BM_TextToReal(benchmark::State &state) {
  intl_reset();
  const std::vector<std::string> texts = {"0",
                                          "42",
                                          "-17",
                                          "3.14159",
                                          "1234567.89",
                                          "-0.000125",
                                          "6.02214E+23",
                                          "1.5e-10",
                                          "99999999999999",
                                          ".5",
                                          "+250",
                                          "1E308",
                                          "12345678901234567890",
                                          "0.1",
                                          "7e3",
                                          "-2.5E-3"};
  size_t i = 0;
  for (auto _ : state) {
    // The cursor is set afresh for each text because text_to_real takes its address and can move
    // it.
    const char *cursor = texts[i++ % texts.size()].c_str();
    double value;
    benchmark::DoNotOptimize(text_to_real(&cursor, &value));
    // The parsed number is kept alive as well as the return value, so neither result can be
    // optimized away.
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToReal);

// Reading with the decimal comma of other conventions.
void BM_TextToRealDecimalComma(benchmark::State &state) {
  intl_reset();
  // intl is global, so the separators are set after the reset and put back by the reset at the
  // end, before another benchmark reads them.
  intl.thousands_char = '.';
  intl.decimal_char = ',';
  // With these settings "3,14159" has a decimal comma; "100" has no separator at all.
  const std::vector<std::string> texts = {"3,14159", "-0,5", "1234,75", "6,02E+23", "100"};
  size_t i = 0;
  for (auto _ : state) {
    const char *cursor = texts[i++ % texts.size()].c_str();
    double value;
    benchmark::DoNotOptimize(text_to_real(&cursor, &value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
  intl_reset();
}
BENCHMARK(BM_TextToRealDecimalComma);

}  // namespace
