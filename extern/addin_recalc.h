// The callback slots that reach recalculation: a document's words, one
// cell's mark, the check that asks for background work, and a mark on
// every document.
#ifndef VORLA_EXTERN_ADDIN_RECALC_H
#define VORLA_EXTERN_ADDIN_RECALC_H

#include <cstdint>

int32_t addin_recalc_table_word(const char *reference);
int32_t addin_recalc_requested_word(const char *reference);
int32_t addin_auto_recalc_word(const char *reference);
// The cell of "name:A1" on that document's current sheet: scheduled with
// automatic recalculation, else flagged and the document marked changed.
// A cell already flagged, or missing, is left alone.
void addin_mark_cell(const char *reference);
// Sets the pending flag when a document in automatic recalculation has
// work outstanding (and gives it the continue mark), or one is midway;
// then background recalculation is asked for. The flag tells what the
// last check found.
void addin_recalc_check();
int addin_recalc_pending();
// Every document changed and in need of a full recalculation.
void addin_mark_all();

#endif
