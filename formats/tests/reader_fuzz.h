// The pieces the fuzz loops of the 1-2-3 and SYLK readers share: how long
// a loop runs (a short default, VORLA_FUZZ_ROUNDS rounds, or
// VORLA_FUZZ_SECONDS seconds for the long runs), the damage done to a
// sound file, and a fixture that reads files into a fresh document with
// every question answered as a batch run would, then recalculates and
// saves what the read left.
#ifndef VORLA_FORMATS_TESTS_READER_FUZZ_H
#define VORLA_FORMATS_TESTS_READER_FUZZ_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "docfile/import_services.h"
#include "docfile/open_state.h"
#include "formats/foreign_import.h"
#include "formats/foreign_writers.h"
#include "formats/lotus/lotus_prompt.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/stream.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "testsupport/fuzz_rounds.h"

using FuzzClock = std::chrono::steady_clock;

// Whether round `round` (from 0) runs: VORLA_FUZZ_SECONDS bounds the
// loop's time, else VORLA_FUZZ_ROUNDS or `default_rounds` its rounds.
inline bool fuzz_goes_on(int round, FuzzClock::time_point start, int default_rounds) {
  if (const char *seconds = std::getenv("VORLA_FUZZ_SECONDS"))
    return FuzzClock::now() - start < std::chrono::seconds(std::atol(seconds));
  return round < fuzz_rounds(default_rounds);
}

// `file` damaged after its first `keep` bytes: one to six bytes changed
// (to a byte of `alphabet` when one is given), a few bytes inserted or
// dropped, or the file cut short.
inline std::string fuzz_damage(const std::string &file, size_t keep, std::mt19937 &random,
                               const std::string &alphabet = "") {
  std::string out = file;
  if (out.size() <= keep) return out;
  auto any_byte = [&] {
    return alphabet.empty() ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
  };
  const size_t span = out.size() - keep;
  switch (random() % 4) {
    case 0:
      out.resize(keep + random() % span);
      break;
    case 1:
      for (int i = 0, n = 1 + static_cast<int>(random() % 6); i < n; i++)
        out[keep + random() % span] = any_byte();
      break;
    case 2:
      out.insert(keep + random() % span, 1 + random() % 6, any_byte());
      break;
    default: {
      const size_t at = keep + random() % span;
      out.erase(at, 1 + random() % 6);
      break;
    }
  }
  return out;
}

inline std::string fuzz_read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The kinds a fuzz round reads and saves.
enum FuzzKind { FUZZ_WKS, FUZZ_WK1, FUZZ_SYLK };

class ReaderFuzzTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    char pattern[] = "/tmp/vlreaderfuzzXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    path_ = std::string(pattern) + "/file";
    saved_runner_ = lotus_prompt_runner;
    saved_question_ = open_question_runner;
    saved_box_ = box_ops;
    lotus_prompt_runner = [](const char *, double *answer) {
      *answer = LOTUS_ANSWER_STOP_ASKING;
      return 1;
    };
    open_question_runner = [](const char *, QuestionAnswer *answer) {
      c_to_pstr_buf("N", answer->text);
      return 1;
    };
    box_ops.message_box = [](const char *, const char *, int) { return 1; };
  }
  void TearDown() override {
    lotus_prompt_runner = saved_runner_;
    open_question_runner = saved_question_;
    box_ops = saved_box_;
    DepsTest::TearDown();
    std::remove(path_.c_str());
    std::remove(path_.substr(0, path_.rfind('/')).c_str());
  }

  // Reads `bytes`, written to the scratch file, into a fresh document: a
  // 1-2-3 file of the reader's `variant` (1 WKS, 2 WK1, 3 and 4
  // multi-sheet), or SYLK (variant 0) through the shared line reader.
  int read(const std::string &bytes, int variant) {
    fresh_document();
    std::FILE *f = std::fopen(path_.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    pending_error = PendingError{};
    current_document = doc_;
    current_sheet = current_row = current_column = 0;
    LenString name[PSTR_MAX_LEN + 2];
    to_pstr(path_, name);
    if (variant == 0) {
      if (!import_lines_begin(name)) return 0;
      const int ok = read_sylk(import_line_plain);
      import_lines_end();
      return ok;
    }
    stream_dispose(&doc_->stream);
    EXPECT_EQ(stream_init(&doc_->stream, name, 1, STREAM_MODE_READ), IO_OK);
    EXPECT_EQ(stream_open(&doc_->stream), IO_OK);
    const int ok = read_lotus(variant);
    stream_close(&doc_->stream);
    return ok;
  }

  // Recalculates what the read left and saves it as `kind`; the bytes.
  std::string recalculate_and_save(FuzzKind kind) {
    recalc_switches.suspended = 0;
    doc_deps_state(doc_) = DEPS_REBUILD;
    doc_recalc_requested(doc_) = 1;
    recalculate(1);
    recalc_switches.suspended = 1;
    saved_bytes().clear();
    current_document = doc_;
    current_sheet = current_row = current_column = 0;
    pending_error = PendingError{};
    if (kind == FUZZ_SYLK)
      write_sylk(save_sink);
    else
      write_lotus(kind == FUZZ_WKS ? 0 : 1, save_sink);
    return saved_bytes();
  }

  // One fuzz round: reads `damaged` as `variant` does, recalculates and
  // saves what the read left as `kind`, and opens the saved copy of a
  // file that opened. Whether it opened; read_error_ keeps the error a
  // failed read posted.
  bool fuzz_round(const std::string &damaged, int variant, FuzzKind kind) {
    const int ok = read(damaged, variant);
    read_error_ = pending_error.pending_code;
    const std::string copy = recalculate_and_save(kind);
    if (!ok) return false;
    EXPECT_EQ(read(copy, variant_of(kind)), 1)
        << "saved as " << kind << ": " << pending_error.pending_code;
    return true;
  }

  // The reader's variant for a file saved as `kind`.
  static int variant_of(FuzzKind kind) { return kind == FUZZ_SYLK ? 0 : kind == FUZZ_WKS ? 1 : 2; }

  int read_error_ = 0;

 private:
  static std::string &saved_bytes() {
    static std::string bytes;
    return bytes;
  }
  static int save_sink(const uint8_t *bytes, int32_t count) {
    saved_bytes().append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
    return 1;
  }

  std::string path_;
  int (*saved_runner_)(const char *, double *) = nullptr;
  int (*saved_question_)(const char *, QuestionAnswer *) = nullptr;
  BoxOps saved_box_{};
};

#endif
