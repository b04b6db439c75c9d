// Test helpers of the native records: a document holding every record
// type and cell kind, files written by the record writers in the writer's
// order (the file head left out), and a test-only record loop that hands
// each record to its reader as the reader's loop does. Files live in a
// temporary directory on disk.
#ifndef VORLA_DOCFILE_TESTS_NATIVE_RECORDS_FIXTURE_H
#define VORLA_DOCFILE_TESTS_NATIVE_RECORDS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "docfile/docio.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_storage.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

namespace records_test {

using Bytes = std::vector<uint8_t>;

inline Bytes file_bytes(const std::string &path) {
  Bytes bytes;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

inline void put_file(const std::string &path, const Bytes &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Writes every record the records module owns, in the writer's order,
// then the end record. 1 when every writer succeeded.
inline int write_records(WorksheetDocument *d, int version) {
  int ok = nrec_write_sheet_table(d, version) && nrec_write_headers(d, version);
  for (int type : {NREC_COLUMN_WIDTHS, NREC_ROW_HEIGHTS}) {
    ok = ok && nrec_write_size_runs(d, type, version);
  }
  ok = ok && nrec_write_pairs(d, NREC_MANUAL_BREAKS, version) &&
       nrec_write_pairs(d, NREC_LIST4, version);
  for (int type : {NREC_LINK, NREC_NAME, NREC_FORMULA, NREC_FORMAT, NREC_MODULE, NREC_EXTERNAL}) {
    ok = ok && nrec_write_table(d, type, version);
  }
  if (version >= NATIVE_V10) {
    for (int p = 0; ok && p < d->sheet_count; p++) {
      if (!sheet_absent_at(d, p)) ok = write_row_cells(d, &d->sheets[p], version);
    }
  } else {
    const int p = sheet_position(d, d->current_sheet);
    ok = ok && write_row_cells(d, &d->sheets[p], version);
  }
  ok = ok && nrec_write_print_config(d, version) && nrec_write_table(d, NREC_FONT_NAME, version);
  for (int type : {NREC_ROW_BREAKS, NREC_COLUMN_BREAKS}) {
    ok = ok && nrec_write_size_runs(d, type, version);
  }
  ok = ok && nrec_write_table(d, NREC_SECOND_LINK, version) && nrec_write_data_block(d, version) &&
       nrec_write_list35(d, version);
  return ok && rec_write_header(NREC_END, 0, 0, 0);
}

// Writes the document's records to `path`. 1 on success.
inline int save_records(WorksheetDocument *d, const std::string &path, int version) {
  StreamRecord s{};
  LenString name[258];
  if (stream_init(&s, to_pstr(path, name), 0, STREAM_MODE_UPDATE) != IO_OK ||
      stream_create(&s) != IO_OK) {
    stream_dispose(&s);
    return 0;
  }
  docsave_begin(&s);
  const int ok = write_records(d, version);
  const int flushed = docsave_end(!ok);
  stream_dispose(&s);
  return ok && flushed;
}

// Test-only stand-in for the reader's record loop: the per-sheet
// positioning of version 10 and the dispatch of the records this module
// reads; the sheet selector and the end record handled here.
inline int read_record_loop(NativeReadState *st) {
  for (;;) {
    RecordHeader h;
    if (!docio_read_record_header(&h)) return 0;
    h.type = h.word & NREC_TYPE_MASK;
    WorksheetDocument *d = st->target;
    if (st->version >= NATIVE_V10 && h.type != st->previous_type && h.type != NREC_ROW) {
      st->sheet_position = 0;
    }
    const bool per_sheet = h.type == NREC_HEADER || h.type == NREC_COLUMN_WIDTHS ||
                           h.type == NREC_ROW_HEIGHTS || h.type == NREC_ROW_BREAKS ||
                           h.type == NREC_COLUMN_BREAKS;
    if (st->version >= NATIVE_V10 && per_sheet) {
      while (st->sheet_position < d->sheet_count && sheet_absent_at(d, st->sheet_position)) {
        st->sheet_position++;
      }
      if (st->sheet_position >= d->sheet_count) return 0;
    }
    int ok = 0;
    switch (h.type) {
      case NREC_HEADER:
        ok = nrec_read_header(st, &h);
        break;
      case NREC_COLUMN_WIDTHS:
      case NREC_ROW_HEIGHTS:
      case NREC_ROW_BREAKS:
      case NREC_COLUMN_BREAKS:
        ok = nrec_read_size_runs(st, &h);
        break;
      case NREC_MANUAL_BREAKS:
      case NREC_LIST4:
        ok = nrec_read_pairs(st, &h);
        break;
      case NREC_LINK:
      case NREC_NAME:
      case NREC_FORMULA:
      case NREC_FORMAT:
      case NREC_MODULE:
      case NREC_EXTERNAL:
      case NREC_FONT_NAME:
      case NREC_SECOND_LINK:
        ok = nrec_read_table_entry(st, &h);
        break;
      case NREC_ROW: {
        const int p =
            st->version >= NATIVE_V10 ? st->sheet_position : sheet_position(d, d->current_sheet);
        SheetRecord *sheet = p >= 0 && p < d->sheet_count ? &d->sheets[p] : nullptr;
        ok = read_row_cells(d, sheet, h.index, st->version, h.length);
        break;
      }
      case NREC_PRINT_CONFIG:
        ok = nrec_read_print_config(st, &h);
        break;
      case NREC_SHEETS_OLD:
      case NREC_SHEETS:
        ok = nrec_read_sheet_table(st, &h);
        break;
      case NREC_DATA_BLOCK:
        ok = nrec_read_data_block(st, &h);
        break;
      case NREC_SHEET_SELECT: {
        uint8_t b[2];
        ok = h.length == 2 && docio_read_bytes(b, 2);
        st->sheet_position = static_cast<int16_t>(b[0] | b[1] << 8);
        break;
      }
      case NREC_LIST35:
        ok = nrec_read_list35(st, &h);
        break;
      case NREC_END:
        return 1;
      default:
        ok = h.length == 0 || docio_skip_bytes(h.length);
        break;
    }
    if (!ok) return 0;
    st->previous_type = h.type;
  }
}

// Reads `path` into `d` (current while reading), trying `password` (null:
// none) at a protected header. 1 on success. The file is opened as the
// document's own stream, as the opener does.
inline int load_records(WorksheetDocument *d, const std::string &path, int version,
                        const LenString *password = nullptr) {
  StreamRecord &s = d->stream;
  LenString name[258];
  stream_dispose(&s);
  if (stream_init(&s, to_pstr(path, name), 0, STREAM_MODE_READ) != IO_OK ||
      stream_open_file(&s, 0) != IO_OK) {
    return 0;
  }
  DocReadState saved;
  static uint8_t fallback[DOCREAD_FALLBACK_SIZE];
  docio_read_begin(&s, &saved, fallback);
  WorksheetDocument *previous = current_document;
  current_document = d;
  NativeReadState st{};
  st.main = st.target = d;
  st.version = version;
  st.first_header = 1;
  st.password = password;
  const int ok = read_record_loop(&st);
  current_document = previous;
  docio_read_end(&saved);
  if (d->sheets != nullptr && d->sheet_count > 0) {
    doc_load_sheet_settings(d, sheet_position(d, d->current_sheet));
  }
  stream_close(&s);
  return ok;
}

}  // namespace records_test

#endif
