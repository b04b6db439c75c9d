/*
 * Builds document records and keeps the list of open documents. doc_new_record makes an unlisted
 * record with settings from a source or, without one, from current_document; names are duplicated,
 * so each record owns its own. doc_new_registered has doc_new_worksheet build a document, then
 * puts it at the head of doc_list, which doc_is_open walks.
 */
#include "sheet/document.h"

#include "foundation/memory.h"
#include "sheet/format_table.h"
#include "sheet/links.h"
#include "sheet/new_document.h"
#include "sheet/sheets.h"

WorksheetDocument *doc_list = nullptr;
WorksheetDocument *current_document = nullptr;
int16_t current_sheet = -1;
int16_t current_row = 0;
int16_t current_column = 0;

namespace {

// The name a new record takes from `path`: its last component (base name
// and extension) when it has a directory part, else the whole path.
void name_from_path(const LenString *path, LenString *name) {
  LenString dir[256], base[256], ext[256];
  name[0] = 0;
  if (path == nullptr) return;
  if (!path_split(path, dir, base, ext) || dir[0] == 0) {
    pstr_copy_n(name, path, PSTR_MAX_LEN);
    return;
  }
  pstr_copy_n(name, base, PSTR_MAX_LEN);
  pstr_append_n(name, ext, PSTR_MAX_LEN);
}

// Entry 0 of the settings document's style table as the new table, with
// its own font name and no compiled picture.
int copy_default_format(WorksheetDocument *document, const WorksheetDocument *settings) {
  // Settings without a style table are no failure: the new document then simply has no table
  // either.
  if (settings == nullptr || settings->formats == nullptr || settings->format_count == 0) return 1;
  document->formats = static_cast<FormatEntry *>(mem_alloc_zero(sizeof(FormatEntry)));
  if (document->formats == nullptr) return 0;
  document->formats[0] = settings->formats[0];
  // The struct copy brought the settings' pointers along; they are cleared at once so that the two
  // records never share a string the settings own.
  document->formats[0].picture = nullptr;
  document->formats[0].font_name = nullptr;
  document->format_count = document->format_room = 1;
  const LenString *font = settings->formats[0].font_name;
  return font == nullptr || pstr_assign(&document->formats[0].font_name, font);
}

}  // namespace

WorksheetDocument *doc_new_record(const WorksheetDocument *source, const LenString *path) {
  auto *document = static_cast<WorksheetDocument *>(mem_alloc_zero(sizeof(WorksheetDocument)));
  if (document == nullptr) return nullptr;
  document->last_row = -1;
  document->test_row = -2;  // no iteration test cell
  const WorksheetDocument *settings = source != nullptr ? source : current_document;

  LenString name[256];
  const LenString *full = path;
  if (source != nullptr) {
    name[0] = 0;
    if (source->stream.base_name != nullptr)
      pstr_copy_n(name, source->stream.base_name, PSTR_MAX_LEN);
    // With a source, `path` is ignored: name and full path both come from the source's stream.
    full = source->stream.full_path;
  } else {
    name_from_path(path, name);
  }
  bool ok = pstr_assign(&document->stream.base_name, name) &&
            (full == nullptr || pstr_assign(&document->stream.full_path, full));
  // Set before the failure path below can hand the record to doc_free, which would otherwise meet
  // the zero of the fresh allocation.
  document->stream.descriptor = -1;

  if (ok && settings != nullptr) {
    document->heading_font = settings->heading_font;
    // Cleared before pstr_assign, which must start from an empty field and not from the name the
    // settings own.
    document->heading_font.name = nullptr;
    if (settings->heading_font.name != nullptr) {
      ok = pstr_assign(&document->heading_font.name, settings->heading_font.name);
    }
    ok = ok && copy_default_format(document, settings);
    ok = ok && (settings->sheet_index == nullptr || doc_copy_sheet_layout(settings, document));
  }
  if (!ok) {
    // Each failed step skips the later ones through `ok` and ends here; the 1 has doc_free release
    // the record itself as well.
    doc_free(document, 1);
    return nullptr;
  }
  return document;
}

int doc_new_registered(const LenString *name, int full, WorksheetDocument **out, int attach_option,
                       int no_page_setup, int sheet_count) {
  WorksheetDocument *document =
      doc_new_worksheet(name, full, attach_option, no_page_setup, sheet_count);
  if (document == nullptr) return 0;
  document->next = doc_list;
  doc_list = document;
  *out = document;
  // Links are resolved only after the insertion, so that the new document is already among the
  // open ones.
  doc_resolve_links();
  doc_resolve_second_links();
  return 1;
}

bool doc_is_open(const WorksheetDocument *document) {
  // Only addresses are compared and `document` is never read through, so a pointer to a freed
  // record may be asked about; null gives false.
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == document) return true;
  }
  return false;
}
