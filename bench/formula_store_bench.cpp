// Storing formulas in a document's formula table: 100,000 formula cells of
// which 1,000 distinct formulas, as a sheet filled down from a few rows of
// formulas looks. Identical code is shared, so every store after the first
// of each formula is a lookup.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "formula/compile.h"
#include "foundation/pstring.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/sheets.h"

namespace {

constexpr int kCells = 100000;
constexpr int kDistinct = 1000;

struct Workload {
  WorksheetDocument *document = nullptr;
  std::vector<std::vector<uint8_t>> codes;  // the distinct formulas
};

// The document and the compiled formulas, made once.
Workload *workload() {
  static Workload *w = [] {
    auto *made = new Workload;
    LenString path[257];
    c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path);
    if (!load_commands_file(path)) return made;
    LenString name[257];
    made->document = doc_new_record(nullptr, c_to_pstr("Bench", name));
    if (made->document == nullptr || !doc_create_sheets(made->document, 1)) return made;
    current_document = made->document;
    current_sheet = 0;
    for (int i = 0; i < kDistinct; i++) {
      std::string text = "A" + std::to_string(i + 1) + "*2+sum(B1..B" + std::to_string(i + 1) +
                         ")/" + std::to_string(i % 7 + 1);
      int length = compile_formula_text(text.c_str());
      made->codes.emplace_back(compile_code_start, compile_code_start + length);
    }
    return made;
  }();
  return w;
}

void BM_FormulaStoreShared(benchmark::State &state) {
  Workload *w = workload();
  if (w->document == nullptr || w->codes.size() != kDistinct) {
    state.SkipWithError("no commands file or document");
    return;
  }
  std::vector<uint16_t> indexes(kCells);
  for (auto _ : state) {
    for (int i = 0; i < kCells; i++) {
      const std::vector<uint8_t> &code = w->codes[i % kDistinct];
      if (!formula_store(w->document, 0, code.data(), code.size(), &indexes[i], 0)) {
        state.SkipWithError("store failed");
        return;
      }
    }
    state.PauseTiming();
    for (int i = 0; i < kCells; i++) formula_release(w->document, 0, indexes[i]);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCells);
  state.counters["records"] = kDistinct;
}
BENCHMARK(BM_FormulaStoreShared)->Unit(benchmark::kMillisecond);

// Releasing the same 100,000 uses, the last use of each record freeing it.
void BM_FormulaRelease(benchmark::State &state) {
  Workload *w = workload();
  if (w->document == nullptr || w->codes.size() != kDistinct) {
    state.SkipWithError("no commands file or document");
    return;
  }
  std::vector<uint16_t> indexes(kCells);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kCells; i++) {
      const std::vector<uint8_t> &code = w->codes[i % kDistinct];
      formula_store(w->document, 0, code.data(), code.size(), &indexes[i], 0);
    }
    state.ResumeTiming();
    for (int i = 0; i < kCells; i++) formula_release(w->document, 0, indexes[i]);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FormulaRelease)->Unit(benchmark::kMillisecond);

}  // namespace
