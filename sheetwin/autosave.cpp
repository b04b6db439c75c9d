#include "sheetwin/autosave.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/messages.h"
#include "docfile/native_writer.h"
#include "foundation/date_entry.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Set when a due save was put off until the operation under way ends.
int16_t autosave_pending = 0;

// The file-type code the document script sees (as -7) before a backup.
constexpr int AUTOSAVE_FILE_TYPE = 0xfdef;

std::string text_of(const LenString *text) {
  return text == nullptr ? std::string()
                         : std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

// The parts of a path: the directory with its last '/' (empty when it
// has none), the base name and the extension (with its '.').
struct PathParts {
  std::string dir, name, ext;
};

PathParts split_path(const std::string &path) {
  PathParts parts;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) parts.dir = path.substr(0, slash + 1);
  const std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
  LenString buf[PSTR_MAX_LEN + 2];
  LenString name[PSTR_MAX_LEN + 2] = {0};
  LenString ext[PSTR_MAX_LEN + 2] = {0};
  if (!rest.empty() && rest.size() <= PSTR_MAX_LEN) {
    path_split(c_to_pstr_buf(rest.c_str(), buf), nullptr, name, ext);
  }
  parts.name = text_of(name);
  parts.ext = text_of(ext);
  return parts;
}

// The operation record says an operation is still under way.
bool operation_under_way() {
  const int kind = operation_record.kind;
  return operation_record.hold == 0 && (kind == 1 || kind == 3 || kind == 7 || kind == 10);
}

// While an operation is under way: whether the first due document waits
// for its end. A save more than two intervals late ends the operation.
bool waits_for_operation(double now) {
  if (!operation_under_way()) return false;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (!d->autosave_armed || now < d->next_autosave) continue;
    if (now - d->next_autosave > 2 * d->autosave_interval) {
      autosave_pending = 0;
      oprec_end(1);
      return false;
    }
    autosave_pending = 1;
    return true;
  }
  return false;
}

// The backup would overwrite the document: nothing is written, automatic
// saving goes off for the document and the user is told once.
void refuse_self_overwrite(WorksheetDocument *document) {
  document->autosave_on = 0;
  doc_arm_autosave(document);
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(ERR_BACKUP_IS_DOCUMENT), doc_name(document));
  report_error_cstr(text, ERR_BACKUP_IS_DOCUMENT);
}

// Writes the document through `window` into the backup its stream is now
// bound to, by the safe save: the old backup stays whole until the new
// one is complete. Automatic saving stays on only when that succeeds or
// the document script declines the save.
void write_backup(WindowRecord *window, WorksheetDocument *document) {
  document->autosave_on = 0;
  if (!win_notify_save(window, AUTOSAVE_FILE_TYPE) ||
      write_native_document(window, NATIVE_OWN_VERSION) == 1) {
    document->autosave_on = 1;
  }
  doc_arm_autosave(document);
}

// Saves one due document; its own stream, the current document and the
// active worksheet window are put back afterwards.
void save_document_backup(WorksheetDocument *document) {
  CurrentCellGuard saved_cell;
  CurrentViewGuard saved_window;
  current_document = document;
  WindowRecord *window = first_window_showing(document);
  LenString path[PSTR_MAX_LEN + 2];
  if (window != nullptr && autosave_backup_path(document, path)) {
    if (autosave_is_document_file(document, path)) {
      refuse_self_overwrite(document);
    } else {
      const StreamRecord own = document->stream;
      sheetwin_make_current(window);
      // A bind that fails leaves the document armed: it is tried again.
      if (stream_init(&document->stream, path, 1, STREAM_MODE_UPDATE_3) == IO_OK) {
        document->stream.flags |= STREAM_FLAG_BACKUP;
        write_backup(window, document);
      }
      stream_dispose(&document->stream);
      document->stream = own;
    }
  }
  saved_window.restore();
  saved_cell.restore();
  // The document's own file was not written.
  document->modified = 1;
}

// The canonical form of a path: resolved whole when it exists, else its
// directory resolved and its base name added, else the path as it is.
std::string canonical_path(const std::string &path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (realpath(dir.c_str(), resolved) == nullptr) return path;
  return std::string(resolved) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

int autosave_backup_path(const WorksheetDocument *document, LenString *out) {
  const std::string pattern_text = text_of(document->autosave_file);
  if (pattern_text.empty()) return 0;
  const PathParts pattern = split_path(pattern_text);
  const PathParts own = split_path(text_of(document->stream.full_path));
  const bool own_name = pattern.name == "*";
  std::string path = pattern.dir.empty() ? own.dir : pattern.dir;
  path += own_name ? own.name : pattern.name;
  path += pattern.ext == ".*" || (pattern.ext.empty() && own_name) ? own.ext : pattern.ext;
  if (path.empty() || path.size() > PSTR_MAX_LEN) return 0;
  c_to_pstr_buf(path.c_str(), out);
  return 1;
}

bool autosave_is_document_file(const WorksheetDocument *document, const LenString *path) {
  const std::string own = text_of(document->stream.full_path);
  const std::string backup = text_of(path);
  if (own.empty()) return false;
  if (canonical_path(own) == canonical_path(backup)) return true;
  struct stat own_stat, backup_stat;
  return stat(own.c_str(), &own_stat) == 0 && stat(backup.c_str(), &backup_stat) == 0 &&
         own_stat.st_dev == backup_stat.st_dev && own_stat.st_ino == backup_stat.st_ino;
}

void autosave_due_documents(int only_if_pending) {
  if (only_if_pending && !autosave_pending) return;
  double now = 0;
  now_as_serial(&now);
  if (waits_for_operation(now)) return;
  for (WorksheetDocument *d = doc_list; d != nullptr;) {
    WorksheetDocument *next = d->next;
    if (d->autosave_armed) {
      autosave_pending = 0;
      if (now >= d->next_autosave && doc_update_modified(d, 1)) save_document_backup(d);
    }
    // A document script may have closed the next document.
    d = next != nullptr && doc_is_open(next) ? next : nullptr;
  }
}
