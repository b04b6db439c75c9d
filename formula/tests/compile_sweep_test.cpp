// Compiling formulas while memory runs out: the compiler itself allocates
// nothing, but a reference to a document not linked yet adds a link and a
// script name adds an external-name entry. Each failure is compile error
// 21 with the document's tables whole. (An error met on the first token of
// an entry is replaced by error 4, so the names come later here.)
#include <gtest/gtest.h>

#include <algorithm>

#include "data/messages.h"
#include "formula/compile.h"
#include "formula/tests/formula_document_fixture.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/compile_error_slot.h"

namespace {

class CompileSweepTest : public CompilingDocumentTest {
 protected:
  // Every entry of the link and external-name tables is whole.
  void expect_tables_whole() {
    for (int i = 0; i < book_.link_count; i++) EXPECT_NE(book_.links[i].name, nullptr) << i;
    for (int i = 0; i < book_.external_count; i++) {
      EXPECT_NE(doc_external_descriptor(&book_, i), nullptr) << i;
    }
  }

  // Sweeps the compilation of `text`; the allocations it made. A failed
  // compilation may leave the entries it added before the failure (as one
  // that meets a syntax error does), never more than a whole one adds.
  long sweep(const char *text, bool persistent) {
    int most_links = 0, most_externals = 0;
    const long runs = mem_sweep(
        persistent,
        [&] {
          compile_error = 0;
          return compile_formula_text(text) > 0 ? 1 : 0;
        },
        [&](int result) {
          EXPECT_EQ(result, 0);
          EXPECT_EQ(compile_error, ERR_OUT_OF_MEMORY);
          EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
          expect_tables_whole();
          most_links = std::max<int>(most_links, book_.link_count);
          most_externals = std::max<int>(most_externals, book_.external_count);
        });
    EXPECT_LE(most_links, book_.link_count);
    EXPECT_LE(most_externals, book_.external_count);
    return runs;
  }
};

TEST_F(CompileSweepTest, NewLinksAndExternalNamesFailAsErrorTwentyOne) {
  struct Case {
    const char *text;
    bool persistent;
  } cases[] = {
      {"1+Fresh:A1", false},
      {"2*Fresher:A1..B2", true},
      {"1+Lib:fresh", false},
      {"1+'New Lib':proc(1,2)", true},
      {"1+Lib:nest(Lib:nest(2,3))+Third:C3", false},
      {"1+Lib:nest2(Lib:nest2(2,3))+Fourth:C3", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_GT(sweep(c.text, c.persistent), 0);
    EXPECT_EQ(compile_error, 0);
  }
}

}  // namespace
