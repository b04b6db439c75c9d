// What a save under another name must give back when it does not go
// through: the document's name, modified flag and version.
#ifndef VORLA_DOCFILE_SAVE_IDENTITY_H
#define VORLA_DOCFILE_SAVE_IDENTITY_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// The stream record itself goes back through the rename.
struct KeptIdentity {
  int16_t modified;
  int16_t skipped_records;
  uint16_t file_version;
  int16_t file_backed;
  LenString path[PSTR_MAX_LEN + 2];
};

void identity_keep(const WorksheetDocument *document, KeptIdentity *kept);
void identity_restore(WorksheetDocument *document, const KeptIdentity *kept);

#endif
