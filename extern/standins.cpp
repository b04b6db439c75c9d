// The external interfaces' stand-ins, in one place so that later work
// finds them: add-in libraries and external programs replace them.
#include "extern/addin_notify.h"
#include "extern/external_call.h"
#include "extern/external_functions.h"
#include "extern/external_lists.h"
#include "extern/externals.h"
#include "foundation/value.h"

namespace {
constexpr int ERROR_NO_EXTERNAL_FUNCTION = 651;
constexpr int ERROR_NOT_BUILT = 35;
}  // namespace

// No add-in library can be loaded, so there is nobody to tell.
void addin_notify_cell_changed(WorksheetDocument *, int, int, int, int) {}
void addin_notify_recalc_begin(WorksheetDocument *) {}
void addin_notify_recalc_end(WorksheetDocument *) {}
void addin_notify_document(const LenString *) {}

// No external program or library is attached: no function is found.
void ext_call_function(ValueRecord *, int, ValueRecord *result, const LenString *,
                       const LenString *) {
  *result = ValueRecord{};
  result->tag = VAL_ERROR;
  result->error = ERROR_NO_EXTERNAL_FUNCTION;
}

int external_function_flags(const LenString *, const LenString *) { return -1; }

// No bundle reader yet: no argument opens as a bundle.
int open_bundle(const char * /*path*/) { return -1; }

// No add-in library can be loaded yet.
void load_boundins_from_env() {}

// Runtime descriptors cannot be read yet: naming one is an error.
const char *load_runtime_descriptor(const char * /*path*/, RuntimeDescriptor *out) {
  *out = RuntimeDescriptor{};
  return "Unable to read the runtime descriptor";
}

// No external program, library or server can be started yet: nothing loads,
// and nothing loaded is there to unload.
int load_external(const LenString * /*name*/) { return 0; }
int unload_external(const LenString * /*name*/) { return 0; }

// Nothing external is ever started, so there is nothing to stop.
void shutdown_externals() {}

// No add-in library is loaded to hear of an edit.
void addin_notify_edit(WorksheetDocument *) {}

// Nothing external is loaded yet: the list is empty.
int list_externals(int, LenString ***names, LenString ***texts, int32_t *count) {
  *names = nullptr;
  *texts = nullptr;
  *count = 0;
  return 1;
}

// No bundle reader or library description yet: not available.
int list_bundle_entries(const char *, LenString ***names, int32_t **types, int32_t *count) {
  *names = nullptr;
  *types = nullptr;
  *count = 0;
  return ERROR_NOT_BUILT;
}

int boundin_describe(const char *, ValueRecord *) { return ERROR_NOT_BUILT; }
