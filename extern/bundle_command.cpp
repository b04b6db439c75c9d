// The script command that writes runtime bundles: create, add, finish.
#include "data/messages.h"
#include "extern/bundle.h"
#include "extern/bundle_write.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "script/args.h"

namespace {

constexpr int BUNDLE_MESSAGE_BASE = 4200;

// At most one bundle is being written at a time: null before a create and after a successful
// finish or a failed create.
BundleWriter *bundle_in_progress;

// Posts the message of a failed operation, naming `subject` where the
// message has a place for it.
void report_bundle_status(int status, const LenString *subject) {
  if (status == BUNDLE_NO_MEMORY) {
    report_error(ERR_OUT_OF_MEMORY);
    return;
  }
  // Message numbers follow the status codes, so status 3 would post message 4203; the two must be
  // renumbered together.
  const int n = BUNDLE_MESSAGE_BASE + status;
  LenString text[PSTR_MAX_LEN + 2];
  char name[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_cstr(n), subject != nullptr ? pstr_to_c(subject, name) : "");
  report_error_text(text, n);
}

int create(const uint8_t **cursor) {
  LenString path[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, path)) return 0;
  // A bundle left unfinished is abandoned here. Its file stays on disk without the finished flag,
  // so open_bundle refuses it.
  bundle_writer_free(&bundle_in_progress);
  if ((bundle_in_progress = bundle_writer_new()) == nullptr) return 0;
  const int status = create_bundle(bundle_in_progress, path);
  if (status == BUNDLE_OK) return 1;
  bundle_writer_free(&bundle_in_progress);
  report_bundle_status(status, path);
  return 0;
}

int add(const uint8_t **cursor) {
  LenString path[PSTR_MAX_LEN + 2], name[PSTR_MAX_LEN + 2], type[PSTR_MAX_LEN + 2];
  LenString unused[PSTR_MAX_LEN + 2];
  // The four arguments are read in block order before the bundle is touched; the last is read only
  // to step past it.
  if (!arg_as_string(cursor, path) || !arg_as_string(cursor, name) ||
      !arg_as_string(cursor, type) || !arg_as_string(cursor, unused))
    return 0;
  const int status = add_bundle_file(bundle_in_progress, path, name, bundle_entry_type(type), 0);
  if (status == BUNDLE_OK) return 1;
  report_bundle_status(status, status == BUNDLE_DUPLICATE ? name : path);
  return 0;
}

int finish() {
  const int status = finish_bundle(bundle_in_progress);
  if (status == BUNDLE_OK) {
    bundle_writer_free(&bundle_in_progress);
    return 1;
  }
  // The writer is kept. After BUNDLE_NO_MEMORY its file is still open and finish can be run again;
  // after other failures further adds answer BUNDLE_NOT_STARTED.
  report_bundle_status(status, nullptr);
  return 0;
}

}  // namespace

int exec_bundle_command(const uint8_t *block) {
  const uint8_t *cursor = block + 1;
  switch (block[0]) {
    case BUNDLE_CREATE:
      return create(&cursor);
    case BUNDLE_ADD:
      return add(&cursor);
    case BUNDLE_FINISH:
      return finish();
    default:
      return 0;
  }
}
