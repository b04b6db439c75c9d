// The formulas of a comma-separated file: its fields that begin with "="
// are entered as formulas as their line is read, all in one bulk entry,
// and computed once the whole file is read. A reference compiles without
// the cell it names, so a formula may refer to cells below and right of
// it; no formula text is kept as a cell's text meanwhile. The program and
// the batch tool open a .csv alike through the open path, which calls it.
#ifndef VORLA_DOCFILE_CSV_FORMULAS_H
#define VORLA_DOCFILE_CSV_FORMULAS_H

#include "sheet/text_import.h"

// Reads the lines of `source` into the current document as
// import_text_cells does with `options`, but enters each field that
// begins with "=" and reads as no number as a formula, and recalculates
// the document when any formula was entered. A formula that cannot be
// entered leaves its error in its cell and the rest is read. 1 when the
// file was read; 0 with the error posted (an interrupt, a failed store),
// the document then to be dropped.
int csv_import_cells(ImportLineSource source, const TextImportOptions *options);

#endif
