// Opening BIFF5 workbooks of 2,000 to 8,000 FONT records (each font a
// document format of its own) through the open path: the time per font
// stays the same as the count grows (the fitted complexity is linear).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_open.h"
#include "formats/ole2/compound_document.h"
#include "foundation/byteorder.h"

namespace {

void put_record(std::vector<uint8_t> *stream, uint16_t type, const std::vector<uint8_t> &body) {
  uint8_t header[4];
  le_put_u16(header, type);
  le_put_u16(header + 2, static_cast<uint16_t>(body.size()));
  stream->insert(stream->end(), header, header + 4);
  stream->insert(stream->end(), body.begin(), body.end());
}

// A BIFF5 FONT body: a height of 8 to 71 points, plain, no colour.
std::vector<uint8_t> font_body(int i) {
  std::vector<uint8_t> body(14, 0);
  le_put_u16(body.data(), static_cast<uint16_t>(20 * (8 + i % 64)));
  le_put_u16(body.data() + 4, 0x7FFF);
  le_put_u16(body.data() + 6, 400);
  const std::string name = "Font" + std::to_string(i);
  body.push_back(static_cast<uint8_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  return body;
}

// The workbook stream: globals with `fonts` FONT records and one sheet.
std::vector<uint8_t> fonts_workbook(int fonts) {
  std::vector<uint8_t> stream;
  const std::vector<uint8_t> globals = {0x00, 0x05, 0x05, 0x00, 0xBB, 0x0D, 0xCC, 0x07};
  const std::vector<uint8_t> sheet = {0x00, 0x05, 0x10, 0x00, 0xBB, 0x0D, 0xCC, 0x07};
  put_record(&stream, 0x0809, globals);
  for (int i = 0; i < fonts; i++) put_record(&stream, 0x0031, font_body(i));
  put_record(&stream, 0x0085, {0, 0, 0, 0, 0, 0, 1, 'S'});
  put_record(&stream, 0x000A, {});
  put_record(&stream, 0x0809, sheet);
  put_record(&stream, 0x000A, {});
  return stream;
}

bool write_workbook(const std::string &path, int fonts) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::vector<uint8_t> stream = fonts_workbook(fonts);
  const int written = ole2_write(file, stream.data(), static_cast<int32_t>(stream.size()));
  return std::fclose(file) == 0 && written == 1;
}

void BM_ExcelOpenFonts(benchmark::State &state) {
  const int fonts = static_cast<int>(state.range(0));
  const std::string path = "/tmp/vorla_excel_fonts_" + std::to_string(getpid()) + ".xls";
  if (!workload_commands_loaded() || !write_workbook(path, fonts)) {
    state.SkipWithError("the workbook could not be written");
    return;
  }
  bench_time_opens(state, path);
  std::remove(path.c_str());
  state.SetComplexityN(fonts);
  state.counters["fonts_per_s"] =
      benchmark::Counter(static_cast<double>(fonts) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExcelOpenFonts)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
