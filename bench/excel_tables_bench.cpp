// Opening BIFF5 workbooks of 2,000 to 8,000 records that each add one
// entry to a table of the reader or of the document, through the open
// path: number formats (each its own document format), row heights (each
// a size run of its own), XF records between the cells that use them, and
// names. The time per record stays the same as the count grows (the
// fitted complexity is linear); counters give the sizes of the tables
// the last open left, to show that each record made its entry.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_open.h"
#include "formats/ole2/compound_document.h"
#include "foundation/byteorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0;
constexpr uint16_t kSheet = 0x0085, kNumber = 0x0203, kRow = 0x0208, kName = 0x0018;
constexpr uint16_t kFirstCustom = 164;

void put_record(Bytes *stream, uint16_t type, const Bytes &body) {
  uint8_t header[4];
  le_put_u16(header, type);
  le_put_u16(header + 2, static_cast<uint16_t>(body.size()));
  stream->insert(stream->end(), header, header + 4);
  stream->insert(stream->end(), body.begin(), body.end());
}

Bytes u16s(std::initializer_list<unsigned> words) {
  Bytes out;
  for (unsigned w : words) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}

Bytes font_body() {
  Bytes body = u16s({200, 0, 0x7FFF, 400, 0, 0, 0});
  body.resize(14);
  const std::string name = "Arial";
  body.push_back(static_cast<uint8_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  return body;
}

// A number format of its own: two decimals and a unit text.
Bytes format_body(int i) {
  Bytes body = u16s({static_cast<unsigned>(kFirstCustom + i)});
  const std::string text = "0.00\" u" + std::to_string(i) + "\"";
  body.push_back(static_cast<uint8_t>(text.size()));
  body.insert(body.end(), text.begin(), text.end());
  return body;
}

// A cell XF of font 0 that gives every group itself, with `format`.
Bytes xf_body(unsigned format) { return u16s({0, format, 0x0001, 0xFC00, 0, 0, 0, 0}); }

Bytes number_body(int row, unsigned xf) {
  Bytes body = u16s({static_cast<unsigned>(row), 0, xf});
  const double value = row;
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  body.insert(body.end(), bytes, bytes + 8);
  return body;
}

// Row `row` `height` twips high, of its own height.
Bytes row_body(int row, unsigned height) {
  return u16s({static_cast<unsigned>(row), 0, 1, height, 0, 0, 0x0140, 15});
}

// A name of one cell, B`i + 1`.
Bytes name_body(int i) {
  const std::string name = "N" + std::to_string(i);
  Bytes body = u16s({0});
  body.push_back(0);
  body.push_back(static_cast<uint8_t>(name.size()));
  const Bytes tail = u16s({4, 0, 0});  // formula length, ixals, itab
  body.insert(body.end(), tail.begin(), tail.end());
  body.insert(body.end(), 4, 0);
  body.insert(body.end(), name.begin(), name.end());
  const Bytes ref = {0x24, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 1};
  body.insert(body.end(), ref.begin(), ref.end());
  return body;
}

// What the globals and the one sheet hold besides BOF and EOF.
struct Workbook {
  Bytes globals;
  Bytes sheet;
};

Workbook formats_workbook(int n) {
  Workbook w;
  for (int i = 0; i < n; i++) put_record(&w.globals, kFormat, format_body(i));
  for (int i = 0; i < n; i++) put_record(&w.globals, kXf, xf_body(kFirstCustom + i));
  for (int i = 0; i < n; i++) put_record(&w.sheet, kNumber, number_body(i, i));
  return w;
}

Workbook rows_workbook(int n) {
  Workbook w;
  for (int i = 0; i < n; i++) put_record(&w.sheet, kRow, row_body(i, 20 + i));
  return w;
}

// Each XF is first used by the cell after it.
Workbook xf_cells_workbook(int n) {
  Workbook w;
  for (int i = 0; i < n; i++) {
    put_record(&w.sheet, kXf, xf_body(0));
    put_record(&w.sheet, kNumber, number_body(i, i));
  }
  return w;
}

Workbook names_workbook(int n) {
  Workbook w;
  for (int i = 0; i < n; i++) put_record(&w.globals, kName, name_body(i));
  return w;
}

Bytes workbook_stream(const Workbook &w) {
  Bytes stream;
  put_record(&stream, kBof, {0x00, 0x05, 0x05, 0x00, 0xBB, 0x0D, 0xCC, 0x07});
  put_record(&stream, kFont, font_body());
  stream.insert(stream.end(), w.globals.begin(), w.globals.end());
  put_record(&stream, kSheet, {0, 0, 0, 0, 0, 0, 1, 'S'});
  put_record(&stream, kEof, {});
  put_record(&stream, kBof, {0x00, 0x05, 0x10, 0x00, 0xBB, 0x0D, 0xCC, 0x07});
  stream.insert(stream.end(), w.sheet.begin(), w.sheet.end());
  put_record(&stream, kEof, {});
  return stream;
}

bool write_workbook(const std::string &path, const Workbook &w) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const Bytes stream = workbook_stream(w);
  const int written = ole2_write(file, stream.data(), static_cast<int32_t>(stream.size()));
  return std::fclose(file) == 0 && written == 1;
}

// The sizes of the tables of one more open.
void count_tables(benchmark::State &state, const std::string &path) {
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  box_ops.message_box = [](const char *, const char *, int) { return 1; };
  OpenRequest request{.path = name};
  const bool opened = open_document(&request) != 0;
  box_ops = native_box_ops;
  if (!opened || current_document == nullptr) return;
  const WorksheetDocument *doc = current_document;
  state.counters["formats"] = doc->format_count;
  state.counters["pictures"] = doc->number_format_count;
  state.counters["row_runs"] = doc->row_height_count;
  state.counters["names"] = doc->name_count;
  workload_close_opened(current_document);
}

void time_workbook(benchmark::State &state, Workbook (*make)(int)) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = "/tmp/vorla_excel_tables_" + std::to_string(getpid()) + ".xls";
  if (!workload_commands_loaded() || !write_workbook(path, make(n))) {
    state.SkipWithError("the workbook could not be written");
    return;
  }
  bench_time_opens(state, path);
  count_tables(state, path);
  std::remove(path.c_str());
  state.SetComplexityN(n);
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_ExcelOpenNumberFormats(benchmark::State &state) { time_workbook(state, formats_workbook); }
void BM_ExcelOpenRowHeights(benchmark::State &state) { time_workbook(state, rows_workbook); }
void BM_ExcelOpenXfBetweenCells(benchmark::State &state) {
  time_workbook(state, xf_cells_workbook);
}
void BM_ExcelOpenNames(benchmark::State &state) { time_workbook(state, names_workbook); }

void table_counts(benchmark::internal::Benchmark *b) {
  b->Arg(2000)->Arg(4000)->Arg(8000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ExcelOpenNumberFormats)->Apply(table_counts);
BENCHMARK(BM_ExcelOpenRowHeights)->Apply(table_counts);
BENCHMARK(BM_ExcelOpenXfBetweenCells)->Apply(table_counts);
BENCHMARK(BM_ExcelOpenNames)->Apply(table_counts);

}  // namespace
