// The external interfaces at size: a runtime bundle of 20,000 files
// written, opened and searched; 10,000 calls of an external program with
// two numbers and one 100 x 100 array; 100,000 cell-change notices with
// and without an add-in listening on the cell slot.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "extern/addin_notify.h"
#include "extern/addin_vectors.h"
#include "extern/boundin.h"
#include "extern/bundle.h"
#include "extern/bundle_write.h"
#include "extern/external_call.h"
#include "extern/externals.h"
#include "formula/value_stack.h"
#include "foundation/pstring.h"
#include "foundation/value.h"

namespace {

// A length-prefixed string: element 0 holds the count and the characters follow. `skip` leaves
// that many zero elements before the characters and counts them, so Text("add", 1) is 4, 0, 'a',
// 'd', 'd'. Text and skip together must fit the 257 elements after the count.
struct Text {
  LenString b[258] = {};
  explicit Text(const std::string &s, int skip = 0) {
    b[0] = static_cast<LenString>(s.size() + skip);
    memcpy(b + 1 + skip, s.data(), s.size());
  }
  // The pointer leads into this object, so a temporary Text passed as an argument lasts only until
  // the call's full expression ends.
  operator const LenString *() const { return b; }
};

std::string scratch_dir() {
  // mkdtemp fills in the X's in place, so this must be a writable array; the returned std::string
  // copies it before it goes out of scope.
  char tmpl[] = "/tmp/vlextbenchXXXXXX";
  return mkdtemp(tmpl);
}

void BM_Bundle20000(benchmark::State &state) {
  const std::string dir = scratch_dir();
  const std::string file = dir + "/one";
  // The temporary stream closes at the end of the statement, so the content is on file before the
  // bundle writer reads it.
  std::ofstream(file) << "content";
  const std::string bundle = dir + "/big.brf";
  for (auto _ : state) {
    BundleWriter *w = bundle_writer_new();
    create_bundle(w, Text(bundle));
    // The one small file goes in under 20,000 different names, n0 to n19999.
    for (int i = 0; i < 20000; i++)
      add_bundle_file(w, Text(file), Text("n" + std::to_string(i)), 9, 0);
    finish_bundle(w);
    bundle_writer_free(&w);
    const int fd = open_bundle(Text(bundle), BUNDLE_LOAD_ALL);
    int found = 0;
    // Every seventh name is looked up, 2,858 searches in all.
    for (int i = 0; i < 20000; i += 7)
      found += find_bundle_holding(fd, Text("n" + std::to_string(i)), 0) == fd;
    benchmark::DoNotOptimize(found);
    close_bundle(fd);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Bundle20000)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef VORLA_TEST_EXTERNAL
void BM_ExternalCalls(benchmark::State &state) {
  // With SIGPIPE ignored, writing to a program that has exited gives an error instead of ending
  // the benchmark.
  signal(SIGPIPE, SIG_IGN);
  load_external(Text(VORLA_TEST_EXTERNAL));
  for (auto _ : state) {
    for (int i = 0; i < 10000; i++) {
      ValueRecord args[2] = {};
      args[0].number = i;
      args[1].number = 1;
      ValueRecord result{};
      ext_call_function(args, 2, &result, Text("test_external"), Text("add", 1));
      benchmark::DoNotOptimize(result.number);
    }
    ValueRecord array{};
    const uint16_t extents[2] = {100, 100};
    val_make_array(&array, 2, extents);
    for (uint16_t r = 0; r < 100; r++)
      for (uint16_t c = 0; c < 100; c++) {
        const uint16_t subs[2] = {r, c};
        // Each element gets its own value, 0 to 9999: row 2, column 3 holds 203.
        const double n = r * 100 + c;
        val_array_set_number(&array, subs, &n);
      }
    ValueRecord result{};
    ext_call_function(&array, 1, &result, Text("test_external"), Text("echo", 1));
    val_clear(&array);
    val_clear(&result);
  }
  shutdown_externals();
}
BENCHMARK(BM_ExternalCalls)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

#ifdef VORLA_TEST_ADDINS
// Notices of 100,000 changed cells: arg 0 with no library, 1 with one
// listening on the cell slot.
void BM_CellNotices(benchmark::State &state) {
  boundin_list.services = addin_services();
  boundin_list.callbacks = addin_callbacks();
  if (state.range(0) == 1 && !load_boundins(VORLA_TEST_ADDINS "/new"))
    state.SkipWithError("the add-in did not load");
  // The two coordinates run over 1000 by 100 different cells: i = 12345 gives 345 and 12.
  for (auto _ : state)
    for (int i = 0; i < 100000; i++) addin_notify_cell_changed(nullptr, 0, i % 1000, i / 1000, 1);
  if (state.range(0) == 1) unload_boundin("new");
}
BENCHMARK(BM_CellNotices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
