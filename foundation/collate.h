// Collation: the one order in which texts are sorted and compared.
#ifndef VORLA_FOUNDATION_COLLATE_H
#define VORLA_FOUNDATION_COLLATE_H

struct ValueRecord;

// Compiles a collation definition: a one-dimensional array of texts, or
// null for the built-in definition (mode 1). 1 on success, 0 on failure
// with the error posted.
int collate_load(const ValueRecord *definition);
// Sets the collation mode (-2 to 2), which selects the current table.
void collate_set_mode(int mode);
// The collation mode: 0 (character codes) until start-up has loaded the
// built-in definition.
int collate_get_mode();

#endif
