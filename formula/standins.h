// Stand-ins of the formula language for subsystems that are not built
// yet, and the one answer every stand-in of a function gives: error 35
// ("not available"), which stops a script run as an unavailable function
// does. Error 21 stays the answer of functions no build provides (see
// vm_unsupported_function) and of memory running out.
#ifndef VORLA_FORMULA_STANDINS_H
#define VORLA_FORMULA_STANDINS_H

struct ValueRecord;

// Releases `v` (an argument or a pushed entry) and makes it error 35.
void val_set_not_built(ValueRecord *v);

// Page-254 functions whose subsystem is not built; each leaves error 35
// in `v`, the slot of its result.

// 206 on a datum: the document it belongs to.
void page_datum_document(ValueRecord *v);

#endif
