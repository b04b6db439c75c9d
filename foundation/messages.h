// Numbered message texts. Two independent tables:
// - the core message table (the core's own texts: errors, prompts), three
//   sections of the commands file, looked up by msg_lookup and its wrappers;
//   an error number is the number of its core message;
// - the message file "msgs.dat" (the texts of the user interface), loaded
//   once at start-up and looked up by msgfile_pstr and msgfile_cstr.
// Both hand out LenStrings that stay owned by the table; callers copy what
// they keep.
#ifndef VORLA_FOUNDATION_MESSAGES_H
#define VORLA_FOUNDATION_MESSAGES_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

// The core message table: the message hundreds, message offsets and message
// texts blocks of the commands file, in the machine's byte order.
struct CoreMessageTable {
  const uint16_t *hundreds;  // index of each hundred's first text
  size_t hundred_count;      // elements of the hundreds
  const uint16_t *offsets;   // offset of each text in the pool
  size_t text_count;         // elements of the offsets
  const uint8_t *pool;       // the texts: LenStrings one after another
  size_t pool_size;          // bytes of the texts
};

// One range of consecutive message numbers of the message file.
struct MessageRange {
  int16_t first;
  int16_t last;
  LenString **texts;  // last - first + 1 heap texts, each followed by a NUL
};

// The loaded message file.
struct MessageFile {
  int16_t range_count;
  MessageRange *ranges;  // range_count + 1 records, the extra one all zero
};

extern CoreMessageTable core_messages;
extern MessageFile message_file;

// Core message table

// Installs the three sections as the core table. The arrays stay the
// caller's (the commands-file loader keeps them for the life of the
// process); a table the foundation loaded itself is freed first. Null
// arrays with zero counts empty the table.
void msg_set_core_sections(const uint16_t *hundreds, size_t hundred_count, const uint16_t *offsets,
                           size_t text_count, const uint8_t *pool, size_t pool_size);
// Loads the core sections from a file written by the message build tool
// (found as the message file is: as named, under $HOME, in the open
// bundles) and installs them, replacing the current table. 1 on success;
// 0 for a missing, short or inconsistent file, the current table kept.
int msg_load_core_file(const LenString *name);

// Core message lookups (numbers taken as unsigned 16-bit)

// The core message's LenString, read-only and owned by the table; the
// empty string (never null) for a number without a text, also before the
// table is installed.
const LenString *msg_lookup(int n);
// Copies the message into `dst` (257 bytes) with a NUL after it. Returns
// `dst`.
LenString *msg_copy_pstr(int n, LenString *dst);
// msg_copy_pstr into the shared static string buffer (overwritten by the
// next call that uses it).
LenString *msg_pstr(int n);
// Copies as much of the message's characters as fits into `dst` of `size`
// bytes (at least 1) as a C string: a message is up to 255 characters, and
// a number computed from outside input may name any of them. Returns `dst`.
char *msg_copy_cstr(int n, char *dst, size_t size);
template <size_t N>
char *msg_copy_cstr(int n, char (&dst)[N]) {
  return msg_copy_cstr(n, dst, N);
}
// msg_copy_cstr into the shared static string buffer.
char *msg_cstr(int n);

// Message file

// Loads the message file `name` (start-up passes "msgs.dat"): as named,
// then "$HOME/name", then from the open runtime bundles. A character-set id
// other than the loaded character set's is warned about on standard error
// and the file is still used. 1 when the file was found, read and parsed;
// 0 otherwise, and then nothing of it is kept: a file whose counts run past
// its data is refused whole, and the table loaded before (if any) stays.
int load_message_file(const LenString *name);
// Frees the loaded message file; lookups then give the empty string.
void msgfile_unload();
// The text of message n (taken as signed 16-bit): the first range in file
// order that holds n gives it; a number in no range gives the first text of
// the first range. Owned by the table. The empty string when no file with
// a range is loaded.
const LenString *msgfile_pstr(int n);
// The same text's characters as a C string (they are followed by a NUL).
const char *msgfile_cstr(int n);

// Big-endian readers of the message file

// Read `count` big-endian numbers at `cursor` into `dst`; return the cursor
// after them. The caller has checked that the bytes are there.
const uint8_t *be_read_u16_array(const uint8_t *cursor, uint16_t *dst, size_t count);
const uint8_t *be_read_u32_array(const uint8_t *cursor, uint32_t *dst, size_t count);

#endif
