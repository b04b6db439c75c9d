// The chart library's archive in the native writer's and reader's buffers:
// storing and loading arrays of numbers and trees of maps, per byte beside
// the writer handling the same bytes alone. Sizes from 10,000
// to 100,000 objects show whether the cost stays linear.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docfile/docio.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/base/numbers.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/map.h"
#include "vt/library_startup.h"

namespace {

// Objects built in memory go through the archive into a scratch file and back again, with the
// timing around whole store or load passes. A builder makes the graph, store() writes it and
// returns the resulting file size, and load() reads it back as a new graph. Both pass their data
// through the shared rec_io buffers, so a document save or read must have begun before a VtStream
// is set on them and must end before the file closes. The writer-alone runs repeat the same file
// steps with plain bytes, which leaves the archive's own cost as the difference.
std::string scratch_file() {
  char name[] = "/tmp/vtarchivebenchXXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

// The path becomes a counted string, its length in the first element and its characters after it,
// so it must stay within 255 characters; the scratch names have 25.
bool open_file(StreamRecord *s, const std::string &path, bool create) {
  LenString name[258] = {};
  name[0] = static_cast<LenString>(path.size());
  std::memcpy(name + 1, path.data(), path.size());
  if (stream_init(s, name, 0, create ? STREAM_MODE_UPDATE : STREAM_MODE_READ) != IO_OK)
    return false;
  return stream_open_path(s, create) == IO_OK;
}

void close_file(StreamRecord *s) {
  stream_close(s);
  stream_dispose(s);
}

// `n` numbers in arrays of 1,000.
VtObject *number_arrays(int n) {
  auto *outer = vt_new<VtArray>();
  // The last array takes what is left: 2,500 numbers make arrays of 1,000, 1,000 and 500.
  for (int a = 0; a * 1000 < n; a++) {
    auto *inner = vt_new<VtArray>();
    for (int i = 0; i < 1000 && a * 1000 + i < n; i++) {
      auto *d = vt_new<VtDouble>(i * 0.5);
      inner->SetAt(i, d);
      // The builder gives up its own reference once the array has the number, so releasing the
      // outer array later frees the whole graph.
      d->Release();
    }
    outer->SetAt(a, inner);
    inner->Release();
  }
  return outer;
}

// `n` trees of 10 maps of two pairs each.
VtObject *trees_of_maps(int n) {
  auto *outer = vt_new<VtArray>();
  for (int t = 0; t < n; t++) {
    auto *tree = vt_new<VtBtree>();
    for (int m = 0; m < 10; m++) {
      auto *map = vt_new<VtMap>();
      for (int p = 0; p < 2; p++) {
        // Keys run 0 and 1 in the first map, 10 and 11 in the second, up to 90 and 91, so no two
        // maps of a tree share a first key. One integer serves as both key and value of its pair.
        auto *key = vt_new<VtInteger>(m * 10 + p);
        VtPosition at = nullptr;
        map->AddPair(key, key, &at);
        key->Release();
      }
      // A map orders after another by its first key.
      tree->AddObject(map);
      map->Release();
    }
    outer->SetAt(t, tree);
    tree->Release();
  }
  return outer;
}

// Stores `root` into the writer's buffer on `path`; the bytes written.
int64_t store(VtObject *root, const std::string &path) {
  StreamRecord s{};
  if (!open_file(&s, path, true)) return 0;
  docsave_begin(&s);
  VtStream stream(rec_io.out_buffer);
  {
    // The inner scope ends the archive before the cursor is read below, so anything its destructor
    // writes is counted too.
    VtArchive archive(&stream, true);
    archive.WriteObject(root);
  }
  // The archive moves the stream's cursor, not the writer's position, so the bytes between the two
  // are handed over here, before the save ends.
  rec_io.write_callback(rec_io.out_pos, static_cast<int32_t>(stream.GetCursor() - rec_io.out_pos));
  docsave_end(0);
  close_file(&s);
  // The size is taken after the file is closed, when all output has reached it; a failure gives 0.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

// The caller owns the returned graph and must release it; null means the file did not open or no
// object was read.
VtObject *load(const std::string &path) {
  StreamRecord s{};
  if (!open_file(&s, path, false)) return nullptr;
  DocReadState saved;
  // This buffer is lent to the reader and has to outlive everything up to docio_read_end.
  uint8_t fallback[DOCREAD_FALLBACK_SIZE];
  docio_read_begin(&s, &saved, fallback);
  VtStream stream(rec_io.in_pos);
  VtObject *root;
  {
    VtArchive archive(&stream, false);
    root = archive.ReadObject(nullptr, &VtObject::classInfo);
  }
  docio_read_end(&saved);
  close_file(&s);
  return root;
}

void store_bench(benchmark::State &state, VtObject *(*make)(int)) {
  VtChartLibraryStartup();
  VtObject *root = make(static_cast<int>(state.range(0)));
  const std::string path = scratch_file();
  int64_t bytes = 0;
  // Every pass creates the file anew from the same graph, so the last size stands for all passes
  // in the byte rate.
  for (auto _ : state) bytes = store(root, path);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["bytes"] = static_cast<double>(bytes);
  root->Release();
  std::remove(path.c_str());
}

void load_bench(benchmark::State &state, VtObject *(*make)(int)) {
  VtChartLibraryStartup();
  VtObject *root = make(static_cast<int>(state.range(0)));
  const std::string path = scratch_file();
  const int64_t bytes = store(root, path);
  // The source graph is gone before timing starts; the loop works from the file alone.
  root->Release();
  for (auto _ : state) {
    VtObject *back = load(path);
    if (back == nullptr) state.SkipWithError("the archive did not load");
    // Freeing the graph is the objects' cost, not the archive's.
    state.PauseTiming();
    if (back != nullptr) back->Release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::remove(path.c_str());
}

// The writer alone on as many bytes as the archive `make` builds takes.
void writer_alone(benchmark::State &state, VtObject *(*make)(int)) {
  VtChartLibraryStartup();
  VtObject *root = make(static_cast<int>(state.range(0)));
  const std::string path = scratch_file();
  // This one store only finds out how many bytes to write.
  const int64_t bytes = store(root, path);
  root->Release();
  std::vector<uint8_t> data(static_cast<size_t>(bytes), 0x5a);
  for (auto _ : state) {
    StreamRecord s{};
    open_file(&s, path, true);
    docsave_begin(&s);
    docsave_write_bytes(data.data(), static_cast<int32_t>(data.size()));
    docsave_end(0);
    close_file(&s);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::remove(path.c_str());
}

void BM_WriterAlone(benchmark::State &state) { writer_alone(state, number_arrays); }
void BM_WriterAloneTrees(benchmark::State &state) { writer_alone(state, trees_of_maps); }
void BM_StoreNumbers(benchmark::State &state) { store_bench(state, number_arrays); }
void BM_LoadNumbers(benchmark::State &state) { load_bench(state, number_arrays); }
void BM_StoreTreesOfMaps(benchmark::State &state) { store_bench(state, trees_of_maps); }
void BM_LoadTreesOfMaps(benchmark::State &state) { load_bench(state, trees_of_maps); }

BENCHMARK(BM_WriterAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The argument counts trees: 1,000 of them hold 10,000 maps and 20,000 integers.
BENCHMARK(BM_WriterAloneTrees)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreTreesOfMaps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTreesOfMaps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
