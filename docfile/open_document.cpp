#include "docfile/open_document.h"

#include <cstring>

#include "data/messages.h"
#include "docfile/detect_file_type.h"
#include "docfile/native_reader.h"
#include "docfile/open_stamps.h"
#include "docfile/open_state.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "script/script_file.h"
#include "script/script_window.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/user_hooks.h"

PendingOpenList pending_open;

namespace {

constexpr int MAIN_PASS = 0, SHOW_PASS = 1, REFRESH_PASS = 2;
// The link mode of a refresh: nothing is shown.
constexpr int LINKS_REFRESH_ONLY = 4;
// Load flags of a script file opened to run (0x8828 with the script
// option word's bit 0, which is not kept yet).
constexpr uint32_t SCRIPT_RUN_FLAGS = 0x82C;
constexpr int SCRIPT_RUN_VERSION = 10;
// Locating a file asks at most this many times for another name, so an
// answer that keeps naming a missing file cannot hold the open forever.
constexpr int LOCATE_ATTEMPTS = 16;

bool same_nocase(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare_nocase(a, b) == 0;
}
bool same_exact(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare(a, b) == 0;
}

void free_entry(PendingOpenEntry *e) {
  mem_free_and_null(&e->path);
  mem_free_and_null(&e->name);
  mem_free_and_null(&e->resolved_path);
  mem_free_and_null(&e->resolved_name);
}

void free_list(PendingOpenList *list) {
  for (int i = 0; i < list->count; i++) free_entry(&list->entries[i]);
  mem_free_and_null(&list->entries);
  *list = PendingOpenList{};
}

bool grow_list() {
  if (pending_open.count < pending_open.capacity) return true;
  const int capacity = pending_open.capacity == 0 ? 8 : pending_open.capacity * 2;
  if (capacity > INT16_MAX) return false;
  if (!mem_resize(&pending_open.entries, sizeof(PendingOpenEntry) * pending_open.capacity,
                  sizeof(PendingOpenEntry) * capacity)) {
    return false;
  }
  pending_open.capacity = static_cast<int16_t>(capacity);
  return true;
}

// Gives `link` copies of the texts and binds it; the referrer changed.
bool take_texts(DocLink *link, const LenString *path, const LenString *name,
                WorksheetDocument *document, WorksheetDocument *referrer) {
  if (!pstr_assign(&link->name, path) || !pstr_assign(&link->path, name)) return false;
  link->document = document;
  if (referrer != nullptr) referrer->modified = 1;
  return true;
}

// Every link of every open document's two tables whose file name is the
// entry's path (and whose full path, when given with `match_name`, is the
// entry's name) takes the found texts.
void relink_all(const PendingOpenEntry &e, WorksheetDocument *bound, bool match_name) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    DocLink *tables[] = {d->links, d->referrers};
    const int counts[] = {d->link_count, d->referrer_count};
    for (int t = 0; t < 2; t++) {
      for (int i = 0; tables[t] != nullptr && i < counts[t]; i++) {
        DocLink &link = tables[t][i];
        if (!same_nocase(link.name, e.path)) continue;
        if (match_name && link.path != nullptr && !same_exact(link.path, e.name)) continue;
        if (!take_texts(&link, e.resolved_path, e.resolved_name, bound, d)) return;
      }
    }
  }
}

bool set_resolved(PendingOpenEntry *e, const LenString *file_name, const LenString *full) {
  return pstr_assign(&e->resolved_path, file_name) && pstr_assign(&e->resolved_name, full);
}

WorksheetDocument *open_with_path(const LenString *full) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (same_exact(d->stream.full_path, full)) return d;
  }
  return nullptr;
}

WorksheetDocument *open_with_file_name(const LenString *file_name, const LenString *full) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (same_nocase(d->stream.base_name, file_name) && !same_exact(d->stream.full_path, full)) {
      return d;
    }
  }
  return nullptr;
}

// Asks question `n` about one or two texts; the text answer into `next`
// (batch: empty). False when the run failed.
bool ask_text(int n, const LenString *first, const LenString *second, LenString *next) {
  QuestionAnswer answer{};
  if (!open_question_ask(n, first, second, &answer)) return false;
  pstr_copy_n(next, answer.text, PSTR_MAX_LEN);
  return true;
}

// The file was found at `full`: binds the entry to an open document of
// that path, asks when another has its name, else takes the found texts.
// 1 read it, 0 not, -1 look again for `next`.
int found_file(PendingOpenEntry *e, const LenString *file_name, const LenString *full,
               LenString *next) {
  if (WorksheetDocument *open = open_with_path(full)) {
    e->document = open;
    if (same_nocase(e->path, file_name) && same_exact(e->name, full)) return 0;
    if (set_resolved(e, file_name, full)) relink_all(*e, open, true);
    return 0;
  }
  if (WorksheetDocument *clash = open_with_file_name(file_name, full)) {
    if (!ask_text(MSG_ASK_NAME_CLASH, full, clash->stream.full_path, next)) return 0;
    return next[0] != 0 ? -1 : 0;
  }
  const bool differs = !same_nocase(e->path, file_name) || !same_exact(e->name, full);
  if (differs && !set_resolved(e, file_name, full)) return 0;
  if (e->resolved_name != nullptr) relink_all(*e, nullptr, false);
  return 1;
}

// The document read by pass 2 refreshes the kept copies of the links
// that name it: in every open document, or only in the one that asked.
bool refresh_links(const PendingOpenEntry &e, WorksheetDocument *read, WorksheetDocument *asker) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == read || (asker != nullptr && d != asker)) continue;
    for (int i = 0; d->links != nullptr && i < d->link_count; i++) {
      DocLink &link = d->links[i];
      if (!same_nocase(link.name, e.path) && !same_nocase(link.name, e.resolved_path)) continue;
      if (link.shadow != nullptr && !doc_copy_named_range_cells(read, link.shadow, 1)) return false;
      break;
    }
  }
  return true;
}

// Adds the document's links that no open document answers, with flags.
bool add_unbound_links(WorksheetDocument *d, uint16_t flags) {
  for (int i = 0; d->links != nullptr && i < d->link_count; i++) {
    DocLink &link = d->links[i];
    if (link.name == nullptr || link.document != nullptr) continue;
    if (flags == PENDING_REFRESH && link.path == nullptr) continue;
    if (!pending_open_add(link.name, link.path, &link, d, flags)) return false;
  }
  return true;
}

void rebind_links() {
  doc_resolve_links();
  doc_resolve_second_links();
}

// The state of one open_document call.
struct OpenRun {
  OpenRequest *request;
  int link_mode;
  WorksheetDocument *main;
  WorksheetDocument *asker;  // the document whose links a refresh serves
  int detected;              // the main file's detection result
  bool stamp;                // the main document is to be stamped now
};

const LenString *entry_file(const PendingOpenEntry &e) {
  return e.resolved_name != nullptr ? e.resolved_name : e.name;
}

// Pass 1 asks about the entry by the link mode: 1 read, 0 skip, -1 fail.
int show_decision(OpenRun *run, int index) {
  if (run->link_mode == LINKS_FOLLOW) return 1;
  if (run->link_mode != LINKS_ASK) return 0;
  QuestionAnswer reply{};
  reply.number = 3;  // batch: skip every linked document
  if (!open_question_ask(MSG_ASK_LINKED, pending_open.entries[index].path, doc_name(run->main),
                         &reply) ||
      reply.text[0] != 0) {
    return -1;
  }
  const double answer = reply.number;
  PendingOpenEntry &e = pending_open.entries[index];
  if (answer == 3) {
    for (int i = index; i < pending_open.count; i++) pending_open.entries[i].flags |= PENDING_DONE;
    return 0;
  }
  if (answer == 2) return 1;
  if (answer == 1) {
    e.flags = static_cast<uint16_t>((e.flags & ~PENDING_SHOW) | PENDING_REFRESH);
    return 0;
  }
  if (answer == 0) {
    e.flags |= PENDING_DONE;
    return 0;
  }
  return -1;
}

// Reads the entry's file at `pass`; false ends the open as failed.
bool read_entry(OpenRun *run, int index, int pass) {
  if (!pending_open_locate(index)) {
    pending_open.entries[index].flags |= PENDING_DONE;
    return true;
  }
  LenString file[PSTR_MAX_LEN + 2];
  pstr_copy_n(file, entry_file(pending_open.entries[index]), PSTR_MAX_LEN);
  WorksheetDocument *previous = current_document;
  if (!detect_file_type(file, pass, run->request)) return false;
  PendingOpenEntry &e = pending_open.entries[index];
  e.flags |= PENDING_DONE;
  WorksheetDocument *read = current_document;
  if (detected_format != FORMAT_NATIVE) return true;
  e.document = read;
  rebind_links();
  if (pass == SHOW_PASS) {
    e.flags |= PENDING_READ;
    open_stamps_compare(read, run->main, &run->stamp);
    open_stamps_formulas(read, &run->stamp);
    return run->link_mode == LINKS_IGNORE || add_unbound_links(read, PENDING_SHOW);
  }
  const bool refreshed = refresh_links(e, read, run->asker);
  e.document = nullptr;
  doc_free(read, 1);
  rebind_links();
  current_document = previous;
  return refreshed;
}

bool wanted_at(const PendingOpenEntry &e, int pass) {
  if (pass == SHOW_PASS) return (e.flags & (PENDING_SHOW | PENDING_DONE)) == PENDING_SHOW;
  return (e.flags & (PENDING_SHOW | PENDING_REFRESH)) != 0 && !(e.flags & PENDING_DONE);
}

bool run_pass(OpenRun *run, int pass) {
  for (int i = 0; i < pending_open.count; i++) {
    user_hooks.set_cursor(CURSOR_BUSY);
    if (!wanted_at(pending_open.entries[i], pass)) continue;
    if (pass == SHOW_PASS) {
      const int decision = show_decision(run, i);
      if (decision < 0) return false;
      if (decision == 0) continue;
    }
    if (!read_entry(run, i, pass)) return false;
  }
  return true;
}

// Pass 0: the main file; false ends the open. Links follow only for a
// native worksheet.
bool read_main(OpenRun *run, bool *links) {
  OpenRequest *request = run->request;
  run->detected = detect_file_type(request->path, MAIN_PASS, request);
  *links = false;
  if (run->detected == DETECT_FAILED) return false;
  if (detected_format != FORMAT_NATIVE) return true;
  rebind_links();
  std::memset(request->password, 0, sizeof request->password);
  run->main = current_document;
  if (!pending_open_add(doc_name(run->main), run->main->stream.full_path, nullptr, nullptr,
                        PENDING_SHOW)) {
    return false;
  }
  PendingOpenEntry &first = pending_open.entries[pending_open.count - 1];
  first.document = run->main;
  first.flags |= PENDING_DONE | PENDING_READ;
  open_stamps_formulas(run->main, &run->stamp);
  run->link_mode =
      (request->flags & OPEN_ALL_LINKED) ? int{LINKS_FOLLOW} : doc_link_mode(run->main);
  *links = !native_recovery_mode;
  return !*links || run->link_mode == LINKS_IGNORE || add_unbound_links(run->main, PENDING_SHOW);
}

// A refresh starts at pass 2 from the current document's links.
bool start_refresh(OpenRun *run) {
  WorksheetDocument *d = current_document;
  if (d == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return false;
  }
  run->link_mode = LINKS_REFRESH_ONLY;
  run->asker = d;
  run->main = d;
  if (!pending_open_add(doc_name(d), d->stream.full_path, nullptr, nullptr,
                        PENDING_SHOW | PENDING_DONE)) {
    return false;
  }
  pending_open.entries[0].document = d;
  const LenString *path = run->request->path;
  if (run->request->flags & OPEN_REFRESH_FROM_FILE) {
    LenString file_name[PSTR_MAX_LEN + 2];
    if (!path_split(path, nullptr, file_name, nullptr)) return false;
    return pending_open_add(file_name, path, nullptr, nullptr, PENDING_REFRESH) != 0;
  }
  return add_unbound_links(d, PENDING_REFRESH);
}

// A script file found by the main pass: edited in a window, or loaded
// and run.
int open_script_file(OpenRequest *request) {
  script_open_flags(request, request->script_mode);
  const LenString *path = request->path;
  ScriptObject **slot = request->result_slot;
  if (request->set_mask & OPEN_SCRIPT_EDIT) {
    return open_script_editor(request, path, path, slot, SHEETWIN_DEFAULT_TYPE);
  }
  if (request->script_mode != 1) return 1;
  ScriptObject *script = script_load(path, SCRIPT_RUN_FLAGS, nullptr, nullptr, nullptr,
                                     SCRIPT_RUN_VERSION, 0, nullptr);
  if (script == nullptr) return 0;
  if (slot != nullptr) *slot = script;
  return 1;
}

}  // namespace

int pending_open_add(const LenString *path, const LenString *name, DocLink *link,
                     WorksheetDocument *referrer, uint16_t flags) {
  for (int i = pending_open.count - 1; i >= 0; i--) {
    PendingOpenEntry &e = pending_open.entries[i];
    if (!same_nocase(e.path, path) || !(e.flags & PENDING_SHOW)) continue;
    if (name != nullptr && !same_exact(e.name, name)) continue;
    if (e.resolved_path == nullptr || link == nullptr) return 1;
    return take_texts(link, e.resolved_path, e.resolved_name, e.document, referrer) ? 1 : 0;
  }
  if (!grow_list()) return 0;
  PendingOpenEntry e{};
  e.flags = flags;
  e.path = pstr_dup(path);
  e.name = pstr_dup(name != nullptr ? name : path);
  if (e.path == nullptr || e.name == nullptr) {
    free_entry(&e);
    return 0;
  }
  pending_open.entries[pending_open.count++] = e;
  return 1;
}

int pending_open_locate(int index) {
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, entry_file(pending_open.entries[index]), PSTR_MAX_LEN);
  for (int attempt = 0; attempt < LOCATE_ATTEMPTS; attempt++) {
    StreamRecord record{};
    if (stream_init(&record, name, 1, STREAM_MODE_UPDATE_3) != IO_OK) return 0;
    LenString full[PSTR_MAX_LEN + 2];
    LenString next[PSTR_MAX_LEN + 2] = {0};
    int outcome;
    if (find_file(name, full) == 1) {
      outcome = found_file(&pending_open.entries[index], record.base_name, full, next);
    } else {
      outcome = ask_text(MSG_ASK_MISSING, record.full_path, nullptr, next) && next[0] != 0 ? -1 : 0;
    }
    stream_dispose(&record);
    if (outcome >= 0) return outcome;
    pstr_copy_n(name, next, PSTR_MAX_LEN);
  }
  return 0;
}

int open_document(OpenRequest *request) {
  user_hooks.set_cursor(CURSOR_BUSY);
  // A failed open leaves the caller's window and cell current again.
  CurrentViewGuard saved_window;
  CurrentCellGuard saved_cell;
  const PendingOpenList outer = pending_open;
  pending_open = PendingOpenList{};
  OpenRun run{request, LINKS_FOLLOW, nullptr, nullptr, DETECT_READ, open_stamp_setting != 0};
  const bool refresh = (request->flags & (OPEN_REFRESH_LINKS | OPEN_REFRESH_FROM_FILE)) != 0;
  bool ok;
  bool links = refresh;
  if (refresh) {
    ok = start_refresh(&run);
  } else {
    ok = read_main(&run, &links);
  }
  if (ok && links && !refresh) ok = run_pass(&run, SHOW_PASS);
  if (ok && links) ok = run_pass(&run, REFRESH_PASS);
  if (ok && !refresh && run.main != nullptr) open_stamps_settle(run.main, pending_open, run.stamp);
  free_list(&pending_open);
  pending_open = outer;
  if (!ok) return 0;
  saved_window.keep();
  // A script file opens no document: the caller's stays current.
  if (run.detected == DETECT_SCRIPT) {
    saved_cell.restore();
    return open_script_file(request);
  }
  // An imported document keeps the position its reader left; otherwise
  // the opened document is current at the caller's row and column, on its
  // own current sheet (the caller's sheet belongs to another document, or
  // to none).
  WorksheetDocument *opened = current_document;
  if (refresh || detected_format == FORMAT_NATIVE) {
    saved_cell.restore();
    current_document = opened;
    if (opened != nullptr) current_sheet = opened->current_sheet;
  } else {
    saved_cell.keep();
  }
  return 1;
}
