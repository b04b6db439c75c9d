// Helpers the string functions of this folder share.
#ifndef VORLA_LOCALE_MBSTRING_IMPL_H
#define VORLA_LOCALE_MBSTRING_IMPL_H

#include <cstdint>

// Checks two length arguments of a counted form: a null text is error 2,
// exactly one length of -1 error 56, another negative length error 9.
// Stores the error in `record` (which may be null) and returns false. With
// one length given twice it checks a single length (-1 or more).
bool mbs_check_lengths(void *record, const void *a, int32_t a_length, const void *b,
                       int32_t b_length);

#endif
