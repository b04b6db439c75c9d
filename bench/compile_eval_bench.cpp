// Compiling and running formulas as typed: 100,000 distinct formulas
// ("A<r>*<c>+B<k>", every constant different) compiled in the context of a
// cell and run at once by the interpreter, over a document with numbers in
// A1..A1000 and B1..B1000. Reports formulas per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "formula/compile.h"
#include "formula/interpreter.h"
#include "foundation/pstring.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

constexpr int kFormulas = 100000;
constexpr int kNumberRows = 1000;

// A1..A1000 hold their row number, B1..B1000 half of it.
WorksheetDocument *document() {
  static WorksheetDocument *made = [] {
    LenString buf[257];
    if (!load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", buf))) {
      return static_cast<WorksheetDocument *>(nullptr);
    }
    WorksheetDocument *d = doc_new_record(nullptr, c_to_pstr("CompileEval", buf));
    if (d == nullptr || !doc_create_sheets(d, 1)) return static_cast<WorksheetDocument *>(nullptr);
    d->reference_style = REF_STYLE_A1;
    d->auto_recalc = 1;
    for (int row = 0; row < kNumberRows; row++) {
      for (int column = 0; column < 2; column++) {
        CellImage number{};
        number.value.number = (row + 1) * (column == 0 ? 1.0 : 0.5);
        if (store_cell(d, 0, row, column, nullptr, &number, STORE_NUMBER, 0) != 1) {
          return static_cast<WorksheetDocument *>(nullptr);
        }
      }
    }
    return d;
  }();
  return made;
}

void BM_CompileAndEvaluate(benchmark::State &state) {
  WorksheetDocument *d = document();
  if (d == nullptr) {
    state.SkipWithError("no commands file or document");
    return;
  }
  std::vector<std::string> texts;
  texts.reserve(kFormulas);
  for (int i = 0; i < kFormulas; i++) {
    char text[48];
    std::snprintf(text, sizeof text, "A%d*%d+B%d", i % kNumberRows + 1, i + 1,
                  i * 7 % kNumberRows + 1);
    texts.emplace_back(text);
  }
  current_document = d;
  current_sheet = 0;
  current_row = 0;  // formulas run in D1
  current_column = 3;
  // The stack may not exist yet; the results go in the entry above the top.
  if (!vstack_reserve(2)) {
    state.SkipWithError("no stack");
    return;
  }
  const uint32_t base = vstack_index(vm_sp);
  const uint8_t *const saved_pc = vm_pc;

  const char *failure = nullptr;
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const std::string &text : texts) {
      if (compile_formula_text(text.c_str()) == 0) {
        failure = "compile failed";
        break;
      }
      vm_pc = compile_code_start;
      run_bytecode();
      vm_sp = vstack_at(base);
      ValueRecord *result = vstack_at(base + 1);
      if (result->tag == VAL_NUMBER) total += result->number;
      vm_release_value(result);
      std::memset(result, 0, sizeof *result);
    }
    if (failure != nullptr) break;
  }
  vm_pc = saved_pc;
  // Every formula must have given its number: A<r>*<c>+B<k> is r*c+k/2.
  double expected = 0;
  for (int i = 0; i < kFormulas; i++) {
    expected += (i % kNumberRows + 1) * double(i + 1) + (i * 7 % kNumberRows + 1) * 0.5;
  }
  if (failure == nullptr && total != expected) failure = "wrong results";
  if (failure != nullptr) {
    state.SkipWithError(failure);
    return;
  }
  state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_CompileAndEvaluate)->Unit(benchmark::kMillisecond);

}  // namespace
