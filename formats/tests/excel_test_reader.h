// The Excel reader that tests hand to record steps, decoder calls and the
// plain reader: one for the whole test program, as read_excel makes one
// for each import, filling the current document.
#ifndef VORLA_FORMATS_TESTS_EXCEL_TEST_READER_H
#define VORLA_FORMATS_TESTS_EXCEL_TEST_READER_H

#include "formats/excel/biff_records.h"
#include "sheet/document.h"

inline ExcelReader *test_reader() {
  static BiffLoopState loop;
  static ExcelReader reader;
  reader.document = current_document;
  reader.stream = current_document == nullptr ? nullptr : &current_document->stream;
  reader.loop = &loop;
  return &reader;
}

#endif
