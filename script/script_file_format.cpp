// The byte layout of script headers and signatures, and the checks of
// code blocks read from files.
#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/named_events.h"
#include "script/script_file_impl.h"
#include "script/script_tables.h"

namespace {

// Converts script headers between their byte forms and the fields of a ScriptObject, and checks a
// code block before the loader accepts it. A matched signature gives the version and form, from
// which the header length follows; script_header_decode then fills the fields without judging
// them. script_header_sane has to pass next, because the later checks turn the signed lengths into
// unsigned sizes. script_check_code and script_named_table_apply each build a bitmap of
// instruction starts with bytecode_verify, and test stored offsets against it.
const ScriptSignature signatures[] = {
    {"VRLAVLSC0300", SCRIPT_VERSION_CURRENT, true, false},
    {"VRLAVLSC0200", 3, true, false},
    {"VRLAVLSC0110", SCRIPT_VERSION_OLD, false, false},
    {"VRLAVLSC01b1", SCRIPT_VERSION_SOURCE, false, false},
    {"VRLARTSC0110", SCRIPT_VERSION_OLD, false, true},
};

// Byte offsets of the 168-byte header.
enum {
  // The handler offsets run from 28 to 148, which is room for 30 of 4 bytes each. The six 16-bit
  // words at 156 end the header at 168.
  HDR_SOURCE_LENGTH = 0,
  HDR_CODE_LENGTH = 4,
  HDR_EXTERN_NAMES = 8,
  HDR_REFERENCES = 12,
  HDR_SYMBOLS = 16,
  HDR_GLOBALS_INIT = 20,
  HDR_SETTINGS_LENGTH = 24,
  HDR_HANDLERS = 28,
  HDR_NAMED_COUNT = 148,
  HDR_RESERVED = 152,
  HDR_COUNTS = 156,  // global, procedure, symbol, reference, extern counts, header flags
  // The 76-byte header: five 32-bit fields, handlers 0..10, five counts, a word.
  OLD_HANDLERS = 20,
  // Eleven offsets take 44 bytes: from 20 they end at 64, where the old counts begin, and from 28
  // they end at 72, one word before the runtime counts.
  OLD_HANDLER_KINDS = 11,
  OLD_COUNTS = 64,
  // The 88-byte runtime header: bytes 0..71 as the full one, then six words.
  RUNTIME_COUNTS = 76,
};

// Lengths and offsets are signed, so the bytes FF FF FF FF read as -1; script_header_sane refuses
// such values later.
int32_t get_i32(const uint8_t *p) { return static_cast<int32_t>(le_get_u32(p)); }
void put_i32(uint8_t *p, int32_t v) { le_put_u32(p, static_cast<uint32_t>(v)); }

// Gives the address of the field, so decoding can write through it. The array order is the order
// of the words in the file, and `i` must be 0 to 5; the old header uses only 0 to 4.
uint16_t *count_field(ScriptObject *s, int i) {
  uint16_t *fields[] = {&s->global_count,    &s->procedure_count, &s->symbol_count,
                        &s->reference_count, &s->extern_count,    &s->header_flags};
  return fields[i];
}

uint16_t count_value(const ScriptObject *s, int i) {
  // The cast only lets reading share the order in count_field; nothing is written through it.
  return *count_field(const_cast<ScriptObject *>(s), i);
}

void damaged(const LenString *name) { report_error_named(name, ERR_SCRIPT_DAMAGED); }

// The code part: the code before the first table.
size_t code_part_end(const ScriptObject *s) {
  // Needs a code length that is not negative, as a negative one would become a huge size.
  size_t end = static_cast<size_t>(s->code_length);
  // An offset of 0 means the table is absent and does not shorten the code. With length 500 and
  // offsets 400, 0 and 450 the code part ends at 400.
  for (int32_t offset : {s->extern_names_offset, s->references_offset, s->symbols_offset}) {
    if (offset > 0 && static_cast<size_t>(offset) < end) end = static_cast<size_t>(offset);
  }
  return end;
}

// What a code check needs beside the script: the code part and its
// instruction starts.
struct CodeCheck {
  // `starts` holds one bit for each byte of the code part, set where an instruction begins. The
  // function that sets up the struct allocates the bitmap and frees it.
  const ScriptObject *script;
  size_t end;
  uint8_t *starts;
};

// The range test comes first, so the bitmap is never read outside the code part. The 64-bit offset
// holds both negative values and unsigned 32-bit ones. Offset 13 is bit 5 of byte 1.
bool is_start(const CodeCheck &c, int64_t offset) {
  return offset >= 0 && static_cast<size_t>(offset) < c.end &&
         (c.starts[offset / 8] & (1u << (offset % 8)));
}

// A procedure or handler entry: an instruction start holding the entry
// opcode 246, or a line marker directly followed by it.
bool is_entry(const CodeCheck &c, int64_t offset) {
  if (!is_start(c, offset)) return false;
  const uint8_t *code = c.script->code;
  if (code[offset] == OP_ENTRY) return true;
  // Reading two bytes ahead relies on bytecode_verify having accepted the code, so this must not
  // be called before it has succeeded.
  if (code[offset] != OP_CALL_EXTERNAL || code[offset + 2] != CALL_KIND_LINE_MARKER) return false;
  int64_t next = offset + 3 + LINE_MARKER_OPERAND_BYTES;
  return is_start(c, next) && code[next] == OP_ENTRY;
}

// A variable operand (kind, index) of code in this script: globals and
// other scripts' globals must exist; locals are checked by the frame.
bool variable_fits(const ScriptObject *s, const uint8_t *p) {
  unsigned index;
  // The index follows the kind byte. With a global count of 3, kind 0 accepts indexes 0 to 2.
  bytecode_read_index(p + 1, &index);
  switch (p[0]) {
    case 0:
      return index < s->global_count;
    case 1:
      return index < s->reference_count;
    case 2:
    case 3:
      return true;
    default:
      return false;
  }
}

bool call_fits(const ScriptObject *s, const uint8_t *p) {
  int kind = p[1];
  // Tested before the index is read, since the bytes after a line marker's kind are its own
  // operand and not a table index.
  if (kind == CALL_KIND_LINE_MARKER) return true;
  unsigned index;
  bytecode_read_index(p + 2, &index);
  // Kinds 0 and 4 index this script's procedures and kind 1 its references. The other kinds name
  // nothing that the header counts, so they pass here.
  switch (kind) {
    case 0:
    case 4:
      return index < s->procedure_count;
    case 1:
      return index < s->reference_count;
    default:
      return true;
  }
}

bool names_offset_fits(const CodeCheck &c, uint32_t offset) {
  // Both ends are allowed: the names may start right where the code part stops, or at the very end
  // of the block.
  return offset >= c.end && offset <= static_cast<size_t>(c.script->code_length);
}

// Every operand that names a global, procedure, reference or debugging
// name table of this script.
bool operands_fit(const CodeCheck &c) {
  const ScriptObject *s = c.script;
  const uint8_t *code = s->code;
  size_t at = 0;
  while (at < c.end) {
    BytecodeInstr in;
    size_t size = bytecode_decode(code + at, c.end - at, &in);
    // A size of 0 means the instruction could not be decoded; going on would leave `at` where it
    // is and loop for ever.
    if (size == 0) return false;
    const uint8_t *operand = code + at + in.opcode_bytes;
    bool ok = true;
    switch (in.op) {
      case OP_VARIABLE:
      case OP_STORE:
        ok = variable_fits(s, operand);
        break;
      case OP_ARRAY_STORE:
      case OP_ARRAY_LOAD:
        // The variable operand of the array instructions starts two bytes into their operands.
        ok = variable_fits(s, operand + 2);
        break;
      case OP_CALL:
      case OP_CALL_EXTERNAL:
        ok = call_fits(s, operand);
        break;
      case OP_ENTRY:
        // A long entry's debugging names lie after the code part.
        if (operand[0] & 0x80) ok = names_offset_fits(c, le_get_u32(operand + 2));
        break;
      default:
        break;
    }
    if (!ok) return false;
    at += size;
  }
  return true;
}

// The symbol table: procedures in the number the header gives, each at an
// entry of the code; variables with indexes below the global count.
bool symbols_fit(const CodeCheck &c) {
  const ScriptObject *s = c.script;
  ScriptTableWalk walk;
  script_symbols_begin(s, &walk);
  int procedures = 0;
  const uint8_t *entry;
  bool old = s->version < SCRIPT_VERSION_FIRST_NEW;
  while ((entry = script_table_next(&walk)) != nullptr) {
    // An entry is a length byte, that many bytes of text, then the value. With a length of 5 the
    // value starts at entry + 6. The first byte of the text also tells variables from procedures.
    const uint8_t *value = entry + 1 + entry[0];
    if (entry[1] == SCRIPT_SYMBOL_VARIABLE) {
      // Old versions store a variable's index in one byte, newer ones in two.
      unsigned index = old ? value[0] : le_get_u16(value);
      if (index >= s->global_count) return false;
    } else {
      if (!is_entry(c, le_get_u32(value))) return false;
      procedures++;
    }
  }
  // The walk returns null at its end and also on a malformed entry, so `failed` has to be looked
  // at before the count means anything.
  return !walk.failed && procedures == s->procedure_count;
}

bool externs_and_references_fit(const ScriptObject *s) {
  ScriptTableWalk walk;
  script_externs_begin(s, &walk);
  // The entries themselves are not needed; the walk is run to the end only to find out whether the
  // table is well formed.
  while (script_table_next(&walk) != nullptr) {
  }
  if (walk.failed) return false;
  script_references_begin(s, &walk);
  const uint8_t *entry;
  while ((entry = script_table_next(&walk)) != nullptr) {
    // The first byte of a reference is its index in the extern table, so with an extern count of 2
    // only 0 and 1 pass.
    if (entry[0] >= s->extern_count) return false;
  }
  return !walk.failed;
}

bool offsets_fit(const ScriptObject *s) {
  int32_t length = s->code_length;
  for (int32_t offset : {s->extern_names_offset, s->references_offset, s->symbols_offset}) {
    // An offset equal to the length is accepted, as a table without entries can stand at the very
    // end.
    if (offset < 0 || offset > length) return false;
  }
  // Since 0 stands for no table, it is allowed only when the matching count is 0 too.
  return !(s->extern_count > 0 && s->extern_names_offset == 0) &&
         !(s->reference_count > 0 && s->references_offset == 0) &&
         !(s->symbol_count > 0 && s->symbols_offset == 0);
}

}  // namespace

// `bytes` must hold a full signature, as all its bytes are compared, case included. The result
// points into the static table and must not be freed.
const ScriptSignature *script_signature_match(const uint8_t *bytes) {
  for (const ScriptSignature &s : signatures) {
    if (std::memcmp(bytes, s.text, SCRIPT_SIGNATURE_BYTES) == 0) return &s;
  }
  return nullptr;
}

const char *script_signature_for(int version) {
  // Relies on the first two rows of the table staying in place. Every version below the current
  // one gets the second row's signature.
  return version >= SCRIPT_VERSION_CURRENT ? signatures[0].text : signatures[1].text;
}

int script_header_length(int version) {
  // The runtime length is never returned here; the reader picks that form itself from the
  // signature.
  return version >= SCRIPT_VERSION_FIRST_NEW ? SCRIPT_HEADER_FULL : SCRIPT_HEADER_OLD;
}

void script_header_decode(const uint8_t *h, int length, ScriptObject *s) {
  s->source_length = get_i32(h + HDR_SOURCE_LENGTH);
  s->code_length = get_i32(h + HDR_CODE_LENGTH);
  s->extern_names_offset = get_i32(h + HDR_EXTERN_NAMES);
  s->references_offset = get_i32(h + HDR_REFERENCES);
  s->symbols_offset = get_i32(h + HDR_SYMBOLS);
  // The shorter forms fill only handlers 0 to 10, so the rest must be cleared first.
  std::memset(s->handler_offsets, 0, sizeof s->handler_offsets);
  s->globals_init_offset = 0;
  s->settings_length = 0;
  s->named_handler_count = 0;
  s->reserved = 0;
  if (length == SCRIPT_HEADER_FULL) {
    s->globals_init_offset = get_i32(h + HDR_GLOBALS_INIT);
    s->settings_length = get_i32(h + HDR_SETTINGS_LENGTH);
    for (int k = 0; k < SCRIPT_HANDLER_KINDS; k++) {
      s->handler_offsets[k] = get_i32(h + HDR_HANDLERS + 4 * k);
    }
    s->named_handler_count = get_i32(h + HDR_NAMED_COUNT);
    s->reserved = get_i32(h + HDR_RESERVED);
    for (int i = 0; i < 6; i++) *count_field(s, i) = le_get_u16(h + HDR_COUNTS + 2 * i);
    return;
  }
  // The old and runtime forms: handlers 0..10 at the full header's places
  // (the five leading fields shift them in the old form).
  int handlers = length == SCRIPT_HEADER_OLD ? OLD_HANDLERS : HDR_HANDLERS;
  for (int k = 0; k < OLD_HANDLER_KINDS; k++) {
    s->handler_offsets[k] = get_i32(h + handlers + 4 * k);
  }
  // The runtime form has all six words, flags included, while the old form stores five counts and
  // no flags.
  if (length == SCRIPT_HEADER_RUNTIME) {
    // Bytes 20..27 of the runtime form are the full header's; they are
    // not used.
    for (int i = 0; i < 6; i++) *count_field(s, i) = le_get_u16(h + RUNTIME_COUNTS + 2 * i);
  } else {
    for (int i = 0; i < 5; i++) *count_field(s, i) = le_get_u16(h + OLD_COUNTS + 2 * i);
    s->header_flags = 0;
  }
}

int script_header_build(const ScriptObject *s, uint8_t *out, int full) {
  // The full length is cleared whatever form is written, so `out` needs room for 168 bytes even
  // when 76 is returned.
  std::memset(out, 0, SCRIPT_HEADER_FULL);
  // The form follows the global save version, not the version of the script itself.
  int length = script_header_length(script_save_version);
  put_i32(out + HDR_SOURCE_LENGTH, s->source_length);
  put_i32(out + HDR_CODE_LENGTH, s->code_length);
  // Without `full` the table offsets, handlers and counts stay 0, and only the lengths and a few
  // flags are stored.
  if (!full) {
    if (length == SCRIPT_HEADER_FULL) {
      put_i32(out + HDR_SETTINGS_LENGTH, s->settings_length);
      // The flags are the sixth 16-bit word, hence the 10. The mask keeps bits 1, 2, 12 and 13, so
      // flags of 0x3107 are stored as 0x3006.
      le_put_u16(out + HDR_COUNTS + 10, static_cast<uint16_t>(s->header_flags & 0x3006));
    }
    return length;
  }
  put_i32(out + HDR_EXTERN_NAMES, s->extern_names_offset);
  put_i32(out + HDR_REFERENCES, s->references_offset);
  put_i32(out + HDR_SYMBOLS, s->symbols_offset);
  if (length == SCRIPT_HEADER_OLD) {
    for (int k = 0; k < OLD_HANDLER_KINDS; k++) {
      put_i32(out + OLD_HANDLERS + 4 * k, s->handler_offsets[k]);
    }
    for (int i = 0; i < 5; i++) le_put_u16(out + OLD_COUNTS + 2 * i, count_value(s, i));
    return length;
  }
  put_i32(out + HDR_GLOBALS_INIT, s->globals_init_offset);
  put_i32(out + HDR_SETTINGS_LENGTH, s->settings_length);
  for (int k = 0; k < SCRIPT_HANDLER_KINDS; k++) {
    put_i32(out + HDR_HANDLERS + 4 * k, s->handler_offsets[k]);
  }
  put_i32(out + HDR_NAMED_COUNT, s->named_handler_count);
  put_i32(out + HDR_RESERVED, s->reserved);
  // The last turn writes the flags as they are; they are written again below without the debugger
  // bit, so that write has to come after this loop.
  for (int i = 0; i < 6; i++) le_put_u16(out + HDR_COUNTS + 2 * i, count_value(s, i));
  // Never stored: whether the debugger shows the script.
  le_put_u16(out + HDR_COUNTS + 10,
             static_cast<uint16_t>(s->header_flags & ~SCRIPT_HDR_IN_DEBUGGER));
  return length;
}

int script_header_sane(const ScriptObject *s, const LenString *name) {
  bool ok = s->source_length >= 0 && s->code_length >= 0 && s->settings_length >= 0 &&
            s->named_handler_count >= 0 && s->globals_init_offset >= 0;
  // The results are gathered before anything is posted, so several bad fields give one error. The
  // three table offsets are left to offsets_fit.
  for (int32_t offset : s->handler_offsets) ok = ok && offset >= 0;
  if (!ok) damaged(name);
  return ok;
}

int script_check_code(const ScriptObject *s, const LenString *name) {
  // A script without code, such as one holding only source, has nothing to check.
  if (s->code_length == 0) return 1;
  if (s->code == nullptr || !offsets_fit(s)) {
    damaged(name);
    return 0;
  }
  CodeCheck c{s, code_part_end(s), nullptr};
  // The extra byte covers the remainder of the division: 17 bytes of code need 3 bytes of bitmap.
  c.starts = static_cast<uint8_t *>(mem_alloc_zero(c.end / 8 + 1));
  if (c.starts == nullptr) return 0;
  BytecodeCheck check;
  int fault = c.end == 0 ? BYTECODE_BAD_END
                         : bytecode_verify(s->code, c.end, BYTECODE_SCRIPT, &check, c.starts);
  bool ok = fault == BYTECODE_OK;
  // Running out of memory says nothing about the script, so it fails without being reported as
  // damage.
  if (fault == BYTECODE_NO_MEMORY) {
    mem_free_and_null(&c.starts);
    return 0;
  }
  // The order matters: each step runs only if those before it passed, and the entry tests need
  // both verified code and a filled bitmap.
  ok = ok && operands_fit(c) && symbols_fit(c) && externs_and_references_fit(s);
  // 0 means no such code. Otherwise an instruction start is enough here, whereas a handler must be
  // a true entry.
  ok = ok && (s->globals_init_offset == 0 || is_start(c, s->globals_init_offset));
  for (int32_t offset : s->handler_offsets) ok = ok && (offset == 0 || is_entry(c, offset));
  mem_free_and_null(&c.starts);
  if (!ok) damaged(name);
  return ok;
}

int script_named_table_apply(const uint8_t *entries, int length, int expected, ScriptObject *script,
                             const LenString *name, bool register_them) {
  // Entries are checked whole before any is registered.
  CodeCheck c{script, code_part_end(script), nullptr};
  c.starts = static_cast<uint8_t *>(mem_alloc_zero(c.end / 8 + 1));
  if (c.starts == nullptr) return 0;
  // With no code there is nothing to hold the offsets against, so only the shape and number of the
  // entries are checked.
  bool ok = script->code_length == 0 ||
            bytecode_verify(script->code, c.end, BYTECODE_SCRIPT, nullptr, c.starts) == BYTECODE_OK;
  int count = 0;
  for (int at = 0; ok && at < length; count++) {
    int entry = 1 + entries[at] + 4;
    // Made before the offset is read, so that read stays inside the table. A name of 5 bytes makes
    // an entry of 10. As no entry may pass the end, the loop can only succeed by filling `length`
    // exactly.
    if (entry > length - at) {
      ok = false;
      break;
    }
    int32_t offset = get_i32(entries + at + 1 + entries[at]);
    ok = script->code_length == 0 || is_entry(c, offset);
    at += entry;
  }
  mem_free_and_null(&c.starts);
  // An empty table passes only when no entries were expected.
  if (!ok || count != expected) {
    damaged(name);
    return 0;
  }
  if (!register_them) return 1;
  // The first pass has already measured each entry against `length`, so this one steps through
  // without range tests.
  for (int at = 0; at < length;) {
    LenString event[PSTR_MAX_LEN + 1];
    // Copies the length byte along with the name, which makes `event` a complete length-prefixed
    // string.
    std::memcpy(event, entries + at, 1u + entries[at]);
    int32_t offset = get_i32(entries + at + 1 + entries[at]);
    if (!named_event_add_handler_by_name(event, script, offset)) return 0;
    at += 1 + entries[at] + 4;
  }
  return 1;
}
