// The font program loader: scans the program's tokens and reads the values
// of the keys the rasterizer needs; it runs no PostScript.
#include <cstdlib>
#include <cstring>

#include "foundation/mem_fault.h"
#include "graphics/type1/fnt.h"
#include "graphics/type1/tr_source.h"
#include "graphics/type1/type1.h"

namespace {

// State that one load carries from token to token. read_program finds the keys, read_key picks
// their rule in kKeys, and the key functions write straight into the font. The flags record what
// has been passed already. type1_load_font starts them all false and owns the font until it hands
// it out or frees it.
struct Loader {
  FontSource source;
  Type1Font *font;
  bool private_seen;
  // Set by the second /Private key. From then on, keys gated kBeforeSecondPrivate keep what the
  // first dictionary gave them.
  bool second_private;
  // Once set, key_subrs keeps the table it already has, and key_charstrings looks for its count
  // behind an "if" token.
  bool hires;
  bool subrs_read;
  bool charstrings_read;
};

// When a key is read.
enum Gate { kAlways, kBeforePrivate, kBeforeSecondPrivate, kFirstOnly };

// One row of kKeys: the name without its slash, the gate that may close it, and the function
// called with the source standing at the value.
struct KeyRule {
  const char *key;
  Gate gate;
  int (*read)(Loader *);  // 0 or an error code
};

// A block of `length` raw bytes (at least one byte allocated). 0, or
// `no_memory` or `short_data`.
int read_block(Loader *l, int16_t length, uint8_t **data, int no_memory, int short_data) {
  *data = static_cast<uint8_t *>(type1_malloc(length > 0 ? static_cast<size_t>(length) : 1));
  // Zero length still allocates a byte, so null means only that memory failed, and an empty
  // subroutine differs from an undefined one, whose data is null.
  if (*data == nullptr) return no_memory;
  // On short data the block stays in *data while the entry's length is still 0. The font owns it,
  // and type1_free_font releases it when the load fails.
  return source_raw(&l->source, *data, length) ? 0 : short_data;
}

// Skips tokens up to one of `a` or `b`; the one found, or null at the end.
const char *skip_to(Loader *l, const char *a, const char *b, int size) {
  // `size` must not exceed TOKEN_LONG, the room in this buffer. The result is the caller's own `a`
  // or `b`, so it outlives the buffer.
  char token[TOKEN_LONG];
  while (source_token(&l->source, token, size))
    if (strcmp(token, a) == 0)
      return a;
    else if (b != nullptr && strcmp(token, b) == 0)
      return b;
  return nullptr;
}

Type1Private &priv(Loader *l) { return l->font->priv; }

int key_blue_values(Loader *l) {
  Type1Private &p = priv(l);
  return read_long_array(&l->source, p.blue_values, TYPE1_MAX_BLUES, &p.blue_count) ? 0 : 4009;
}
int key_other_blues(Loader *l) {
  Type1Private &p = priv(l);
  return read_long_array(&l->source, p.other_blues, TYPE1_MAX_OTHER_BLUES, &p.other_count) ? 0
                                                                                           : 4023;
}
int key_family_blues(Loader *l) {
  Type1Private &p = priv(l);
  return read_long_array(&l->source, p.family_blues, TYPE1_MAX_BLUES, &p.family_count) ? 0 : 4011;
}
int key_family_other_blues(Loader *l) {
  Type1Private &p = priv(l);
  return read_long_array(&l->source, p.family_other_blues, TYPE1_MAX_OTHER_BLUES,
                         &p.family_other_count)
             ? 0
             : 4012;
}
int key_blue_scale(Loader *l) { return read_real(&l->source, &priv(l).blue_scale) ? 0 : 4007; }
int key_blue_shift(Loader *l) { return read_long(&l->source, &priv(l).blue_shift) ? 0 : 4008; }
int key_blue_fuzz(Loader *l) { return read_long(&l->source, &priv(l).blue_fuzz) ? 0 : 4006; }
int key_force_bold(Loader *l) { return read_boolean(&l->source, &priv(l).force_bold) ? 0 : 4020; }
int key_language_group(Loader *l) {
  return read_long(&l->source, &priv(l).language_group) ? 0 : 4022;
}
// Stored only, not applied: Subrs and CharStrings are kept encrypted, and open_reader skips the
// leading bytes at run time. The key may therefore come before or after them.
int key_len_iv(Loader *l) { return read_int16(&l->source, &l->font->len_iv) ? 0 : 4038; }

// Reads a one-element array, the form StdHW and StdVW take. It goes through a scratch array, and
// any count but 1 fails with the caller's code and leaves *value alone.
int one_real(Loader *l, double *value, int code) {
  double values[TYPE1_MAX_SNAPS];
  int16_t count = 0;
  if (!read_real_array(&l->source, values, TYPE1_MAX_SNAPS, &count) || count != 1) return code;
  *value = values[0];
  return 0;
}
int key_std_hw(Loader *l) { return one_real(l, &priv(l).std_hw, 4026); }
int key_std_vw(Loader *l) { return one_real(l, &priv(l).std_vw, 4027); }
int key_snap_h(Loader *l) {
  Type1Private &p = priv(l);
  return read_real_array(&l->source, p.snap_h, TYPE1_MAX_SNAPS, &p.snap_h_count) ? 0 : 4028;
}
int key_snap_v(Loader *l) {
  Type1Private &p = priv(l);
  return read_real_array(&l->source, p.snap_v, TYPE1_MAX_SNAPS, &p.snap_v_count) ? 0 : 4029;
}

int key_full_name(Loader *l) {
  Type1Font *f = l->font;
  return read_string(&l->source, f->full_name, sizeof f->full_name) ? 0 : 4021;
}

// The slash is a token of its own and the name is the next one. A value that does not start with a
// slash is passed over without an error, and the font keeps the name it had.
int key_font_name(Loader *l) {
  char token[TOKEN_SHORT];
  if (!source_token(&l->source, token, sizeof token)) return 4018;
  if (strcmp(token, "/") != 0) return 0;
  Type1Font *f = l->font;
  return source_token(&l->source, f->font_name, sizeof f->font_name) ? 0 : 4019;
}

int key_font_matrix(Loader *l) {
  int16_t count = 0;
  if (!read_real_array(&l->source, l->font->matrix, 6, &count)) return 4017;
  // An array that reads well but holds fewer than six numbers has its own code, 4047, apart from
  // the 4017 of an unreadable one.
  return count == 6 ? 0 : 4047;
}

int key_font_bbox(Loader *l) {
  char token[TOKEN_SHORT];
  if (!source_token(&l->source, token, sizeof token) ||
      (strcmp(token, "{") != 0 && strcmp(token, "[") != 0))
    return 4045;
  // The code tells which number failed: 4013 for the first, 4015 for the third. The closing
  // bracket is left for read_program, which ignores it.
  for (int i = 0; i < 4; i++)
    if (!read_real(&l->source, &l->font->bbox[i])) return 4013 + i;
  return 0;
}

int key_private(Loader *l) {
  // This test must come before the next assignment. In the other order the first /Private would
  // already count as the second and shut out its own keys.
  if (l->private_seen) l->second_private = true;
  l->private_seen = true;
  return 0;
}

int key_hires(Loader *l) {
  l->hires = true;
  return 0;
}

// The one value that may be unreadable without failing the load; the field then keeps what it had.
int key_unique_id(Loader *l) {
  int32_t id = 0;
  if (read_long(&l->source, &id)) priv(l).unique_id = id;
  return 0;
}

// Leaves a null table and a zero count, so it can run again on the same font, from a later /Subrs
// or from type1_free_font. Entries never filled hold null, which free accepts.
void free_subrs(Type1Font *f) {
  for (int i = 0; i < f->subr_count; i++) free(f->subrs[i].data);
  free(f->subrs);
  f->subrs = nullptr;
  f->subr_count = 0;
}

// One "dup index length RD <bytes>" entry.
int read_subr(Loader *l) {
  Type1Font *f = l->font;
  char token[TOKEN_SHORT];
  if (skip_to(l, "dup", nullptr, TOKEN_SHORT) == nullptr) return 4035;
  int16_t index = 0, length = 0;
  // Entries may come in any order. The index is checked against subr_count, which key_subrs has
  // set before it calls here.
  if (!read_int16(&l->source, &index) || index < 0 || index >= f->subr_count) return 4043;
  if (!read_int16(&l->source, &length) || length < 0) return 4030;
  // The token before the bytes, RD or -| in most fonts, is taken without a look at its text.
  if (!source_token(&l->source, token, sizeof token)) return 4024;
  Type1Subr &subr = f->subrs[index];
  // An index given twice keeps its last bytes. The length is reset with the pointer and set again
  // only after a full read, so it never describes bytes that are not there.
  free(subr.data);
  subr = {nullptr, 0};
  int code = read_block(l, length, &subr.data, 4003, 4042);
  if (code == 0) subr.length = length;
  return code;
}

int key_subrs(Loader *l) {
  // With hires seen, the first table stays. Without it, a further /Subrs that its gate lets
  // through replaces the earlier table.
  if (l->hires && l->subrs_read) return 0;
  Type1Font *f = l->font;
  free_subrs(f);
  int16_t count = 0;
  if (!read_int16(&l->source, &count) || count < 0) return 4041;
  // Zeroed, so an index the program never defines has null data, which call_subr refuses. A count
  // of 0 allocates one entry, so that null can only mean failure.
  f->subrs = static_cast<Type1Subr *>(type1_calloc(count > 0 ? count : 1, sizeof(Type1Subr)));
  if (f->subrs == nullptr) return 4003;
  // Set only once the table exists: free_subrs walks this many entries and must not do so on a
  // null table.
  f->subr_count = count;
  l->subrs_read = true;
  for (int i = 0; i < count; i++)
    if (int code = read_subr(l)) return code;
  return 0;
}

// A new table of 256 ".notdef" entries owned by the font; 0 or 4051.
int new_encoding(Type1Font *f) {
  type1_drop_encoding(f);
  auto *table = static_cast<const char **>(type1_malloc(256 * sizeof(char *)));
  if (table == nullptr) return 4051;
  // Unnamed codes share this one pointer, which is not owned. Code that frees entries compares
  // addresses with it to tell a shared name from a copy.
  for (int i = 0; i < 256; i++) table[i] = type1_notdef;
  f->encoding = table;
  f->own_encoding = true;
  return 0;
}

// "dup code /name put": the entry's copy of its name.
int read_encoding_entry(Loader *l) {
  char token[TOKEN_NAME];
  int16_t code = 0;
  if (!read_int16(&l->source, &code) || code < 0 || code > 255) return 4010;
  if (!source_token(&l->source, token, 10) || strcmp(token, "/") != 0) return 4004;
  if (!source_token(&l->source, token, sizeof token)) return 4032;
  char *name = type1_copy_text(token);
  if (name == nullptr) return 4052;
  Type1Font *f = l->font;
  // A code given twice keeps the last name. The old copy is freed, but the shared ".notdef" must
  // not be. The new copy is made first, so a failure leaves the entry as it was.
  if (f->encoding[code] != type1_notdef) free(const_cast<char *>(f->encoding[code]));
  f->encoding[code] = name;
  return 0;
}

int key_encoding(Loader *l) {
  char token[TOKEN_LONG];
  if (!source_token(&l->source, token, sizeof token)) return 4044;
  Type1Font *f = l->font;
  if (strcmp(token, "StandardEncoding") == 0) {
    // The built-in table is only borrowed: own_encoding stays false after the drop, which keeps
    // type1_drop_encoding from freeing it.
    type1_drop_encoding(f);
    f->encoding = const_cast<const char **>(type1_standard_encoding);
    return 0;
  }
  if (int code = new_encoding(f)) return code;
  // The first token, usually the array size, is already consumed. The loop passes over everything
  // but "dup", including the usual filling loop and each "put". For "dup 65 /A put" entry 65
  // becomes "A".
  for (;;) {
    if (!source_token(&l->source, token, TOKEN_SHORT)) return 4036;
    // With "readonly def" the loop ends at "readonly", and read_program ignores the "def" left
    // behind.
    if (strcmp(token, "def") == 0 || strcmp(token, "readonly") == 0) return 0;
    if (strcmp(token, "dup") != 0) continue;
    if (int code = read_encoding_entry(l)) return code;
  }
}

// One "/name length RD <bytes>" entry, appended.
int read_charstring(Loader *l) {
  Type1Font *f = l->font;
  char token[TOKEN_NAME];
  if (!source_token(&l->source, token, sizeof token)) return 4032;
  // The caller has checked that charstring_count is below the size of the table.
  Type1CharString &entry = f->charstrings[f->charstring_count];
  entry.name = type1_copy_text(token);
  if (entry.name == nullptr) return 4002;
  // Counted as soon as the name is held, before the data is read. If a later step fails,
  // type1_free_font then reaches this half-filled entry and frees its name and data.
  f->charstring_count++;
  int16_t length = 0;
  if (!read_int16(&l->source, &length) || length < 0) return 4034;
  if (!source_token(&l->source, token, TOKEN_SHORT)) return 4025;
  int code = read_block(l, length, &entry.data, 4002, 4033);
  if (code == 0) entry.length = length;
  return code;
}

// qsort hands its comparison no context, so each element carries the name along with the index.
struct NamedIndex {
  const char *name;
  int16_t index;
};

int by_name_then_index(const void *a, const void *b) {
  const auto *x = static_cast<const NamedIndex *>(a), *y = static_cast<const NamedIndex *>(b);
  int order = strcmp(x->name, y->name);
  // qsort does not promise to keep equal elements in order, so the file index decides between
  // equal names. The subtraction is done in int and cannot overflow for 16-bit indexes.
  return order != 0 ? order : x->index - y->index;
}

// Charstring indexes sorted by name, equal names in file order, so that a
// search finds the entry a walk in file order would.
int index_charstrings(Type1Font *f) {
  size_t n = static_cast<size_t>(f->charstring_count);
  f->by_name = static_cast<int16_t *>(type1_malloc((n > 0 ? n : 1) * sizeof(int16_t)));
  auto *pairs = static_cast<NamedIndex *>(type1_malloc((n > 0 ? n : 1) * sizeof(NamedIndex)));
  // by_name already belongs to the font and is freed with it; only the scratch pairs need freeing
  // here.
  if (f->by_name == nullptr || pairs == nullptr) {
    free(pairs);
    return 4002;
  }
  for (size_t i = 0; i < n; i++) pairs[i] = {f->charstrings[i].name, static_cast<int16_t>(i)};
  qsort(pairs, n, sizeof(NamedIndex), by_name_then_index);
  for (size_t i = 0; i < n; i++) f->by_name[i] = pairs[i].index;
  free(pairs);
  return 0;
}

int key_charstrings(Loader *l) {
  // The first complete dictionary wins; later ones are passed over token by token in read_program.
  if (l->charstrings_read) return 0;
  if (l->hires && skip_to(l, "if", nullptr, TOKEN_LONG) == nullptr) return 4039;
  Type1Font *f = l->font;
  int16_t count = 0;
  if (!read_int16(&l->source, &count) || count < 0) return 4040;
  f->charstrings =
      static_cast<Type1CharString *>(type1_calloc(count > 0 ? count : 1, sizeof(Type1CharString)));
  if (f->charstrings == nullptr) return 4002;
  for (;;) {
    // A slash opens an entry. read_charstring consumes the raw bytes by their length, so binary
    // data is never searched for "/" or "end".
    const char *found = skip_to(l, "/", "end", TOKEN_SHORT);
    if (found == nullptr) return 4005;
    // Fewer entries than announced are accepted, since charstring_count holds the real number. One
    // more than announced fails below, before anything is written past the table.
    if (strcmp(found, "end") == 0) break;
    if (f->charstring_count == count) return 4040;  // more entries than announced
    if (int code = read_charstring(l)) return code;
  }
  l->charstrings_read = true;
  // The index is built after the last entry because find_charstring does a binary search through
  // by_name.
  return index_charstrings(f);
}

const KeyRule kKeys[] = {
    {"BlueValues", kBeforeSecondPrivate, key_blue_values},
    {"BlueScale", kBeforeSecondPrivate, key_blue_scale},
    {"BlueShift", kBeforeSecondPrivate, key_blue_shift},
    {"BlueFuzz", kBeforeSecondPrivate, key_blue_fuzz},
    {"FullName", kBeforePrivate, key_full_name},
    {"FontName", kBeforePrivate, key_font_name},
    {"FontMatrix", kBeforePrivate, key_font_matrix},
    {"FontBBox", kFirstOnly, key_font_bbox},
    {"FamilyBlues", kBeforeSecondPrivate, key_family_blues},
    {"FamilyOtherBlues", kAlways, key_family_other_blues},
    {"ForceBold", kBeforeSecondPrivate, key_force_bold},
    {"LanguageGroup", kBeforeSecondPrivate, key_language_group},
    {"OtherBlues", kBeforeSecondPrivate, key_other_blues},
    {"Private", kAlways, key_private},
    {"StdHW", kBeforeSecondPrivate, key_std_hw},
    {"StdVW", kBeforeSecondPrivate, key_std_vw},
    {"StemSnapH", kBeforeSecondPrivate, key_snap_h},
    {"StemSnapV", kBeforeSecondPrivate, key_snap_v},
    {"Subrs", kBeforeSecondPrivate, key_subrs},
    {"UniqueID", kBeforePrivate, key_unique_id},
    {"Encoding", kBeforePrivate, key_encoding},
    {"hires", kAlways, key_hires},
    {"lenIV", kBeforeSecondPrivate, key_len_iv},
    {"CharStrings", kAlways, key_charstrings},
};

// The key's value, when its gate lets it be read; 0 or an error code.
int read_key(Loader *l, const char *key, bool *bbox_seen) {
  // Unknown keys and closed gates both return 0 without touching the source. The tokens of the
  // value then run through read_program, which ignores what it does not know.
  for (const KeyRule &rule : kKeys) {
    if (strcmp(rule.key, key) != 0) continue;
    if ((rule.gate == kBeforePrivate && l->private_seen) ||
        (rule.gate == kBeforeSecondPrivate && l->second_private) ||
        (rule.gate == kFirstOnly && *bbox_seen))
      return 0;
    if (rule.gate == kFirstOnly) *bbox_seen = true;
    return rule.read(l);
  }
  return 0;
}

Type1Font *new_font() {
  auto *f = static_cast<Type1Font *>(type1_calloc(1, sizeof(Type1Font)));
  if (f == nullptr) return nullptr;
  // A font that gives no matrix gets the usual one of 1000 units an em.
  f->matrix[0] = f->matrix[3] = 0.001;
  // The usual number of leading charstring bytes, used when the program has no lenIV.
  f->len_iv = 4;
  // The three blue values stay at -1 when their keys are missing; the other Private fields start
  // at the zero calloc gives.
  f->priv.blue_scale = -1;
  f->priv.blue_shift = -1;
  f->priv.blue_fuzz = -1;
  return f;
}

// The main loop: 0 at closefile after the CharStrings, else an error code.
int read_program(Loader *l) {
  char token[TOKEN_LONG];
  bool bbox_seen = false;
  for (;;) {
    // The program must reach closefile. Running out of tokens is an error even when all the glyphs
    // have been read.
    if (!source_token(&l->source, token, sizeof token)) return 4046;
    if (strcmp(token, "/") == 0) {
      if (!source_token(&l->source, token, sizeof token)) return 4039;
      if (int code = read_key(l, token, &bbox_seen)) return code;
    } else if (strcmp(token, "eexec") == 0) {
      // Tokens after eexec come from the encrypted part, so the source has to be switched before
      // the next one is read.
      if (int code = source_begin_eexec(&l->source)) return code;
    } else if (strncmp(token, "closefile", 9) == 0 && l->charstrings_read) {
      // The encrypted part may end right after closefile, so that the
      // decrypted trailer runs on in the same token.
      return 0;
    }
  }
}

}  // namespace

// The C allocator, failing on purpose while a test has armed the
// allocation-failure injection (foundation/mem_fault.h).
void *type1_malloc(size_t size) { return mem_fault_fails() ? nullptr : malloc(size); }
void *type1_calloc(size_t count, size_t size) {
  return mem_fault_fails() ? nullptr : calloc(count, size);
}

char *type1_copy_text(const char *text) {
  size_t length = strlen(text) + 1;
  auto *copy = static_cast<char *>(type1_malloc(length));
  if (copy != nullptr) memcpy(copy, text, length);
  return copy;
}

// Frees only a table the font owns, and in it only the copied names. The font is left with no
// encoding at all, so a caller that goes on using it must install another table.
void type1_drop_encoding(Type1Font *f) {
  if (f->own_encoding) {
    for (int i = 0; i < 256; i++)
      if (f->encoding[i] != type1_notdef) free(const_cast<char *>(f->encoding[i]));
    free(f->encoding);
  }
  f->encoding = nullptr;
  f->own_encoding = false;
}

// Also takes a font whose load stopped halfway: counts are raised only for entries that exist, and
// pointers not yet set are null from calloc.
void type1_free_font(Type1Font *f) {
  if (f == nullptr) return;
  free_subrs(f);
  for (int i = 0; i < f->charstring_count; i++) {
    free(f->charstrings[i].name);
    free(f->charstrings[i].data);
  }
  free(f->charstrings);
  free(f->by_name);
  type1_drop_encoding(f);
  free(f);
}

int type1_load_font(Type1Font **font) {
  Loader l{};
  l.font = new_font();
  if (l.font == nullptr) return t1glue_error(4000), 0;
  // Code 4054 stands for a source that could not be started. *font is written only on success, so
  // a failed load leaves the caller's pointer unchanged.
  int code = source_start(&l.source) ? read_program(&l) : 4054;
  if (code != 0) {
    t1glue_error(code);
    type1_free_font(l.font);
    return 0;
  }
  // No Encoding key was read: the built-in table is lent to the font, with own_encoding still
  // false.
  if (l.font->encoding == nullptr)
    l.font->encoding = const_cast<const char **>(type1_standard_encoding);
  *font = l.font;
  return 1;
}
