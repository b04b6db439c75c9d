// Upgrading old script text: a 1 MB script of 10,000 lines, each calling
// an old real-time function (DDEGet, then the next row's name) and padded
// with a comment, rewritten by every row of the rename table in turn and
// compiled again. Each row is one pass over the text, so the time grows
// with the text times the rows, not with the names found. Reports bytes
// per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "formula/cmdfile.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/script_object.h"
#include "script/script_upgrade.h"
#include "script/script_use.h"

namespace {

constexpr int kLines = 10000;
constexpr size_t kLineLength = 100;

const char *const kOldNames[] = {"DDEGet", "getrtdata", "RtStats", "AdeGetItem", "getqid"};

std::string old_script() {
  std::string text = "DECLARE x\r";
  for (int i = 0; i < kLines; i++) {
    std::string line = "x = " + std::string(kOldNames[i % 5]) + "(1, 2) {";
    line.append(kLineLength - 2 - line.size(), '.');
    text += line + "}\r";
  }
  return text;
}

void BM_UpgradeScriptText(benchmark::State &state) {
  LenString buf[257];
  if (!load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", buf))) {
    state.SkipWithError("no commands file");
    return;
  }
  const std::string text = old_script();
  for (auto _ : state) {
    state.PauseTiming();
    auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
    mem_dup_block(text.c_str(), reinterpret_cast<void **>(&s->source), text.size() + 1);
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->version = SCRIPT_VERSION_OLD;
    state.ResumeTiming();
    benchmark::DoNotOptimize(upgrade_script_text(s));
    state.PauseTiming();
    script_release(&s);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UpgradeScriptText)->Unit(benchmark::kMillisecond);

}  // namespace
