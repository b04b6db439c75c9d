#include "sheet/doc_attach_file.h"

#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

namespace {

// Core messages of the refusals. Do not renumber.
enum { ERR_NAME_IN_WINDOW = 101, ERR_OWN_FILE_BUSY = 115 };

// The binding kept aside by mode 2 until mode 3 gives it back: one slot
// for the whole program.
struct AsideBinding {
  StreamRecord stream;
  int16_t created_unwritten;
  bool held;
};
AsideBinding aside;

bool same_path_exact(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare(a, b) == 0;
}

// The document a window shows whose name is the file's base name, or
// null.
const WorksheetDocument *shown_document_named(const StreamRecord &record) {
  if (record.base_name == nullptr) return nullptr;
  auto named = [](const WorksheetDocument *document, const void *base_name) {
    const LenString *name = doc_name(document);
    return name != nullptr &&
           pstr_compare_nocase(name, static_cast<const LenString *>(base_name)) == 0;
  };
  return user_hooks.shown_document(named, record.base_name);
}

// Asked to open a file a worksheet or script window already shows from
// that very path: the window comes to the front, restored if iconified,
// before the name is refused.
void show_window_of_file(const WorksheetDocument *shown, const StreamRecord &record) {
  LenString found[PSTR_MAX_LEN + 2];
  const LenString *full = find_file(record.full_path, found) == 1 ? found : record.full_path;
  if (shown->stream.full_path == nullptr || full == nullptr ||
      pstr_compare_nocase(shown->stream.full_path, full) != 0)
    return;
  user_hooks.reveal(shown);
}

// The document's own file open read-only (modes other than 1 and 3) under
// the path `full`.
bool own_file_read_only(const WorksheetDocument *document, const LenString *full) {
  const StreamRecord &present = document->stream;
  const bool writable = present.mode == STREAM_MODE_UPDATE || present.mode == STREAM_MODE_UPDATE_3;
  return (present.flags & STREAM_FLAG_OPEN) && !writable &&
         same_path_exact(present.full_path, full);
}

// Opens the existing file (or connects to a URL, whose document is
// fetched at the first read), or makes a new one. An existing file is
// opened as it is, never truncated; `*created` says whether the file is
// new.
int open_or_create(StreamRecord *record, bool open_existing, int16_t *created) {
  LenString found[PSTR_MAX_LEN + 2];
  *created = 0;
  if (open_existing || find_file(record->full_path, found) == 1) return stream_open(record);
  const int status = stream_create(record);
  if (status == IO_OK) *created = 1;
  return status;
}

// Closes the file of a binding, deleting it only when this program
// created it and nothing was written to it, and frees the names.
void release_binding(StreamRecord *stream, int16_t created_unwritten) {
  if ((stream->flags & STREAM_FLAG_OPEN) && created_unwritten && stream_size(stream) == 0) {
    stream_close(stream);
    stream_delete_file(stream);
  }
  stream_dispose(stream);
}

void set_aside(WorksheetDocument *document) {
  if (aside.held) stream_dispose(&aside.stream);
  aside.stream = document->stream;
  aside.created_unwritten = document->created_unwritten;
  aside.held = true;
  document->stream = StreamRecord{};
  document->stream.descriptor = -1;
  document->created_unwritten = 0;
}

}  // namespace

void doc_release_file(WorksheetDocument *document) {
  release_binding(&document->stream, document->created_unwritten);
  document->created_unwritten = 0;
}

void doc_drop_aside_file() {
  if (!aside.held) return;
  release_binding(&aside.stream, aside.created_unwritten);
  aside = AsideBinding{};
}

int16_t doc_attach_file(const LenString *name, WorksheetDocument *document, int flags, int mode) {
  if (mode == ATTACH_MODE_RESTORE) {
    if (!aside.held) return 0;
    doc_release_file(document);
    document->stream = aside.stream;
    document->created_unwritten = aside.created_unwritten;
    aside = AsideBinding{};
    return 1;
  }
  StreamRecord record{};
  if (stream_init(&record, name, 1, STREAM_MODE_UPDATE_3) != IO_OK) {
    report_io_error();
    return 0;
  }
  if (!(flags & ATTACH_ANY_WINDOW)) {
    if (const WorksheetDocument *shown = shown_document_named(record)) {
      if (flags & ATTACH_OPEN) show_window_of_file(shown, record);
      report_error_named(name, ERR_NAME_IN_WINDOW);
      stream_dispose(&record);
      return 0;
    }
  }
  int16_t created = 0;
  if (flags & (ATTACH_ANY_WINDOW | ATTACH_OPEN)) {
    LenString found[PSTR_MAX_LEN + 2];
    const LenString *full = find_file(record.full_path, found) == 1 ? found : record.full_path;
    if (own_file_read_only(document, full)) {
      report_error_named(name, ERR_OWN_FILE_BUSY);
      stream_dispose(&record);
      return 0;
    }
    // The new file first: one that cannot be had leaves the document
    // bound to its own file.
    if (open_or_create(&record, (flags & ATTACH_OPEN) != 0, &created) != IO_OK) {
      if (flags & ATTACH_REPORT) report_io_error();
      stream_dispose(&record);
      return 0;
    }
    // Bound anew to its own file: the mark of a file made here and never
    // written goes with the new binding, so that releasing the old one
    // does not delete it.
    if (same_path_exact(document->stream.full_path, record.full_path)) {
      created = static_cast<int16_t>(created | document->created_unwritten);
      document->created_unwritten = 0;
    }
  }
  if (mode == ATTACH_MODE_SET_ASIDE)
    set_aside(document);
  else
    doc_release_file(document);
  document->stream = record;
  document->created_unwritten = created;
  return 1;
}
