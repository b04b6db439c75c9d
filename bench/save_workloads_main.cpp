// Saves the benchmark workloads (bench/workloads.h) as native worksheet
// files, chain.vls, grid.vls and mixed.vls in DIR, for timing the batch
// entry on them:
//   vorla_save_workloads DIR
// Exit status 0, or 1 with the reason on standard error.
#include <cstdio>
#include <string>

#include "bench/workload_entry.h"
#include "bench/workloads.h"
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "shell/foundation_hooks.h"

namespace {

// Enters the workload into a new document and writes it to `path`.
bool save_workload(WorkloadKind kind, const std::string &path) {
  WorksheetDocument *document = workload_new_document(workload_name(kind));
  if (document == nullptr) return false;
  LenString name[PSTR_MAX_LEN + 2];
  bool ok = path.size() <= PSTR_MAX_LEN && workload_load(document, kind) &&
            doc_attach_file(c_to_pstr(path.c_str(), name), document, ATTACH_CREATE_REPORT,
                            ATTACH_MODE_PLAIN) &&
            write_native_document(nullptr, NATIVE_V10) == 1;
  doc_free(document, 1);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  shell_install_foundation_hooks();
  for (WorkloadKind kind : {WORKLOAD_CHAIN, WORKLOAD_GRID, WORKLOAD_MIXED}) {
    const std::string path = std::string(argv[1]) + "/" + workload_name(kind) + ".vls";
    if (!save_workload(kind, path)) {
      std::fprintf(stderr, "%s: %s could not be saved: %.*s\n", argv[0], path.c_str(),
                   pending_error.text[0], reinterpret_cast<const char *>(pending_error.text + 1));
      return 1;
    }
  }
  return 0;
}
