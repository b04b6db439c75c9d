// Loading the generated locale objects: each object whole (the default
// object's way) and each category on its own (a locale specification's way), as
// every client start and every locale change does it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "locale/frame.h"
#include "locale/lco.h"
#include "locale/locale_context.h"

namespace {

const char *const kObjects[] = {"default.lco",    "en_us/0333.lco",   "ja_jp/e007.lco",
                                "th_th/e01d.lco", "fr_ca/0333.lco",   "he_il/0394.lco",
                                "ar_sa/0441.lco", "th_th/e01dsmo.lco"};
const char *const kCategories[] = {"",        "",         "ctype", "collate",
                                   "numeric", "monetary", "time",  "messages"};

std::string object_path(int index) {
  return std::string(VORLA_BUILD_DATA_DIR) + "/lkq/lc11/" + kObjects[index];
}

void BM_LoadWhole(benchmark::State &state) {
  std::string path = object_path(int(state.range(0)));
  state.SetLabel(kObjects[state.range(0)]);
  for (auto _ : state) {
    LocaleContext *ctx = nullptr;
    gl_new_context(&ctx);
    FILE *stream = fopen(path.c_str(), "r");
    if (!stream || gl_load_lco_all(stream, ctx) != 0 || gl_finish_locale(ctx) != 0)
      state.SkipWithError("the object does not load");
    if (stream) fclose(stream);
    gl_free_context(ctx);
  }
}
BENCHMARK(BM_LoadWhole)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// One category into a context whose LC_CTYPE is loaded already (LC_CTYPE
// itself into an empty one).
void BM_LoadCategory(benchmark::State &state) {
  int index = int(state.range(0));
  int32_t category = int32_t(state.range(1));
  std::string path = object_path(index);
  std::string dir = path.substr(0, path.rfind('/'));
  std::string name = path.substr(path.rfind('/') + 1);
  state.SetLabel(std::string(kObjects[index]) + " " + kCategories[category]);
  LocaleContext *ctx = nullptr;
  gl_new_context(&ctx);
  if (category != GL_CAT_CTYPE)
    gl_free(gl_set_locale(ctx, GL_CAT_CTYPE, name.c_str(), dir.c_str()));
  for (auto _ : state) {
    char *names = gl_set_locale(ctx, category, name.c_str(), dir.c_str());
    if (!names) state.SkipWithError("the category does not load");
    gl_free(names);
  }
  gl_free_context(ctx);
}
BENCHMARK(BM_LoadCategory)
    ->ArgsProduct({{1, 2, 3, 5}, {2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
