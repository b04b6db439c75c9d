// Renaming a document: its new file, and the new name carried to what
// names it (its own links, the links of other documents, its scripts, the
// add-ins).
#include <cstring>

#include "docfile/external_descriptors.h"
#include "docfile/object_file_hooks.h"
#include "docfile/save_document.h"
#include "formula/recalc.h"
#include "foundation/stream.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/addin_events.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/links.h"
#include "sheet/user_hooks.h"

namespace {

// Script flags of a document's script: it is saved with its document
// (no file of its own).
constexpr uint32_t SCRIPT_OF_DOCUMENT = 0x200;

// Gives `link` the document's new base name and full path.
void link_take_name(DocLink *link, const WorksheetDocument *document) {
  pstr_assign(&link->name, document->stream.base_name);
  pstr_assign(&link->path, document->stream.full_path);
}

// Every entry of the document's own link table that named its old file
// names the new one.
void rename_own_links(WorksheetDocument *document, const LenString *old_path) {
  for (int i = 0; i < document->link_count; i++) {
    DocLink *link = &document->links[i];
    if (link->name != nullptr && pstr_compare_nocase(link->name, old_path) == 0)
      link_take_name(link, document);
  }
}

// The link entries of every other open document bound to `document` take
// its new name; with `mark` those documents are marked modified.
void rename_other_links(WorksheetDocument *document, int mark) {
  for (WorksheetDocument *other = doc_list; other != nullptr; other = other->next) {
    if (other == document) continue;
    bool changed = false;
    for (int i = 0; i < other->link_count; i++)
      if (other->links[i].document == document) {
        link_take_name(&other->links[i], document);
        changed = true;
      }
    for (int i = 0; i < other->referrer_count; i++)
      if (other->referrers[i].document == document) {
        link_take_name(&other->referrers[i], document);
        changed = true;
      }
    if (changed && mark) other->modified = 1;
  }
}

// Binds `script` to the document anew and refreshes its window's title.
void script_retitle(ScriptObject *script, WorksheetDocument *document) {
  script->owner_document = document;
  script->flags = (script->flags | SCRIPT_OF_DOCUMENT) & ~SCRIPT_LOAD_NO_FILE;
  scriptwin_update_title(script, nullptr);
}

}  // namespace

void objects_retitle_scripts(WorksheetDocument *document, DrawObject *list) {
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    if (object->type == OBJECT_GROUP) {
      objects_retitle_scripts(document, static_cast<DrawObject *>(object->data));
    } else if (ScriptObject *script = object_file_hooks.object_script(object)) {
      script_retitle(script, document);
    }
  }
}

void doc_retitle_scripts(WorksheetDocument *document) {
  if (document->script != nullptr) script_retitle(document->script, document);
  objects_retitle_scripts(document, document->objects);
}

int doc_rename_file(const LenString *path, WorksheetDocument *document, int mode) {
  LenString old_path[PSTR_MAX_LEN + 2] = {0};
  if (document->stream.full_path != nullptr) pstr_copy_n(old_path, document->stream.full_path, 255);
  LenString directory[PSTR_MAX_LEN + 2] = {0};
  path_split(path, directory, nullptr, nullptr);
  const int flags = directory[0] != 0 || mode < RENAME_RESTORE ? ATTACH_CREATE_REPORT : 0;
  // A copy or a save under a new name puts the binding aside, until the
  // write went through or the restore takes it back.
  const int attach_mode = mode == RENAME_COPY || mode == RENAME_SAVE_AS ? ATTACH_MODE_SET_ASIDE
                          : mode == RENAME_RESTORE                      ? ATTACH_MODE_RESTORE
                                                                        : ATTACH_MODE_PLAIN;
  if (!doc_attach_file(path, document, flags, attach_mode)) return 0;

  document->modified = 1;
  if (mode == RENAME_SAVE_AS) document->skipped_records = 0;
  rename_own_links(document, old_path);
  rename_other_links(document, mode == RENAME_SAVE_AS);
  doc_retitle_scripts(document);
  user_hooks.retitle(document);
  addin_events.document_changed(old_path);
  if (doc_has_context_procedures(document)) {
    doc_needs_recalc(document) = 1;
    recalculate(1);
  }
  return 1;
}
