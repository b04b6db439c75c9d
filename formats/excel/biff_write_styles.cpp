// The workbook's FONT, FORMAT and XF records. Fonts come from the
// document's styles; number formats from the cells' format words (one
// user format per distinct key, found through a direct key table) and
// from the styles' pictures; XF records from what each cell needs, found
// through a hash of their eight words, in the order cells are first met.
#include <cstring>

#include "docfile/format_convert.h"
#include "docfile/ui_default_values.h"
#include "formats/excel/biff_write.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/range_walk.h"

namespace {

// Writes the workbook's tables of fonts, number formats and cell formats, and leaves behind the
// index each cell needs. The three entry points depend on their order: fonts set up the per-style
// arrays, formats fill them and record one format index per cell, and XFs combine both into one XF
// index per cell. Cells are matched between walks only by xlw.cell_counter, so each walk must
// start it at 0 and meet the same cells in the same order, as must the cell writer that reads
// cell_xfs afterwards.
constexpr int KEY_SLOTS = 1024;  // 16 kinds x 2 x 2 x 16 decimals
constexpr int TEXT_MAX = 255;

// Null for a style outside the format table or when the document has none.
const FormatEntry *style_entry(int style) {
  const WorksheetDocument *d = xlw.document;
  return style < d->format_count && d->formats != nullptr ? &d->formats[style] : nullptr;
}

// Fonts

bool has_font(const FormatEntry *e) { return e->font_name != nullptr && e->font_name[0] > 0; }

bool same_font(const FormatEntry *a, const FormatEntry *b) {
  return a->font_size == b->font_size && (a->style_bits & 0xFF) == (b->style_bits & 0xFF) &&
         a->text_color == b->text_color && pstr_compare(a->font_name, b->font_name) == 0;
}

int emit_font(int size_twips, int flags, int weight, int underline, const LenString *name) {
  xlw_begin();
  xlw_u16(size_twips);
  xlw_u16(flags);
  xlw_u16(0x7FFF);
  xlw_u16(weight);
  xlw_u16(0);
  xlw_byte(underline);
  xlw_u16(0);
  xlw_byte(0);
  xlw_pstr(name);
  return xlw_emit(BIFF_REC_FONT);
}

// The style font of style `i`: an earlier style's equal font, a new FONT
// record, or style font 0.
int style_font(int i) {
  const FormatEntry *e = style_entry(i);
  if (!has_font(e)) return 0;
  // The earlier styles already have their numbers, since xlw_write_fonts goes upwards and stores
  // each before the next.
  for (int j = i - 1; j >= 0; j--)
    if (has_font(style_entry(j)) && same_font(style_entry(j), e)) return xlw.style_fonts[j];
  // At the limit the style falls back to style font 0 instead of failing the export; only a failed
  // write gives -1.
  if (xlw.style_font_count >= XLW_STYLE_FONTS_MAX) return 0;
  const int bits = e->style_bits;
  // Style bits 0x02, 0x08 and 0x10 become flags 0x02, 0x10 and 0x20, while 0x01 turns into the
  // weight. Bits of 0x0B thus give flags 0x12 and weight 700.
  const int flags = (bits & 0x02) | ((bits & 0x08) ? 0x10 : 0) | ((bits & 0x10) ? 0x20 : 0);
  // Twenty twips to the point: a size of 12 is written as 240.
  if (!emit_font(e->font_size * 20, flags, (bits & 0x01) ? 700 : 400, (bits & 0x04) ? 1 : 0,
                 e->font_name))
    return -1;
  return xlw.style_font_count++;
}

// Number formats

int key_slot(const XlwKey &k) {
  // Packs the key into ten bits, so distinct keys never share a slot. Kind 0x20 with thousands and
  // two decimals gives 128 + 16 + 2 = 146.
  return ((k.kind >> 4) << 6) | (k.parentheses << 5) | (k.thousands << 4) | k.decimals;
}

// Only the low ten bits of the word make up the key. Bits 0x0800 and 0x3000 do not affect the
// number format; cell_xf puts them into the XF.
XlwKey key_of(uint16_t word) {
  return XlwKey{static_cast<uint8_t>(word & 0xF0), static_cast<uint8_t>((word >> 8) & 1),
                static_cast<uint8_t>((word >> 9) & 1), static_cast<uint8_t>(word & 0x0F)};
}

// Both versions stop at TEXT_MAX without an error and add no terminating zero; the length alone
// marks the end.
void append(char *text, int *length, const LenString *piece) {
  for (int i = 1; i <= piece[0] && *length < TEXT_MAX; i++) text[(*length)++] = char(piece[i]);
}
void append(char *text, int *length, const char *piece) {
  while (*piece != '\0' && *length < TEXT_MAX) text[(*length)++] = *piece++;
}

// One section of a fixed, currency, percent or scientific format.
void append_section(char *text, int *length, const XlwKey &k) {
  // With thousands and two decimals, kind 0x20 gives #,##0.00 between the currency prefix and
  // suffix; kind 0x30 without decimals gives 0%.
  if (k.kind == 0x20) append(text, length, intl_currency_prefix());
  append(text, length, k.thousands ? "#,##0" : "0");
  if (k.decimals > 0) append(text, length, ".");
  for (int i = 0; i < k.decimals; i++) append(text, length, "0");
  if (k.kind == 0x20) append(text, length, intl_currency_suffix());
  if (k.kind == 0x30) append(text, length, "%");
  if (k.kind == 0x40) append(text, length, "E+00");
}

// Compares the resulting RGB values. Text in black or white gets no colour in its number format.
bool standard_color(ColorSpec c) {
  const uint32_t rgb = color_spec_rgb(c);
  return rgb == color_spec_rgb(ui_named_colors[UI_BLACK]) ||
         rgb == color_spec_rgb(ui_named_colors[UI_WHITE]);
}

// The format text of a key; `color` is the style's text colour.
int key_text(const XlwKey &k, ColorSpec color, char *text) {
  int length = 0;
  // These two kinds consist of a single picture, so sign and colour play no part.
  if (k.kind == 0x80 || k.kind == 0x90) {
    const LenString *picture = intl_picture_for_kind(k.kind >> 4);
    if (picture != nullptr)
      append(text, &length, picture);
    else
      append(text, &length, k.kind == 0x80 ? "mm-dd-yy" : "mm-dd");
    return length;
  }
  append_section(text, &length, k);
  const bool standard = standard_color(color);
  // One section serves both signs. Otherwise a second section for negative numbers follows: two
  // decimals with parentheses give "0.00 ;(0.00)".
  if (standard && !k.parentheses) return length;
  if (standard) {
    append(text, &length, " ;(");
  } else {
    // The colour opens the section, where Excel looks for it.
    int row;
    append(text, &length, " ;[");
    append(text, &length, color_name_text(color, &row));
    // The minus sign is written out when there are no parentheses, because a section of its own
    // for negative numbers shows no sign by itself.
    append(text, &length, k.parentheses ? "](" : "]-");
  }
  append_section(text, &length, k);
  if (k.parentheses) append(text, &length, ")");
  return length;
}

int emit_format(int index, const char *text, int length) {
  xlw_begin();
  xlw_u16(index);
  // The length is a single byte, so callers must keep the text within 255 characters.
  xlw_byte(length);
  xlw_bytes(text, length);
  return xlw_emit(BIFF_REC_FORMAT);
}

// The format index of the walker's cell, adding a user format on a miss.
int cell_format_index() {
  const uint16_t word = range_iter.cell.format;
  const XlwKey k = key_of(word);
  if (k.kind == 0) return 0;
  // Rows below XLW_DEFAULT_KEYS are format indexes as they stand. Later rows are user formats:
  // XLW_DEFAULT_KEYS + 2 becomes XLW_FIRST_USER_FORMAT + 2.
  const int row = xlw.key_lookup[key_slot(k)];
  if (row >= 0)
    return row < XLW_DEFAULT_KEYS ? row : XLW_FIRST_USER_FORMAT + row - XLW_DEFAULT_KEYS;
  // A kind with a built-in format needs no entry here, as cell_xf takes the built-in one itself.
  // When the table is full, the cell falls back to format 0.
  if (xlw_kind_builtin_format(k.kind) != -1 || xlw.user_keys.count >= XLW_USER_FORMATS_MAX)
    return 0;
  const uint32_t n = xlw.user_keys.count;
  if (!xlw_array_reserve(&xlw.user_keys, n + 1, sizeof(XlwKey))) return -1;
  reinterpret_cast<XlwKey *>(xlw.user_keys.data)[n] = k;
  xlw.user_keys.count = n + 1;
  xlw.key_lookup[key_slot(k)] = static_cast<int16_t>(XLW_DEFAULT_KEYS + n);
  // Cell and style formats share this count and its limit; user_keys.count covers the cells'
  // formats alone.
  xlw.user_format_count++;
  // The first cell met with a key settles the colour for all cells that share it.
  const FormatEntry *e = style_entry(range_iter.cell.style);
  const ColorSpec color = color_spec(e != nullptr ? e->text_color : 0, 0);
  char text[TEXT_MAX];
  const int length = key_text(k, color, text);
  if (!emit_format(XLW_FIRST_USER_FORMAT + static_cast<int>(n), text, length)) return -1;
  return XLW_FIRST_USER_FORMAT + static_cast<int>(n);
}

int format_step() {
  const int index = cell_format_index();
  // Cells with format 0 are recorded as well, or the entries would no longer line up with the
  // counter.
  if (index < 0 || !xlw_array_reserve(&xlw.cell_formats, xlw.cell_counter + 1, 2)) return 0;
  reinterpret_cast<uint16_t *>(xlw.cell_formats.data)[xlw.cell_counter++] =
      static_cast<uint16_t>(index);
  return 1;
}

bool same_picture(const uint8_t *a, const uint8_t *b) {
  // The first byte is the length, so the comparison covers a[0] + 1 bytes. A missing picture
  // equals nothing, not even another missing one.
  return a != nullptr && b != nullptr && a[0] == b[0] && std::memcmp(a, b, a[0] + 1u) == 0;
}

// The nearest earlier style whose picture equals style i's (and, with
// `colors`, whose colours do too) and that has a written format.
int earlier_format(int i, bool colors) {
  const FormatEntry *e = style_entry(i);
  for (int j = i - 1; j >= 0; j--) {
    const FormatEntry *o = style_entry(j);
    if (xlw.style_formats[j] < 0 || !same_picture(o->picture, e->picture)) continue;
    if (!colors || (o->text_color == e->text_color && o->background_color == e->background_color))
      return xlw.style_formats[j];
  }
  return -1;
}

// The style format of style i, or -1 for none.
int style_format(int i) {
  const FormatEntry *e = style_entry(i);
  // -1 means the style goes without a format and the export continues; -2 below means that writing
  // failed.
  if (e->picture == nullptr || xlw.user_format_count >= XLW_USER_FORMATS_MAX) return -1;
  int found = earlier_format(i, true);
  if (found >= 0) return found;
  char text[TEXT_MAX + 1];
  int length = 0, single_separator = 0;
  if (format_to_text(text, sizeof text, i, &length, &single_separator) != FORMAT_TEXT_DONE)
    return -1;
  // A text flagged this way can share the format of an equal picture whatever the colours.
  if (single_separator && (found = earlier_format(i, false)) >= 0) return found;
  // Numbering carries on from the cells' formats: after three of those, the first style format is
  // 3 and its index XLW_FIRST_STYLE_FORMAT + 3.
  const int n = xlw.user_format_count++;
  if (!emit_format(XLW_FIRST_STYLE_FORMAT + n, text, length < TEXT_MAX ? length : TEXT_MAX))
    return -2;
  return n;
}

// XF records

uint32_t xf_hash(const XlwXf &xf) {
  // The FNV-1a scheme, taken a 16-bit word at a time; the multiplication is meant to wrap.
  uint32_t h = 2166136261u;
  for (uint16_t w : xf.words) h = (h ^ w) * 16777619u;
  return h;
}

// Default XFs come first, user XFs behind them, matching the order of the records. A reference
// into the user array goes stale when that array grows.
const XlwXf &xf_at(int index) {
  return index < XLW_DEFAULT_XFS
             ? xlw_default_xfs[index]
             : reinterpret_cast<const XlwXf *>(xlw.user_xfs.data)[index - XLW_DEFAULT_XFS];
}

// The hash slot holding an XF equal to `xf`, or the empty slot where it
// would go.
uint32_t xf_slot(const XlwXf &xf) {
  // The mask works because the table size is always a power of two.
  const uint32_t mask = xlw.xf_hash_size - 1;
  uint32_t slot = xf_hash(xf) & mask;
  // Linear probing. It ends only because xf_index keeps free slots in the table.
  while (xlw.xf_hash[slot] >= 0 && std::memcmp(&xf_at(xlw.xf_hash[slot]), &xf, sizeof xf) != 0)
    slot = (slot + 1) & mask;
  return slot;
}

int xf_hash_grow() {
  const uint32_t size = xlw.xf_hash_size == 0 ? 256 : xlw.xf_hash_size * 2;
  int32_t *table = static_cast<int32_t *>(mem_alloc_raw(size * sizeof(int32_t)));
  if (table == nullptr) return 0;
  // The old table is released only once the new one exists, so a failed allocation leaves it
  // usable.
  mem_free_and_null(&xlw.xf_hash);
  xlw.xf_hash = table;
  xlw.xf_hash_size = size;
  // Bytes of 0xFF make every entry -1, the mark of an empty slot.
  std::memset(table, 0xFF, size * sizeof(int32_t));
  const int total = XLW_DEFAULT_XFS + static_cast<int>(xlw.user_xfs.count);
  // Slots depend on the table size, so every XF known so far is placed anew.
  for (int i = 0; i < total; i++) {
    const uint32_t slot = xf_slot(xf_at(i));
    if (xlw.xf_hash[slot] < 0) xlw.xf_hash[slot] = i;  // the first equal row wins
  }
  return 1;
}

XlwXf cell_xf() {
  const CellImage &c = range_iter.cell;
  const uint16_t word = c.format;
  const int kind = word & 0xF0;
  int format = xlw_kind_builtin_format(kind);
  // Reads the index format_step stored for this same cell, so this must run before xf_step
  // advances the counter.
  if (format < 0) format = reinterpret_cast<uint16_t *>(xlw.cell_formats.data)[xlw.cell_counter];
  const bool styled = c.style < xlw.style_count;
  if (kind == 0xE0)
    format = styled && xlw.style_formats[c.style] >= 0
                 ? XLW_FIRST_STYLE_FORMAT + xlw.style_formats[c.style]
                 : 0;
  // Five default fonts are written first, and BIFF leaves out font index 4, so they take 0 to 3
  // and 5. Style font 0 is therefore 6, and style font 2 is 8.
  const int font = xlw.style_font_count > 0 ? (styled ? xlw.style_fonts[c.style] : 0) + 6 : 0;
  const int borders = c.marks;
  XlwXf xf{};
  xf.words[0] = static_cast<uint16_t>(font);
  xf.words[1] = static_cast<uint16_t>(format & 0xFF);
  xf.words[2] =
      static_cast<uint16_t>(((c.state & CELL_LOCKED) ? 1 : 0) | ((word & 0x0800) ? 2 : 0));
  xf.words[3] = static_cast<uint16_t>(0x20 | ((word & 0x3000) >> 12));
  xf.words[4] = 0x20C0;
  // Each mark sets line style 1 in its side's three-bit field: 0x08 bottom, 0x04 top, 0x01 left,
  // 0x02 right. Marks of 0x0F give 0x0040 in this word and 0x0049 in the next.
  xf.words[5] = (borders & 0x08) ? 0x0040 : 0;
  xf.words[6] =
      static_cast<uint16_t>(((borders & 0x04) ? 0x0001 : 0) | ((borders & 0x01) ? 0x0008 : 0) |
                            ((borders & 0x02) ? 0x0040 : 0));
  return xf;
}

int emit_xf(const XlwXf &xf) {
  xlw_begin();
  for (uint16_t w : xf.words) xlw_u16(w);
  return xlw_emit(BIFF_REC_XF);
}

// The XF index of `xf`, adding a user XF record when none is equal.
int xf_index(const XlwXf &xf) {
  uint32_t slot = xf_slot(xf);
  if (xlw.xf_hash[slot] >= 0) return xlw.xf_hash[slot];
  const uint32_t n = xlw.user_xfs.count;
  if (n >= XLW_USER_XFS_MAX) return XLW_CELL_XF;  // indexes are 16-bit
  // The record goes out before the XF is entered, so the index always matches the record's place
  // in the file.
  if (!xlw_array_reserve(&xlw.user_xfs, n + 1, sizeof(XlwXf)) || !emit_xf(xf)) return -1;
  reinterpret_cast<XlwXf *>(xlw.user_xfs.data)[n] = xf;
  xlw.user_xfs.count = n + 1;
  const int index = XLW_DEFAULT_XFS + static_cast<int>(n);
  xlw.xf_hash[slot] = index;
  // Keeps the table at most half full: at size 256 it grows with the 129th XF. This comes after
  // the new entry is stored, since growing moves the slots.
  if ((XLW_DEFAULT_XFS + n + 1) * 2 > xlw.xf_hash_size && !xf_hash_grow()) return -1;
  return index;
}

int xf_step() {
  const int index = xf_index(cell_xf());
  if (index < 0 || !xlw_array_reserve(&xlw.cell_xfs, xlw.cell_counter + 1, 2)) return 0;
  reinterpret_cast<uint16_t *>(xlw.cell_xfs.data)[xlw.cell_counter++] =
      static_cast<uint16_t>(index);
  return 1;
}

const LenString *default_font_name() {
  const LenString *name = ui_default_fonts[UI_FONT_DOCUMENT].name;
  // The leading byte 9 is the length of the name.
  static const LenString fallback[] = "\x09Helvetica";
  return name != nullptr && name[0] > 0 ? name : fallback;
}

}  // namespace

int xlw_write_fonts() {
  // Flags and weight of each default font; all are 200 twips, that is 10 points.
  static const int defaults[5][2] = {{0, 400}, {1, 700}, {2, 400}, {3, 700}, {0, 400}};
  for (const auto &font : defaults)
    if (!emit_font(200, font[0], font[1], 0, default_font_name())) return 0;
  // Stays 0 without a format table, which makes the checks against style_count reject every style.
  xlw.style_count = xlw.document->formats != nullptr ? xlw.document->format_count : 0;
  // The extra element keeps the request above zero bytes when there are no styles.
  const size_t bytes = (xlw.style_count + 1u) * sizeof(int16_t);
  xlw.style_fonts = static_cast<int16_t *>(mem_alloc_zero(bytes));
  xlw.style_formats = static_cast<int16_t *>(mem_alloc_zero(bytes));
  if (xlw.style_fonts == nullptr || xlw.style_formats == nullptr) return 0;
  for (int i = 0; i < xlw.style_count; i++) {
    const int font = style_font(i);
    if (font < 0) return 0;
    xlw.style_fonts[i] = static_cast<int16_t>(font);
  }
  return 1;
}

int xlw_write_formats() {
  for (const XlwBuiltinFormat &f : xlw_builtin_formats)
    if (!emit_format(f.index, f.text, static_cast<int>(std::strlen(f.text)))) return 0;
  xlw.key_lookup = static_cast<int16_t *>(mem_alloc_raw(KEY_SLOTS * sizeof(int16_t)));
  if (xlw.key_lookup == nullptr) return 0;
  for (int i = 0; i < KEY_SLOTS; i++) xlw.key_lookup[i] = -1;
  for (int row = XLW_DEFAULT_KEYS - 1; row >= 0; row--)  // the first equal row wins
    xlw.key_lookup[key_slot(xlw_default_keys[row])] = static_cast<int16_t>(row);
  // Cells come before styles, whose numbers continue from the count this walk leaves.
  if (!xlw_walk_all(format_step)) return 0;
  for (int i = 0; i < xlw.style_count; i++) {
    const int n = style_format(i);
    if (n == -2) return 0;
    // The -1 of a style without a format is kept; earlier_format and cell_xf test for it.
    xlw.style_formats[i] = static_cast<int16_t>(n);
  }
  return 1;
}

int xlw_write_xfs() {
  for (const XlwXf &xf : xlw_default_xfs)
    if (!emit_xf(xf)) return 0;
  // Creates the table and enters the default XFs, so that a cell matching one reuses it. The walk
  // cannot look anything up before this.
  if (!xf_hash_grow()) return 0;
  return xlw_walk_all(xf_step);
}
