// The time stamps of the documents one open reads together: a document
// whose linked documents do not hold the values it was saved with is out
// of date (to be recalculated), and a main document whose links changed
// since it was saved takes a new change stamp.
//
// Stamps, as the worksheet model keeps them: the first is the document's
// value stamp (document_value), the second its change time; out of date
// is its needs-recalculation mark, pending its change flags.
#ifndef VORLA_DOCFILE_OPEN_STAMPS_H
#define VORLA_DOCFILE_OPEN_STAMPS_H

#include <cstdint>

#include "docfile/open_document.h"

// The start-up setting that stamps every opened main document; 0 until
// the shell's resources set it.
extern int16_t open_stamp_setting;

// A linked document just read against the main document: equal first
// stamps keep both current, and differing second stamps with a pending
// mark on either ask for the stamp (*stamp); otherwise both are out of
// date.
void open_stamps_compare(WorksheetDocument *linked, WorksheetDocument *main, bool *stamp);
// A document with a formula in use that depends on its change stamp asks
// for a background recalculation and the stamp.
void open_stamps_formulas(WorksheetDocument *document, bool *stamp);
// After a successful open whose main document is `main`, the documents
// read (the entries of `list` marked PENDING_READ): every other open
// document linked with one of them is checked against it; a mismatch
// makes it and every document read out of date. The main document, if
// still current, is stamped now when `stamp` or a check asks.
void open_stamps_settle(WorksheetDocument *main, const PendingOpenList &list, bool stamp);

#endif
