// Saving for versions 2 and 3: the document's formula, external-module
// and external-function tables are replaced for the time of the save by
// converted copies (functions the version does not know become calls of
// external functions of a conversion module, references to other sheets
// become external names, texts go into the old character set), and put
// back afterwards. The document itself is left as it was.
#ifndef VORLA_DOCFILE_NATIVE_CONVERT_H
#define VORLA_DOCFILE_NATIVE_CONVERT_H

#include <cstdint>

struct DocExternalName;
struct DocModule;
struct FormulaIndex;
struct FormulaRecord;
struct WorksheetDocument;

// The document's own tables while the copies stand in for them.
struct NativeConversion {
  WorksheetDocument *document;  // null when nothing is converted
  DocModule *modules;
  uint16_t module_count;
  DocExternalName *externals;
  uint16_t external_count;
  FormulaRecord **formulas;
  uint16_t formula_slot_count;
  FormulaIndex *formula_index;
  int16_t scroll_last_row;  // record 0's extents (version 2 sets them)
  int16_t scroll_last_column;
  bool refs_lost;  // a reference became an error value (notice 429)
};

// Puts converted copies of the document's tables in place of its own for
// `version` (2 or 3; any other version converts nothing). 1 on success; 0
// with the error posted (11 a converted formula too long or too many
// jumps, 1136 a call the version cannot hold, 1354 array subscripts, 21
// memory), the document then as before.
int native_convert_begin(NativeConversion *conversion, WorksheetDocument *document, int version);
// Frees the copies and puts the document's own tables back.
void native_convert_end(NativeConversion *conversion);

#endif
