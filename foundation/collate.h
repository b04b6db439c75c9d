// Collation: the one order in which texts are sorted and compared. The
// built-in order comes from the character-set file's definition (or the
// program's own two lines); a script may load another and switch between
// them by the mode.
#ifndef VORLA_FOUNDATION_COLLATE_H
#define VORLA_FOUNDATION_COLLATE_H

struct CollationTable;
struct ValueRecord;

// Compiles a collation definition: a one-dimensional array of texts (the
// loaded table; the mode stays), or null for the default definition (the
// built-in table; the mode becomes 1). 1 on success; 0 with error 906 and
// 907 posted (the tables as they were), or 0 without an error for an
// array of other than one dimension.
int collate_load(const ValueRecord *definition);
// Sets the collation mode (-2 to 2): 0 character codes, 1 and -1 the
// built-in table, 2 and -2 the loaded one (the built-in one while none is
// loaded); negative modes compare at the primary level only. A mode whose
// table does not exist compares as mode 0.
void collate_set_mode(int mode);
// The collation mode: 0 (character codes) until start-up has loaded the
// built-in definition.
int collate_get_mode();
// Makes *out a new one-dimensional array of the definition's lines:
// `which` 0 the default definition, otherwise the loaded one. 1; 0 with
// *out the number 0 when there is none or memory is short.
int collate_definition_array(int which, ValueRecord *out);

// The table the mode selects, null for plain character codes.
const CollationTable *collate_current_table();
// Frees both tables and the loaded definition; the mode becomes 0, as
// before start-up.
void collate_reset();

#endif
