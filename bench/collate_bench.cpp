// Sorting words in the locale's order, in one run: Latin-1 words under the
// generated en_US object, by sort keys (gl_xfrm_general, then memcmp) and
// by the installed comparison (strcoll_op), against GNU sort under glibc's
// compilation of the same locale. Reports seconds for each and the ratio
// to GNU sort. Also the general comparison under EUC-JP with its scratch
// area kept, and with it dropped before every call (a fresh allocation of
// the wide copies each time, as without the area).
//
// The word count comes from VORLA_COLLATE_WORDS (100000 unless set;
// 1000000 for the full measurement).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "locale/collate.h"
#include "locale/collate_wide.h"
#include "locale/tests/generated_ctype.h"

namespace {

const std::string kObjects = VORLA_BUILD_DATA_DIR "/lkq/lc11/";

size_t word_count() {
  const char *n = std::getenv("VORLA_COLLATE_WORDS");
  long value = n ? std::atol(n) : 0;
  return size_t(value > 0 ? value : 100000);
}

// Words of two to twelve letters, some capitals and accented letters.
std::vector<std::string> latin_words(size_t count) {
  const std::string letters =
      "abcdefghijklmnopqrstuvwxyzabcdefghijklmnoprstuABCDEMNST\xE9\xE8\xE0\xF6\xFC\xDF\xE6\xC9";
  std::mt19937 random(52);
  std::vector<std::string> words(count);
  for (std::string &word : words)
    for (int n = 2 + int(random() % 11); n > 0; n--) word += letters[random() % letters.size()];
  return words;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double sort_by_keys(LocaleContext *ctx, const std::vector<std::string> &words) {
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> keys(words.size());
  for (size_t i = 0; i < words.size(); i++) {
    int32_t length = gl_xfrm_general(ctx, nullptr, words[i].c_str(), 0);
    keys[i].resize(size_t(length) + 1);
    gl_xfrm_general(ctx, keys[i].data(), words[i].c_str(), length + 1);
  }
  std::vector<uint32_t> order(words.size());
  for (uint32_t i = 0; i < order.size(); i++) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return std::memcmp(keys[a].data(), keys[b].data(), std::min(keys[a].size(), keys[b].size())) <
           0;
  });
  return seconds_since(start);
}

double sort_by_comparison(LocaleContext *ctx, std::vector<std::string> words) {
  auto start = std::chrono::steady_clock::now();
  std::sort(words.begin(), words.end(), [ctx](const std::string &a, const std::string &b) {
    return ctx->strcoll_op(ctx, a.c_str(), b.c_str()) < 0;
  });
  return seconds_since(start);
}

// GNU sort on a file of the words, one a line; -1 when it does not run.
double sort_with_gnu(const std::vector<std::string> &words) {
  char input[] = "/tmp/vorla_collate_XXXXXX";
  int fd = mkstemp(input);
  if (fd < 0) return -1;
  FILE *out = fdopen(fd, "w");
  for (const std::string &word : words) std::fprintf(out, "%s\n", word.c_str());
  std::fclose(out);
  std::string command = std::string("LOCPATH=") + VORLA_REFERENCE_LOCALES +
                        " LC_ALL=en_US.ISO-8859-1 sort -o /dev/null " + input;
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = seconds_since(start);
  std::remove(input);
  return status == 0 ? seconds : -1;
}

void BM_CollateSortLatinWords(benchmark::State &state) {
  auto locale = load_generated_collation((kObjects + "en_us/0333.lco").c_str());
  if (!locale) {
    state.SkipWithError("the generated en_US object does not load");
    return;
  }
  std::vector<std::string> words = latin_words(word_count());
  for (auto _ : state) {
    double keys = sort_by_keys(&locale->ctx, words);
    double compare = sort_by_comparison(&locale->ctx, words);
    double gnu = sort_with_gnu(words);
    state.counters["keys_s"] = keys;
    state.counters["strcoll_s"] = compare;
    state.counters["gnu_sort_s"] = gnu;
    if (gnu > 0) {
      state.counters["keys_vs_gnu"] = keys / gnu;
      state.counters["strcoll_vs_gnu"] = compare / gnu;
    }
  }
  state.counters["words"] = double(words.size());
}
BENCHMARK(BM_CollateSortLatinWords)->Unit(benchmark::kSecond)->Iterations(1);

// Pairs of Japanese words: kanji and kana of two bytes, some ASCII.
std::vector<std::string> euc_words(size_t count) {
  std::mt19937 random(1993);
  std::vector<std::string> words(count);
  for (std::string &word : words) {
    for (int n = 2 + int(random() % 10); n > 0; n--) {
      word += char(0xB0 + random() % 40);
      word += char(0xA1 + random() % 94);
    }
  }
  return words;
}

void compare_euc(benchmark::State &state, bool keep_scratch) {
  auto locale = load_generated_collation((kObjects + "ja_jp/e007.lco").c_str());
  if (!locale) {
    state.SkipWithError("the generated ja_JP object does not load");
    return;
  }
  LocaleContext *ctx = &locale->ctx;
  std::vector<std::string> words = euc_words(4096);
  size_t i = 0;
  for (auto _ : state) {
    if (!keep_scratch) collate_scratch_free(ctx);
    const std::string &a = words[i % words.size()], &b = words[(i * 7 + 1) % words.size()];
    benchmark::DoNotOptimize(gl_coll_general(ctx, a.c_str(), b.c_str()));
    i++;
  }
}

void BM_CollateEucJpScratchKept(benchmark::State &state) { compare_euc(state, true); }
void BM_CollateEucJpScratchDropped(benchmark::State &state) { compare_euc(state, false); }
BENCHMARK(BM_CollateEucJpScratchKept);
BENCHMARK(BM_CollateEucJpScratchDropped);

}  // namespace
