// What the record readers and writers of the native file share
// (docfile/native_records*.cpp): the file-shaped document header and its
// mapping onto the document, the bodies laid out by hand (a byte source
// that knows how much of the record is left, a byte sink that places
// bytes straight into the writer's buffer), and the small bindings used by
// more than one record. Nothing outside docfile/ includes this.
#ifndef VORLA_DOCFILE_NATIVE_RECORDS_H
#define VORLA_DOCFILE_NATIVE_RECORDS_H

#include <cstdint>

#include "docfile/docio.h"
#include "docfile/serializer.h"
#include "foundation/pstring.h"

struct NativeReadState;
struct SheetRecord;
struct ViewState;
struct WorksheetDocument;

// Document header (record 0)

// Record 0 of versions 3 and 10 as the file lays it out: one field per
// template application, natural types. Converted field by field to and
// from the document (native_records_header_map.cpp).
struct DocHeaderFile {
  double reals[5];
  uint8_t settings[8];
  RecRaw8Value groups[4];
  FontSpec font;  // the name is owned by the header while it is scratch
  int32_t words32[4];
  RecTwoPoints page;
  LenString *text;  // owned while scratch
  RecHeaderBlock block;
  int16_t ranges[10][4];
  int16_t words[35];
  uint8_t passwords[2][17];
};

// Record 0 of versions 1 and 2 (doc-header-1 takes one real and 27 words,
// no page geometry and no text).
struct DocHeaderOld {
  double reals[2];
  TitleRecord layout[2];
  RecStyle print_style;
  uint8_t settings[8];
  RecRaw8Value groups[4];
  FontSpec font;
  int32_t words32[4];
  RecTwoPoints page;
  LenString *text;
  RecHeaderBlock block;
  int16_t ranges[10][4];
  int16_t words[33];
  uint8_t passwords[2][17];
};

// Numbers of the 35 words (1-based, as the file counts them) that the
// reader and writer treat specially.
enum {
  HEADER_WORD_RECALC_STATE = 26,
  HEADER_WORD_FILE_PROTECTION = 30,
  HEADER_WORD_LAST_ROW = 33,
};

// The table counts of the 35 words, kept apart from the other settings so
// that the tables can be resized from their old counts before the counts
// change.
struct HeaderCounts {
  int16_t range_list;     // word 3, record 35
  int16_t names;          // 4
  int16_t formulas;       // 5
  int16_t formats;        // 6
  int16_t font_names;     // 7
  int16_t modules;        // 8
  int16_t externals;      // 9
  int16_t sort_keys;      // 12, record 4
  int16_t links;          // 13
  int16_t referrers;      // 14
  int16_t column_widths;  // 15
  int16_t row_heights;    // 16
  int16_t row_breaks;     // 17
  int16_t column_breaks;  // 18
  int16_t last_row;       // 33: the sheet's row table
  // Not among the words from version 3 (the page setups hold the breaks):
  // the manual page breaks of the old headers.
  int16_t manual_breaks;
};

// The entries of the range list a file carries (record 35, counted in
// word 3): each used entry once for each formula using it, or none when
// they are more than the count word holds. An opened document is rebuilt before its first
// recalculation, which makes the list anew, so leaving a long one out loses nothing.
int nrec_range_list_saved(const WorksheetDocument *document);

// Fills the file-shaped header from the document's current-sheet settings
// and `sheet` (its last row). Borrows the font name and the text: the
// header must not be freed.
void header_from_document(DocHeaderFile *header, const WorksheetDocument *document,
                          const SheetRecord *sheet);
// Moves every setting of the header into the document but the table
// counts, which go to *counts. `keep_words_2_3` (version 3) leaves words 2
// and 3 as the document had them. The font name and the text move into
// the document (the header's pointers are cleared).
void header_to_document(DocHeaderFile *header, WorksheetDocument *document, HeaderCounts *counts,
                        int keep_words_2_3);
// Turns an old header into the current one: the fields move as the old
// layouts place them and the print layout goes to the document's bands.
// Words the old layouts lack keep the values `header` holds. The count of
// manual page breaks goes to *break_count.
void header_from_old(DocHeaderFile *header, DocHeaderOld *old, int version,
                     WorksheetDocument *document, int16_t *break_count);
// The other way, for saving as version 2.
void header_to_old(const DocHeaderFile *header, DocHeaderOld *old,
                   const WorksheetDocument *document);
// Record 0 of a read (native_records_header_*.cpp): the steps after the
// fields. The default page setup of old versions; the password (1 when
// the document may open: `given`, empty or null for none, is tried
// once, else the user is asked); the document-wide tables (`first`: the
// document was emptied for them, else their counts must stay); the
// sheet at `position` with its settings, size lists and row table.
int header_old_page_setup(WorksheetDocument *document);
int header_ask_password(WorksheetDocument *document, const LenString *given);
int header_size_tables(WorksheetDocument *document, const HeaderCounts *counts, bool first);
int header_size_sheet(WorksheetDocument *document, const HeaderCounts *counts, int position,
                      int version);
// Whether the sheet record at `position` belongs to an index entry marked
// absent (untouched since it was made blank): such sheets have no
// per-sheet records.
bool sheet_absent_at(const WorksheetDocument *document, int position);

// Old documents and foreign files keep two window bits in the view's
// flags word: bit 0x4000 makes the window word 0x40, else bit 0x8000
// 0x20, else 0; the flags word loses both.
void view_take_window_bits(ViewState *view);

// Frees what a scratch header owns.
void header_file_free(DocHeaderFile *header);
void header_old_free(DocHeaderOld *old);

// The template bindings of the headers, by version (1, 2, 3 or 10).
const RecBinding *header_binding(int version);
const RecBinding *header_old_binding(int version);

// Shared bindings

extern const RecBinding pair16_binding;     // two int16 at offsets 0 and 2, stride 4
extern const RecBinding one_text_binding;   // a LenString pointer
extern const RecBinding size_run_binding;   // SizeRun
extern const RecBinding break_run_binding;  // BreakRun

// Bodies laid out by hand: reading

// The unread rest of a record's body.
struct BodyIn {
  uint32_t left;
};
// Copies `n` bytes of the body; 0 when the body or the input ends first.
int body_get(BodyIn *in, void *destination, uint32_t n);
int body_get_u8(BodyIn *in, uint8_t *v);
int body_get_i16(BodyIn *in, int16_t *v);
int body_get_i32(BodyIn *in, int32_t *v);
int body_get_f64(BodyIn *in, double *v);
// A LenString into `text` (256 bytes and a NUL).
int body_get_pstr(BodyIn *in, LenString *text);
// Reads `n` bytes of the body into a new block of exactly `n` bytes, which
// grows only as the bytes arrive: a length from the file never sizes more
// than the file holds. 0 (nothing allocated) when the body or input ends.
int body_get_block(BodyIn *in, uint32_t n, uint8_t **out);
// Skips the rest of the body.
int body_skip_rest(BodyIn *in);

// Bodies laid out by hand: writing

// Places bytes straight into the writer's output buffer (its margin takes
// any group of at most REC_MARGIN bytes) and commits them through the
// write callback when more than the threshold are pending.
struct BodyOut {
  uint8_t *out;
};
void body_out_begin(BodyOut *out);
void body_put_u8(BodyOut *out, uint8_t v);
void body_put_i16(BodyOut *out, int16_t v);
void body_put_i32(BodyOut *out, int32_t v);
void body_put_f64(BodyOut *out, double v);
// A LenString (null as the single byte 0); commits first when it would not
// fit the margin.
int body_put_pstr(BodyOut *out, const LenString *text);
// Bytes of any length: small ones are placed, longer ones committed
// through the callback. 0 when the callback fails.
int body_put_bytes(BodyOut *out, const void *bytes, uint32_t n);
// Commits when more than the threshold is pending. 0 on a write failure.
int body_out_check(BodyOut *out);
// Commits everything placed. 0 on a write failure.
int body_out_commit(BodyOut *out);

// Indexed table entries (records 6 to 11, 17, 21): each reader fills slot
// `index` of its table from the body (refusing an index beyond the table
// or a slot already filled) and each writer writes the record of entry
// `index`, or nothing for an entry its table does not write. 1 or 0.
int read_name_entry(WorksheetDocument *document, int index, BodyIn *in, int version);
int write_name_entry(BodyOut *out, WorksheetDocument *document, int index, int version);
// Formula records of versions 1 and 2 hold old code, converted as read.
int read_formula_entry(NativeReadState *state, int index, BodyIn *in);
int write_formula_entry(BodyOut *out, WorksheetDocument *document, int index);
int read_format_entry(WorksheetDocument *document, int index, BodyIn *in, int version);
int write_format_entry(BodyOut *out, WorksheetDocument *document, int index, int version);
int read_text_entry(WorksheetDocument *document, int type, int index, BodyIn *in, int version);
int write_text_entry(BodyOut *out, WorksheetDocument *document, int type, int index, int version);
int read_external_entry(WorksheetDocument *document, int index, BodyIn *in);
int write_external_entry(BodyOut *out, WorksheetDocument *document, int index);
// Drops the trailing free slots of the formula table before it is
// counted in record 0 (a table left empty is freed). 1, or 0 when memory
// runs out.
int formula_table_trim(WorksheetDocument *document);

// The header of a record laid out by hand with an index word: the long
// form when the length passes 16 bits.
void put_record_header(BodyOut *out, uint16_t type, uint32_t length, int index);

// The bytes rec_write_struct makes of one structure (no header), counted
// through a scratch buffer with the shared output state saved and put
// back; -1 when the structure cannot be written.
int32_t rec_measure(const void *data, const RecBinding *binding, uint16_t version);

// Texts of old versions

// Converts a LenString in place between the file's character set of
// versions 1 and 2 and the program's (reading: kind 1; writing: kind 3).
void old_text_convert(LenString *text, int kind);

#endif
