// The Type 1 rasterizer: loading the 35 fonts in their text, hexadecimal
// and segmented binary forms, and rendering every glyph of them at 12, 24
// and 72 pixels an em, filled (mode 1) and outlined (mode 2), with
// FreeType's Type 1 driver on the same files and sizes beside it as the
// anchor (glyphs per second; compare the medians of repeated runs).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/afm.h"
#include "graphics/tests/type1_forms.h"
#include "graphics/type1_glue.h"

namespace {

const char kDir[] = "/usr/share/fonts/type1/urw-base35/";

std::vector<std::string> font_paths() {
  std::vector<std::string> paths;
  if (DIR *dir = opendir(kDir)) {
    while (dirent *e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() > 3 && name.substr(name.size() - 3) == ".t1") paths.push_back(kDir + name);
    }
    closedir(dir);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The fonts in one form, written once to files of their own.
std::vector<std::string> fonts_in_form(int form) {
  static std::vector<std::string> forms[3];
  if (!forms[form].empty() || form == 0) return form == 0 ? font_paths() : forms[form];
  int i = 0;
  for (const std::string &path : font_paths()) {
    std::string text = t1test::read_file(path);
    std::string out = "/tmp/vorla_type1_bench_" + std::to_string(form) + "_" + std::to_string(i++);
    std::string data = form == 1 ? t1test::to_hex(text) : t1test::to_segments(text);
    if (FILE *f = fopen(out.c_str(), "wb")) {
      fwrite(data.data(), 1, data.size(), f);
      fclose(f);
    }
    forms[form].push_back(out);
  }
  return forms[form];
}

struct Loaded {
  std::vector<OutlineFontRecord> records;
  explicit Loaded(const std::vector<std::string> &paths) : records(paths.size()) {
    for (size_t i = 0; i < paths.size(); i++) {
      records[i].font_path = const_cast<char *>(paths[i].c_str());
      t1glue_open_font_file(&records[i]);
    }
  }
  ~Loaded() {
    for (OutlineFontRecord &r : records) t1glue_close_font(&r);
  }
};

// Time per font, by form: 0 text, 1 hexadecimal, 2 binary.
void BM_Type1LoadFonts(benchmark::State &state) {
  std::vector<std::string> paths = fonts_in_form(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Loaded fonts(paths);
    benchmark::DoNotOptimize(fonts.records.data());
  }
  state.counters["seconds_per_font"] = benchmark::Counter(
      static_cast<double>(paths.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Type1LoadFonts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every glyph of the 35 fonts at range(0) pixels in mode range(1).
void BM_Type1RenderGlyphs(benchmark::State &state) {
  static Loaded fonts(font_paths());
  double pixels = static_cast<double>(state.range(0));
  const double matrix[6] = {pixels, 0, 0, pixels, 0, 0};
  int64_t glyphs = 0, passes = 0;
  for (auto _ : state) {
    for (OutlineFontRecord &r : fonts.records) {
      if (r.font == nullptr || !t1glue_set_transform(static_cast<int>(state.range(1)), matrix, &r))
        continue;
      for (int i = 0; i < r.font->charstring_count; i++) {
        if (type1_make_char(r.font->charstrings[i].name))
          benchmark::DoNotOptimize(t1glue_take_glyph());
        passes += type1_last_pass_count();
        glyphs++;
      }
    }
  }
  state.SetItemsProcessed(glyphs);
  state.counters["passes_per_glyph"] = static_cast<double>(passes) / static_cast<double>(glyphs);
}
BENCHMARK(BM_Type1RenderGlyphs)
    ->ArgsProduct({{12, 24, 72, 100, 150, 200}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// The anchor: FreeType renders the same glyphs in monochrome.
void BM_FreeTypeRenderGlyphs(benchmark::State &state) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return state.SkipWithError("no FreeType");
  std::vector<std::string> paths = font_paths();
  std::vector<FT_Face> faces;
  for (const std::string &path : paths) {
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) faces.push_back(face);
  }
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (FT_Face face : faces) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(state.range(0)));
      for (FT_Long g = 0; g < face->num_glyphs; g++) {
        FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        glyphs++;
      }
    }
  }
  state.SetItemsProcessed(glyphs);
  for (FT_Face face : faces) FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderGlyphs)
    ->Arg(12)
    ->Arg(24)
    ->Arg(72)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
