// TEST-ONLY FAKE until the table compaction's object recounts land (the
// writer's branch has them in docfile/native_recount*.cpp): the object
// walks of doc_compact_tables. The tests recount no object formulas.
// Delete this file when the recounts are merged.
#include "docfile/native_reader.h"

int count_object_formula_uses(WorksheetDocument *, DrawObject *, int) { return 1; }
int check_object_formula_uses(WorksheetDocument *, DrawObject *, int) { return 1; }
