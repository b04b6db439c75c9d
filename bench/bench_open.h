// Opening a file in a benchmark as the program opens it: the shell's
// hooks (compound documents), every question answered with its first
// button (a large workbook is read), and each document closed outside the
// timed part.
#ifndef VORLA_BENCH_BENCH_OPEN_H
#define VORLA_BENCH_BENCH_OPEN_H

#include <benchmark/benchmark.h>

#include <string>

#include "bench/workload_entry.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "sheet/document.h"
#include "shell/foundation_hooks.h"
#include "shell/message_box_motif.h"

// Times one open of `path` per iteration; the benchmark is skipped with
// the error when an open fails.
inline void bench_time_opens(benchmark::State &state, const std::string &path) {
  shell_install_foundation_hooks();
  box_ops.message_box = [](const char *, const char *, int) { return 1; };
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  for (auto _ : state) {
    OpenRequest request{.path = name};
    if (!open_document(&request) || current_document == nullptr) {
      state.SkipWithError(
          ("the open failed: error " + std::to_string(pending_error.pending_code)).c_str());
      break;
    }
    state.PauseTiming();
    workload_close_opened(current_document);
    state.ResumeTiming();
  }
  box_ops = native_box_ops;
}

#endif
