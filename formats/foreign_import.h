// The importers of foreign files: Lotus 1-2-3, Excel, DIF, SYLK and HTML
// read into the current document, and the line sources the text-based
// ones read through.
#ifndef VORLA_FORMATS_FOREIGN_IMPORT_H
#define VORLA_FORMATS_FOREIGN_IMPORT_H

#include "sheet/text_import.h"  // ImportLineSource

// Each reads the file into the current document and gives 1, or 0 with
// the error posted. `kind` is the file's BOF kind (lotus_bof_kind,
// excel_file_kind); read_excel leaves the sheet that was active in the
// workbook in *active_sheet.
int read_lotus(int kind);
int read_excel(int kind, int *active_sheet);
int read_dif(ImportLineSource source);
int read_sylk(ImportLineSource source);
int html_import(ImportLineSource source, const TextImportOptions *options);

#endif
