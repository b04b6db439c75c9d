// Documents for the formula-table, token-scanner and link tests, made and
// freed through the document's own functions (so the leak sanitizer sees
// what the tables leave behind), with the commands file built from data/
// loaded for the opcode classes. Open documents go into the document list;
// the list, the current cell and the pending error are restored afterwards.
#ifndef VORLA_SHEET_TESTS_FORMULA_DOC_FIXTURE_H
#define VORLA_SHEET_TESTS_FORMULA_DOC_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/compile.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

using Bytes = std::vector<uint8_t>;

// Code built by hand, little-endian as stored.
struct Code {
  Bytes bytes;
  Code &u8(int b) {
    bytes.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  Code &u16(int w) {
    uint8_t b[2];
    le_put_u16(b, static_cast<uint16_t>(w));
    bytes.insert(bytes.end(), b, b + 2);
    return *this;
  }
  Code &op(int op) {
    uint8_t b[3];
    int n = opcode_write(b, op);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
  Code &text(const std::string &s) {
    u8(static_cast<int>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Code &num(double x) {
    op(OP_NUMBER);
    const auto *p = reinterpret_cast<const uint8_t *>(&x);
    bytes.insert(bytes.end(), p, p + 8);
    return *this;
  }
  Bytes end() {
    op(OP_END);
    return bytes;
  }
};

class FormulaDocTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_error_ = pending_error;
    pending_error = PendingError{};
    doc_list = nullptr;
    current_document = nullptr;
  }

  void TearDown() override {
    for (WorksheetDocument *d : loose_) doc_free(d, 1);
    while (doc_list != nullptr) doc_free(doc_list, 1);
    pending_error = saved_error_;
  }

  // A document of `sheets` sheets named "Sheet1".. with `path` as its
  // full path (or none), at the head of the document list.
  WorksheetDocument *open_document(const std::string &name, int sheets = 1,
                                   const std::string &path = "") {
    WorksheetDocument *d = make_document(name, sheets, path);
    d->next = doc_list;
    doc_list = d;
    return d;
  }

  // The same, outside the document list (as a closed document's shadow).
  WorksheetDocument *loose_document(const std::string &name, int sheets = 1) {
    WorksheetDocument *d = make_document(name, sheets, "");
    loose_.push_back(d);
    return d;
  }

  // Takes a document out of the list and frees it, as closing does.
  void close_document(WorksheetDocument *d) { doc_free(d, 1); }

  // Compiles `text` in the context of the current cell; the code with its
  // end opcode.
  static Bytes compile(const char *text) {
    int length = compile_formula_text(text);
    EXPECT_GT(length, 0) << text << ": compile error " << compile_error;
    return Bytes(compile_code_start, compile_code_start + (length > 0 ? length : 0));
  }

  static const LenString *pstr(const std::string &s, LenString *buf) { return to_pstr(s, buf); }

 private:
  static WorksheetDocument *make_document(const std::string &name, int sheets,
                                          const std::string &path) {
    WorksheetDocument *d = nullptr;
    EXPECT_EQ(new_test_document(name, sheets, &d), 1);
    if (d == nullptr) return nullptr;
    LenString buf[PSTR_MAX_LEN + 2];
    if (!path.empty()) pstr_assign(&d->stream.full_path, to_pstr(path, buf));
    return d;
  }

  DocumentStateGuard saved_cell_;
  std::vector<WorksheetDocument *> loose_;
  PendingError saved_error_{};
};

#endif
