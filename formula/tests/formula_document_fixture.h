// A test document for the formula compiler and lister: four sheets, two
// defined names, open and closed linked documents with names that need
// quoting, and script globals and procedures in its external-name table.
// Formulas are compiled and listed from cell C5 of its first sheet, with
// the commands file built from data/ loaded.
#ifndef VORLA_FORMULA_TESTS_FORMULA_DOCUMENT_FIXTURE_H
#define VORLA_FORMULA_TESTS_FORMULA_DOCUMENT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/lister.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "sheet/compile_error_slot.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

class FormulaDocumentTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    make_document(&other_, "Other");
    make_document(&spaced_, "My Doc");
    make_document(&quoted_, "It's");
    add_name(&other_, "Rate");
    other_.next = &spaced_;
    spaced_.next = &quoted_;
    doc_list = &other_;

    make_document(&book_, "Book");
    add_sheets({"Sheet1", "Sheet2", "My Sheet", "It's"});
    add_name(&book_, "Total");
    add_name(&book_, "Rate");
    add_link("Other", nullptr);                 // 0: open, plain name
    add_link("My Doc", nullptr);                // 1: open, a blank in its name
    add_link("It's", nullptr);                  // 2: open, a quote in its name
    add_link("closed", "/data/closed.vpd");     // 3: not open, a path recorded
    add_link("a]b", nullptr);                   // 4: not open, a bracket in its name
    add_external("Lib", {0}, "counter");        // 0: a global
    add_external("My Lib", {1, 1, 0}, "calc");  // 1: a procedure of a quoted script
    add_external("Lib", {0}, "odd name");       // 2: a name that needs quotes
    add_external("Lib", {0}, "it's");           // 3: a quote in the name
    add_external("Lib", {1, 2, 0}, "ext");      // 4: an external function

    current_document = nullptr;
    current_sheet = 0;
    current_row = 4;
    current_column = 2;
  }

  void TearDown() override {
    formula_table_free(&book_);
    for (WorksheetDocument *d : {&book_, &other_, &spaced_, &quoted_}) free_member_document(d);
  }

  // The code of `text` as a cell formula of C5 with its layout kept, or
  // nothing when it does not compile whole.
  static std::vector<uint8_t> compile_kept(const std::string &text) {
    compile_keep_layout++;
    int length = compile_formula_text(text.c_str());
    compile_keep_layout--;
    if (length == 0 || *formula_token.start != '\0') return {};
    return std::vector<uint8_t>(compile_code_start, compile_code_start + length);
  }

  // The listing of `code` as the formula of C5 of the test document.
  std::string list_kept(const std::vector<uint8_t> &code) {
    char out[1024];
    int16_t n = list_code(&book_, code.data(), code.size(), out, sizeof out);
    return n < 0 ? "<listing failed>" : std::string(out, static_cast<size_t>(n));
  }

  static LenString *heap_pstr(const char *text) { return pstr_dup(c_to_pstr(text, nullptr)); }

  static void make_document(WorksheetDocument *d, const char *name) {
    *d = WorksheetDocument{};
    d->stream.base_name = heap_pstr(name);
    d->reference_style = REF_STYLE_A1;
  }

  void add_sheets(std::initializer_list<const char *> names) {
    size_t n = names.size();
    book_.sheet_index = static_cast<SheetIndexEntry *>(mem_alloc_zero(n * sizeof(SheetIndexEntry)));
    book_.sheets = static_cast<SheetRecord *>(mem_alloc_zero(n * sizeof(SheetRecord)));
    int i = 0;
    for (const char *name : names) {
      book_.sheet_index[i].name = heap_pstr(name);
      book_.sheet_index[i].position = static_cast<int16_t>(i);
      book_.sheets[i].sheet_id = static_cast<int16_t>(i);
      i++;
    }
    book_.sheet_index_count = book_.sheet_count = static_cast<uint16_t>(n);
  }

  static void add_name(WorksheetDocument *d, const char *name) {
    size_t old = d->name_count * sizeof(NameRecord *);
    ASSERT_EQ(mem_resize(&d->names, old, old + sizeof(NameRecord *)), 1);
    uint8_t code[] = {OP_END};
    d->names[d->name_count++] = name_record_new(c_to_pstr(name, nullptr), code, 1);
  }

  void add_link(const char *name, const char *path) {
    ASSERT_EQ(doc_find_or_add_link(&book_, c_to_pstr(name, nullptr)), 1);
    if (path != nullptr) book_.links[doc_current_link].path = heap_pstr(path);
  }

  // An external-name entry: `head` is its kind byte (and for procedures
  // its count and flags bytes), then the name.
  void add_external(const char *script, std::vector<uint8_t> head, const char *name) {
    LenString descriptor[256];
    descriptor[0] = static_cast<LenString>(head.size() + std::strlen(name));
    std::memcpy(descriptor + 1, head.data(), head.size());
    std::memcpy(descriptor + 1 + head.size(), name, std::strlen(name));
    LenString script_name[256];
    c_to_pstr(script, script_name);
    ASSERT_EQ(doc_register_external_function(&book_, script_name, descriptor), 1);
  }

  DocumentStateGuard saved_cell_;
  WorksheetDocument book_{}, other_{}, spaced_{}, quoted_{};
};

// The same with the test document current and no compile error pending
// before and after each test: for tests that compile against it.
class CompilingDocumentTest : public FormulaDocumentTest {
 protected:
  void SetUp() override {
    FormulaDocumentTest::SetUp();
    current_document = &book_;
    compile_error = 0;
  }
  void TearDown() override {
    compile_error = 0;
    FormulaDocumentTest::TearDown();
  }
};

#endif
