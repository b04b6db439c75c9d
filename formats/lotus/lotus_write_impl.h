// The 1-2-3 writer's parts: the record writer and the names and cells.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_WRITE_IMPL_H
#define VORLA_FORMATS_LOTUS_LOTUS_WRITE_IMPL_H

#include <cstdint>

#include "formats/foreign_writers.h"
#include "formats/lotus/lotus_state.h"
#include "foundation/pstring.h"

struct LotusWriter {
  ExportByteSink sink;
  int last_row;  // of the written extent
  bool cancelled;
};

// Writes one record, header and data in one call. False after reporting
// 1072 when the sink fails.
bool lotus_put_record(LotusWriter *w, int type, const uint8_t *data, int length);
void lotus_put_i16(uint8_t *p, int value);

// Counts a problem and asks about it unless asking was turned off. False
// when the answer cancels the export.
bool lotus_write_problem(LotusWriter *w, int message, const LenString *subject);

// The name records (11 or 71), from the last name to the first.
bool lotus_write_names(LotusWriter *w);
// The cell records of the extent, row by row.
bool lotus_write_cells(LotusWriter *w);

#endif
