// The memory driver: enters one workload (bench/workloads.h) into a new
// document and recalculates it, changes its first input and recalculates
// again, in a process of its own, then prints the
// peak resident memory of the process and the bytes the allocator holds
// for the document:
//   vorla_workload_memory chain|grid|mixed|empty [single]
// prints "peak_bytes allocated_bytes cells". With "single" every cell is
// entered and registered on its own instead of as one bulk load. The
// benchmarks subtract the figures of an "empty" run.
#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "bench/workload_entry.h"
#include "bench/workloads.h"

namespace {

// The peak resident set of this process (VmHWM), in bytes; 0 when unknown.
long peak_resident_bytes() {
  FILE *status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib * 1024;
}

long allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

struct SingleContext {
  WorksheetDocument *document;
  bool ok;
};

void enter_one(void *ctx, int row, int column, const char *text) {
  auto *single = static_cast<SingleContext *>(ctx);
  if (!workload_enter_cell(single->document, row, column, text)) single->ok = false;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s chain|grid|mixed|empty [single]\n", argv[0]);
    return 2;
  }
  WorksheetDocument *document = workload_new_document("Memory");
  if (document == nullptr) {
    std::fprintf(stderr, "no commands file or document\n");
    return 1;
  }
  const long before = allocated_bytes();
  long cells = 0;
  const WorkloadKind kinds[] = {WORKLOAD_CHAIN, WORKLOAD_GRID, WORKLOAD_MIXED};
  for (WorkloadKind kind : kinds) {
    if (std::strcmp(argv[1], workload_name(kind)) != 0) continue;
    cells = workload_cell_count(kind);
    bool ok = true;
    if (argc > 2 && std::strcmp(argv[2], "single") == 0) {
      SingleContext single = {document, true};
      workload_generate(kind, enter_one, &single);
      workload_recalc(document);
      ok = single.ok;
    } else {
      ok = workload_load(document, kind);
    }
    // One input changed, as a user would: what the change needs (the
    // dependents index) is built and counted too.
    ok = ok && workload_enter_cell(document, 0, 0, "2");
    workload_recalc(document);
    if (!ok) {
      std::fprintf(stderr, "an entry failed\n");
      return 1;
    }
  }
  if (cells == 0 && std::strcmp(argv[1], "empty") != 0) {
    std::fprintf(stderr, "unknown workload %s\n", argv[1]);
    return 2;
  }
  std::printf("%ld %ld %ld\n", peak_resident_bytes(), allocated_bytes() - before, cells);
  return 0;
}
