// The character layer on EUC-JP text: converting multibyte text to wide
// characters through the generated ja_JP object, against glibc's mbstowcs
// in its own compilation of the same locale, and the time to read the
// object's character tables (every client start reads them).
//
// The text's size in megabytes comes from VORLA_BENCH_EUC_MB (4 unless
// set; 100 for the full measurement).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "locale/mbwide.h"
#include "locale/tests/generated_ctype.h"

namespace {

const std::string kObject = VORLA_BUILD_DATA_DIR "/lkq/lc11/ja_jp/e007.lco";

size_t text_bytes() {
  const char *mb = std::getenv("VORLA_BENCH_EUC_MB");
  long value = mb ? std::atol(mb) : 4;
  return size_t(value > 0 ? value : 4) << 20;
}

// Japanese-like text: two-byte kanji and kana, some ASCII, a few
// half-width kana, ended by NUL.
const std::string &euc_text() {
  static std::string text = [] {
    std::string t;
    size_t size = text_bytes();
    t.reserve(size + 4);
    for (unsigned i = 0; t.size() < size; i++) {
      if (i % 7 == 6) {
        t += char('a' + i % 26);
      } else if (i % 31 == 30) {
        t += '\x8E';
        t += char(0xA1 + i % 63);
      } else {
        t += char(0xB0 + i % 40);
        t += char(0xA1 + i / 40 % 94);
      }
    }
    return t;
  }();
  return text;
}

void report(benchmark::State &state, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_LocaleMbstowcsEucJp(benchmark::State &state) {
  auto locale = load_generated_ctype(kObject.c_str());
  if (!locale) {
    state.SkipWithError("the generated ja_JP object does not load");
    return;
  }
  const std::string &text = euc_text();
  std::vector<GlWchar> wide(text.size() + 1);
  for (auto _ : state) {
    int32_t n = gl_mbstowcs_n(&locale->ctx, wide.data(), text.c_str(), int32_t(text.size()),
                              int32_t(wide.size()));
    benchmark::DoNotOptimize(n);
  }
  report(state, text.size());
}
BENCHMARK(BM_LocaleMbstowcsEucJp)->Unit(benchmark::kMillisecond);

void BM_GlibcMbstowcsEucJp(benchmark::State &state) {
  setenv("LOCPATH", VORLA_REFERENCE_LOCALES, 1);
  locale_t reference = newlocale(LC_CTYPE_MASK, "ja_JP.EUC-JP", locale_t(0));
  if (!reference) {
    state.SkipWithError("the reference ja_JP.EUC-JP locale does not load");
    return;
  }
  locale_t previous = uselocale(reference);
  const std::string &text = euc_text();
  std::vector<wchar_t> wide(text.size() + 1);
  for (auto _ : state) benchmark::DoNotOptimize(mbstowcs(wide.data(), text.c_str(), wide.size()));
  report(state, text.size());
  uselocale(previous);
  freelocale(reference);
}
BENCHMARK(BM_GlibcMbstowcsEucJp)->Unit(benchmark::kMillisecond);

void BM_LocaleLoadEucJpCtype(benchmark::State &state) {
  for (auto _ : state) {
    auto locale = load_generated_ctype(kObject.c_str());
    if (!locale) {
      state.SkipWithError("the generated ja_JP object does not load");
      return;
    }
    benchmark::DoNotOptimize(locale->ctx.ctype_trie);
  }
}
BENCHMARK(BM_LocaleLoadEucJpCtype)->Unit(benchmark::kMicrosecond);

}  // namespace
