// Code-set conversion against the C library's iconv on the same text in
// the same run: Latin-1 to code page 437 (the single-byte runner, one
// indexed read a byte), EUC-JP to Latin-1 (the generic runner) and EUC-JP
// to IBM939 (the stateful runner, shifted runs framed by SO and SI). The
// text holds only characters both convert. Reports MB/s of input for each
// and the library's speed as a ratio of iconv's. The size is 8 MB unless
// VORLA_CONVERT_MB says otherwise (100 for the full measurement).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "locale/codeset_names.h"
#include "locale/conversion.h"

namespace {

const std::string kLkq = std::string(VORLA_BUILD_DATA_DIR) + "/lkq";

size_t text_bytes() {
  const char *mb = getenv("VORLA_CONVERT_MB");
  long n = mb ? atol(mb) : 0;
  return static_cast<size_t>(n > 0 ? n : 8) << 20;
}

struct BenchPair {
  const char *target_spec, *source_spec;
  const char *target_iconv, *source_iconv;
  bool multibyte;  // the source has EUC-JP's two- and three-byte characters
};

// The source's characters that iconv converts.
std::vector<std::string> convertible_chars(const BenchPair &p) {
  std::vector<std::string> candidates;
  for (int b = 0x20; b < 0x100; b++) candidates.push_back(std::string(1, static_cast<char>(b)));
  if (p.multibyte) {
    for (int a = 0xA1; a <= 0xFE; a++) {
      for (int b = 0xA1; b <= 0xFE; b++) {
        candidates.push_back({static_cast<char>(a), static_cast<char>(b)});
        candidates.push_back({'\x8F', static_cast<char>(a), static_cast<char>(b)});
      }
    }
  }
  iconv_t cd = iconv_open(p.target_iconv, p.source_iconv);
  std::vector<std::string> chars;
  for (const std::string &c : candidates) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char *in = const_cast<char *>(c.data()), *out = buf;
    size_t in_left = c.size(), out_left = sizeof buf;
    if (iconv(cd, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1)) chars.push_back(c);
  }
  iconv_close(cd);
  return chars;
}

// Runs of one to eight characters, a third of them single bytes, so that
// a stateful target shifts often.
std::string make_text(const std::vector<std::string> &chars, size_t bytes) {
  std::vector<const std::string *> single, wide;
  for (const std::string &c : chars) (c.size() == 1 ? single : wide).push_back(&c);
  std::mt19937 random(1993);
  std::string text;
  text.reserve(bytes + 16);
  while (text.size() < bytes) {
    bool use_wide = !wide.empty() && random() % 3 != 0;
    const auto &pool = use_wide ? wide : single;
    for (int n = 1 + static_cast<int>(random() % 8); n > 0 && text.size() < bytes; n--) {
      text += *pool[random() % pool.size()];
    }
  }
  return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ConvertAgainstIconv(benchmark::State &state, BenchPair pair) {
  int32_t err = 0;
  gl_read_registry(&err, (kLkq + "/cm3/registry").c_str());
  CodesetConversion *cv = nullptr;
  if (gl_open_conversion(&cv, pair.target_spec, pair.source_spec, nullptr,
                         (kLkq + "/cv9").c_str()) != 1) {
    state.SkipWithError("the conversion object does not open");
    gl_close_conversion(cv);
    return;
  }
  const std::string text = make_text(convertible_chars(pair), text_bytes());
  std::vector<char> out(text.size() * 4 + 64);
  iconv_t cd = iconv_open(pair.target_iconv, pair.source_iconv);
  double library_s = 0, iconv_s = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const char *in = text.data();
    int in_len = static_cast<int>(text.size());
    char *o = out.data();
    int room = static_cast<int>(out.size());
    int substituted = 0;
    if (gl_convert_run(cv, &in, &in_len, &o, &room, &substituted) != 0) {
      state.SkipWithError("the library's run failed");
      break;
    }
    const double run_s = seconds_since(start);
    library_s += run_s;
    size_t library_bytes = static_cast<size_t>(o - out.data());

    start = std::chrono::steady_clock::now();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *iin = const_cast<char *>(text.data()), *iout = out.data();
    size_t in_left = text.size(), out_left = out.size();
    if (iconv(cd, &iin, &in_left, &iout, &out_left) == static_cast<size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &iout, &out_left) == static_cast<size_t>(-1)) {
      state.SkipWithError("iconv failed");
      break;
    }
    iconv_s += seconds_since(start);
    if (static_cast<size_t>(iout - out.data()) != library_bytes) {
      state.SkipWithError("the outputs differ in length");
      break;
    }
    state.SetIterationTime(run_s);
  }
  const double mb =
      static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
  if (library_s > 0 && iconv_s > 0) {
    state.counters["library_MB_per_s"] = mb / library_s;
    state.counters["iconv_MB_per_s"] = mb / iconv_s;
    state.counters["speed_vs_iconv"] = iconv_s / library_s;
  }
  iconv_close(cd);
  gl_close_conversion(cv);
  gl_registry_reset();
}

BENCHMARK_CAPTURE(BM_ConvertAgainstIconv, latin1_to_437,
                  BenchPair{"en_US.cp437", "en_US.8859-1", "IBM437", "ISO-8859-1", false})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConvertAgainstIconv, eucjp_to_latin1,
                  BenchPair{"en_US.8859-1", "ja_JP.ujis", "ISO-8859-1", "EUC-JP", true})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConvertAgainstIconv, eucjp_to_ibm939,
                  BenchPair{"ja_JP.ibm939", "ja_JP.ujis", "IBM939", "EUC-JP", true})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Opening and closing the EUC-JP objects, as every client start does.
void BM_OpenEucJpConversions(benchmark::State &state) {
  int32_t err = 0;
  gl_read_registry(&err, (kLkq + "/cm3/registry").c_str());
  const std::string dir = kLkq + "/cv9";
  for (auto _ : state) {
    CodesetConversion *to = nullptr, *from = nullptr;
    if (gl_open_conversion(&to, "en_US.8859-1", "ja_JP.ujis", nullptr, dir.c_str()) != 1 ||
        gl_open_conversion(&from, "ja_JP.ujis", "en_US.8859-1", nullptr, dir.c_str()) != 1) {
      state.SkipWithError("the conversion objects do not open");
    }
    gl_close_conversion(to);
    gl_close_conversion(from);
  }
  gl_registry_reset();
}
BENCHMARK(BM_OpenEucJpConversions)->Unit(benchmark::kMillisecond);

}  // namespace
