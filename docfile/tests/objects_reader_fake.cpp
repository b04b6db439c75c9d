// TEST-ONLY FAKE until the reader's drawing-object records land (its
// branch has them in docfile/native_objects_read.cpp): the object calls
// the reader loop and the table compaction make. The record tests write
// no objects. Delete this file when the object reader is merged.
#include "docfile/native_reader.h"
#include "docfile/native_reader_impl.h"

int read_object_record(WorksheetDocument *, SheetRecord *, int) { return 0; }
int nrec_read_group_end() { return 1; }
void native_objects_read_reset() {}
int count_object_formula_uses(WorksheetDocument *, DrawObject *, int) { return 1; }
int check_object_formula_uses(WorksheetDocument *, DrawObject *, int) { return 1; }
