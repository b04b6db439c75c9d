/*
 * Copies a document's save state into a caller's record and puts back all but the path.
 */
#include "docfile/save_identity.h"

#include "sheet/document.h"

void identity_keep(const WorksheetDocument *document, KeptIdentity *kept) {
  kept->modified = document->modified;
  kept->skipped_records = document->skipped_records;
  kept->file_version = document->file_version;
  kept->file_backed = document->file_backed;
  // Stays an empty string when the document has no full path.
  kept->path[0] = 0;
  if (document->stream.full_path != nullptr)
    pstr_copy_n(kept->path, document->stream.full_path, 255);
}

// Must follow any restoring rename, because doc_rename_file sets modified to 1 whatever its mode.
void identity_restore(WorksheetDocument *document, const KeptIdentity *kept) {
  document->modified = kept->modified;
  document->skipped_records = kept->skipped_records;
  document->file_version = kept->file_version;
  document->file_backed = kept->file_backed;
}
