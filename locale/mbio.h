// Whole-character input and output on streams (through the library's
// replaceable stream services) and through a caller's byte reader or
// writer. A newline is the code set's form of the wide character 10 (00 0A
// where the shortest character is two bytes).
#ifndef VORLA_LOCALE_MBIO_H
#define VORLA_LOCALE_MBIO_H

#include <cstdint>
#include <cstdio>

#include "locale/context.h"

// A caller's byte source: the next byte, or -1 at the end.
typedef int (*GlByteReader)(void *stream);
// A caller's byte sink: 0, or negative when the byte cannot be taken.
typedef int (*GlByteWriter)(void *argument, unsigned char byte);

// The wide value gl_fgetwc returns on failure.
constexpr GlWchar GL_WIDE_FAILURE = 0xFFFFFFFFu;

// Reading. Failures: 16 end of stream, 13 stream error, 1 illegal
// sequence, 7 end inside a character, 17 read failure, 14 no room.
// One character into `buffer` (room for the longest); its bytes, or -1.
int32_t gl_fgetmbc(LocaleContext *context, char *buffer, FILE *stream);
// One character as its wide value, or GL_WIDE_FAILURE.
GlWchar gl_fgetwc(LocaleContext *context, FILE *stream);
// Characters up to and including a newline, then the NUL character, in
// `size` bytes; the buffer, or null (what was read stays, unended).
char *gl_fgetmbs(LocaleContext *context, char *buffer, int32_t size, FILE *stream);
// The same in wide characters, `size` elements.
GlWchar *gl_fgetws(LocaleContext *context, GlWchar *buffer, int32_t size, FILE *stream);
// One character through a byte reader; 0, or -1. `length` receives the
// bytes read so far.
int32_t gl_read_mbc(LocaleContext *context, char *buffer, GlByteReader reader, void *stream,
                    int32_t *length);

// Writing. Failures: 1 no character of the code set, 13 short write.
// The character at the text; the text, or null.
const char *gl_fputmbc(LocaleContext *context, const char *text, FILE *stream);
// The wide character; itself, or GL_WIDE_FAILURE.
GlWchar gl_fputwc(LocaleContext *context, GlWchar wide, FILE *stream);
// The text before its NUL character in one write, after checking every
// character (an invalid one writes nothing); 0 or -1.
int32_t gl_fputmbs(LocaleContext *context, const char *text, FILE *stream);
int32_t gl_fputws(LocaleContext *context, const GlWchar *wide, FILE *stream);
// Hands the bytes of the character at the text (measured within n bytes,
// n < 0: the longest length) to a byte writer; the NUL character hands
// nothing. 0, or -1; `count` receives the bytes handed.
int32_t gl_put_mbc(LocaleContext *context, const char *text, int32_t n, GlByteWriter writer,
                   void *argument, int32_t *count);
// As gl_put_mbc, the NUL character's bytes handed too.
int32_t gl_put_mbc_n(LocaleContext *context, const char *text, int32_t n, GlByteWriter writer,
                     void *argument, int32_t *count);

// The offset of `position` inside its character (0 at a character start);
// `length` receives that character's length. -1 with length 0: 7 when the
// position is before the start or after the string's end, 1 at an invalid
// character.
int32_t gl_mb_char_start(LocaleContext *context, const char *start, const char *position,
                         int32_t *length);

#endif
