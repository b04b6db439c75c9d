// The database criteria walk: the records of a database range that match
// a criteria range, and the values of one field of them, for the database
// statistics of the formula language.
#ifndef VORLA_SHEET_DATABASE_WALK_H
#define VORLA_SHEET_DATABASE_WALK_H

struct ValueRecord;

// Receives each selected field value; the walk releases it afterwards.
typedef void (*DatabaseFieldFn)(ValueRecord *value);

// Walks the database named by the `argc` arguments starting at `first`
// (database range, field, criteria range) and feeds the field value of
// every selected record to `feed`. 1 when the walk ran; 0 when the
// arguments are wrong, with an error value left in `first`. The arguments
// stay on the stack for the caller to pop.
// Database ranges cannot be read yet: it always gives 0 with error 35 in
// `first`.
int database_criteria_walk(ValueRecord *first, int argc, DatabaseFieldFn feed);

#endif
