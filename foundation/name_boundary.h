// Where a name ends in script text: the characters that may stand next to
// a name that is replaced in old script text.
#ifndef VORLA_FOUNDATION_NAME_BOUNDARY_H
#define VORLA_FOUNDATION_NAME_BOUNDARY_H

// Class bit of the character-class table for punctuation (! ' , . : ; ?
// and the backquote in the standard table).
constexpr unsigned CC_PUNCTUATION = 0x0008;

// 1 for NUL, tab, line feed, carriage return, space, "(", ")", "=" and the
// punctuation class except the double quote; 0 for "_", the double quote
// and every other character.
int is_name_boundary(int c);

#endif
