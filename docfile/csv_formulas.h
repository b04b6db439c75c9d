// The formulas of a comma-separated file: its fields that begin with "="
// are entered as formulas once the whole file is read, so that they may
// refer to cells below and right of them, and computed. The program and
// the batch tool open a .csv alike through the open path, which calls it.
#ifndef VORLA_DOCFILE_CSV_FORMULAS_H
#define VORLA_DOCFILE_CSV_FORMULAS_H

struct WorksheetDocument;

// Enters the texts beginning with "=" of the document's first sheet as
// formulas in one bulk entry and recalculates the document when any was
// entered. The number of formulas entered, or -1 when one failed (its
// error posted; the cells entered before it stay).
int csv_enter_formulas(WorksheetDocument *document);

#endif
