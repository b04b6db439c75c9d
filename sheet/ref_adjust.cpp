#include "sheet/ref_adjust.h"

// References are rewritten once formulas can be adjusted; until then a
// deleted sheet's formulas keep their code (the sheet's cells are
// released by its deletion).
int sheet_cut_references(WorksheetDocument *, int) { return 1; }
