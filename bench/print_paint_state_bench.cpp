// The paint settings one printed page of 1,000 cells writes: how many
// colour (SC, SG) and font (SF) lines, beside the distinct values among
// them. The device writes a setting only when it differs from the state
// it tracks; a pop restores the colour and font of its level, so a value
// may rightly be written again. The check replays that rule over the
// text (GS pushes, GR pops, a pattern fill leaves the colour to be set
// again, a page starts in black with no font) and counts the settings it
// finds needless: none are expected.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "foundation/pstring.h"
#include "print/range_picture.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"

namespace {

constexpr int kRows = 50, kColumns = 20;
// Small enough that the 1,000 cells share the first page.
constexpr int16_t kPrintScale = 30;
constexpr int32_t kMarginTwips = 360;

// The cell styles: the default, red text, bold text, a solid light fill.
bool add_styles(WorksheetDocument *document, uint16_t styles[4]) {
  styles[0] = 0;
  FormatEntry variants[3] = {document->formats[0], document->formats[0], document->formats[0]};
  for (FormatEntry &f : variants) {
    f.inherit = 0;
    f.picture = nullptr;
  }
  variants[0].text_color = 0x0000ff;
  variants[1].style_bits |= 0x01;
  variants[2].pattern_color = 0x01e0e0e0;
  for (int i = 0; i < 3; i++)
    if (!doc_format_intern(document, &variants[i], &styles[i + 1])) return false;
  return true;
}

bool fill(WorksheetDocument *document) {
  uint16_t styles[4];
  if (!add_styles(document, styles)) return false;
  LenString text[PSTR_MAX_LEN + 2];
  c_to_pstr("label", text);
  for (int row = 0; row < kRows; row++) {
    for (int column = 0; column < kColumns; column++) {
      CellImage image{};
      image.style = styles[(row / 3 + column) % 4];
      const bool is_text = (row + column) % 5 == 0;
      image.value.number = row * 100.0 + column + 0.25;
      if (store_cell(document, 0, row, column, is_text ? text : nullptr, &image,
                     is_text ? STORE_TEXT : STORE_NUMBER, 0) != 1)
        return false;
    }
  }
  PageSetup *setup = document->page_setups;
  for (int32_t &margin : setup->margins) margin = kMarginTwips;
  setup->zoom = kPrintScale;
  // The default page setup prints at the document's own zoom.
  document->view.zoom = kPrintScale;
  return true;
}

// What the replay finds in a printed text.
struct SettingCounts {
  int colour_lines = 0, font_lines = 0, needless = 0, texts = 0;
  std::set<std::string> colours, fonts;
};

// The state PostScript holds while the text runs: a colour (or none after
// a pattern fill) and a font, saved and restored by GS and GR.
struct PaintState {
  std::string colour, font;
};

bool ends_with(const std::string &line, const char *word) {
  const std::string w = word;
  return line.size() >= w.size() && line.compare(line.size() - w.size(), w.size(), w) == 0;
}

SettingCounts replay(const std::string &text) {
  SettingCounts counts;
  const PaintState page_start{"black", ""};
  PaintState now = page_start;
  std::vector<PaintState> saved;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (ends_with(line, " SH")) counts.texts++;
    if (line.rfind("%%Page: ", 0) == 0) {
      now = page_start;
      saved.clear();
    } else if (line == "GS") {
      saved.push_back(now);
    } else if (line == "GR" && !saved.empty()) {
      now = saved.back();
      saved.pop_back();
    } else if (ends_with(line, " GF") || ends_with(line, " CF")) {
      now.colour.clear();
    } else if (ends_with(line, " SG") || ends_with(line, " SC")) {
      const std::string value = line.substr(0, line.size() - 3);
      const bool black = value == "0.000" || value == "0.000 0.000 0.000";
      const std::string colour = black ? "black" : value;
      counts.colour_lines++;
      counts.colours.insert(colour);
      if (colour == now.colour) counts.needless++;
      now.colour = colour;
    } else if (ends_with(line, " SF")) {
      const std::string font = line.substr(0, line.size() - 3);
      counts.font_lines++;
      counts.fonts.insert(font);
      if (font == now.font) counts.needless++;
      now.font = font;
    }
  }
  return counts;
}

void BM_PaintSettingsOfAThousandCellPage(benchmark::State &state) {
  SheetBenchWindow bench{};
  if (!sheet_bench_document(&bench) || !fill(bench.document)) {
    state.SkipWithError("no display, device or commands file");
    return;
  }
  const std::string output =
      (std::filesystem::temp_directory_path() / "vorla_paint_state_bench.ps").string();
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(output.c_str(), name);
  for (auto _ : state) {
    print_set_job_options(1, 1, name);
    benchmark::DoNotOptimize(print_document(bench.document, PRINT_KIND_AT_ONCE));
  }
  std::ifstream in(output, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const SettingCounts counts = replay(text.str());
  state.counters["colour_lines"] = counts.colour_lines;
  state.counters["distinct_colours"] = double(counts.colours.size());
  state.counters["font_lines"] = counts.font_lines;
  state.counters["distinct_fonts"] = double(counts.fonts.size());
  state.counters["needless"] = counts.needless;
  state.counters["texts_shown"] = counts.texts;
  if (counts.needless != 0) state.SkipWithError("a setting repeats the state in force");
  std::remove(output.c_str());
  print_set_job_options(1, 0x7fff, nullptr);
  sheet_bench_close(&bench);
}

BENCHMARK(BM_PaintSettingsOfAThousandCellPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
