// The SQL client's code-set wrappers: texts converted with a conversion
// into a caller's buffer, in place, into a new block or into a growable
// buffer. A null conversion means the code sets are equal: the text is
// copied unchanged (and the result is 0). A length pointer, when given,
// gives the text's byte length (no NUL needed, not changed); null means a
// NUL-terminated text whose terminator is converted and written too.
// Failures return -1 and pass one of the codes below to the client.
#ifndef VORLA_LOCALE_CLIENT_CONVERT_H
#define VORLA_LOCALE_CLIENT_CONVERT_H

#include <cstdint>

struct CodesetConversion;

// The client's codes for failed wrappers.
enum GlClientError {
  GL_CLIENT_NO_MEMORY = -23102,
  GL_CLIENT_BAD_CHAR = -23103,  // library error 1 or 7, or any failure not told apart
  GL_CLIENT_BAD_ARG = -23112,   // null text, length or output size of 0 or less
  GL_CLIENT_FAILED = -23113,    // any other library error
};

// A growable output: `block` holds capacity + 4 bytes. Owned by the caller,
// grown by gl_convert_into; the caller frees the block with gl_free.
struct ConvertBuffer {
  int32_t capacity;
  char *block;
};

// Into `out` (out_size bytes): the bytes written. When they do not fit,
// `too_small` is 1 and the result counts what was written (without a
// conversion the copy is cut and the result is 0).
int gl_convert_buffer(CodesetConversion *cv, const char *text, const int *length, char *out,
                      int out_size, int *too_small);
// Converts `buffer` in place (size bytes of room); a NUL-terminated text's
// terminator is not converted here. Results as gl_convert_buffer.
int gl_convert_into_buffer(CodesetConversion *cv, char *buffer, const int *length, int size,
                           int *too_small);
// Into a new block (the caller frees it with gl_free) sized by the
// expansion factor (1.0 without a conversion): the bytes written.
int gl_convert_alloc(CodesetConversion *cv, const char *text, const int *length, char **block);
// The bytes the converted text takes (without a conversion its own length,
// plus 1 for the terminator when no length is given).
int gl_convert_length(CodesetConversion *cv, const char *text, const int *length);
// Into the growable buffer, grown to the factor's bound first: the bytes
// written.
int gl_convert_into(CodesetConversion *cv, const char *text, const int *length,
                    ConvertBuffer *buffer);

// 1 when a byte of the NUL-terminated text has its high bit set.
int gl_has_8bit(const char *text);

#endif
