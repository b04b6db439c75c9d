// A count of the changes to row vectors: it rises whenever a row vector is
// made, freed, widened, fitted or moved to another row, or its slots move
// within it (columns inserted or deleted, a trim), so whatever the row
// vectors of a sheet give (its used range, the slot found for a cell) may
// be kept while it stays the same.
#ifndef VORLA_SHEET_ROW_VECTOR_STAMP_H
#define VORLA_SHEET_ROW_VECTOR_STAMP_H

#include <cstdint>

extern uint32_t row_vector_stamp;

#endif
