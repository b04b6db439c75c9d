// Skipping white space and brace comments between tokens, for the formula
// and script compilers and the reader of printer descriptions.
#ifndef VORLA_FOUNDATION_BLANK_SKIP_H
#define VORLA_FOUNDATION_BLANK_SKIP_H

// Moves the C-string cursor *cursor past blank characters (the blank class
// of CharClassTable) and complete brace groups ("{" to the matching "}",
// nesting). Stops on any other character, on the end of the text, and on
// the "{" of a group that does not close. Returns `cursor`.
const char **text_skip_blanks_comments(const char **cursor);

#endif
