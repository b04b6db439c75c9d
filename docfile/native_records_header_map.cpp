// The one place where the fields of record 0 meet the document: which
// document field each field of the file-shaped header stands for, in both
// directions, and how the old headers of versions 1 and 2 move into the
// current one.
//
// Field by field (current layout):
//   5 reals       document_value, autosave_interval, max_change,
//                 change_time, next_autosave
//   raw8          heading_color (4 bytes), heading_background (4 bytes)
//   4 groups      line_styles[i]: colour, pattern as the 8 bytes,
//                 the width as the value
//   font          heading_font
//   4 int32       header_word, document_words[0], cell_count,
//                 formula_cell_count
//   two points    page_body_height, page_body_width, page_grid_height,
//                 page_grid_width
//   text          autosave_file
//   header block  the view: rect = reserved[0..7] (as four 32-bit pairs),
//                 rect16 = title rows and columns, the six words = first
//                 row, first column, pointer row, pointer column, view
//                 flags, drawing flags; the named-item key is stored as 0;
//                 the two words after it = zoom, reserved3[0]
//   10 ranges     stored_ranges[0..8], print_area
//   35 words      header_word_field below; the table counts go through
//                 HeaderCounts
//   2 passwords   passwords[0..1], all 17 bytes
// Fields of the file without a home in the model are written as 0 and
// dropped on reading.
#include <cstring>

#include "data/messages.h"
#include "docfile/native_records.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

// The document field of word `word` (1-based), or null for the words
// that are table counts (HeaderCounts) or have no home.
int16_t *header_word_field(WorksheetDocument *d, int word) {
  switch (word) {
    case 1:
      return &d->change_counter;
    case 2:
      return &d->reserved17;
    case 10:
      return &d->model_words[0];
    case 11:
      return &d->model_words[1];
    case 19:
      return &d->page_setup_count;
    case 20:
      return &d->sort_orientation;
    case 21:
      return &d->test_row;
    case 22:
      return &d->test_column;
    case 23:
      return &d->auto_recalc;
    case 24:
      return &d->recalc_words[1];
    case 25:
      return &d->recalc_words[2];
    case HEADER_WORD_RECALC_STATE:
      return &d->deps_state;
    case 27:
      return &d->layout_word;
    case 28:
      return &d->shadow_links;
    case 29:
      return &d->protection;
    case HEADER_WORD_FILE_PROTECTION:
      return &d->file_protection;
    case 31:
      return &d->autosave_on;
    case 32:
      return &d->grid_width;
    case 34:
      return &d->scroll_last_row;
    case 35:
      return &d->scroll_last_column;
    default:
      return nullptr;
  }
}

// The words of the table counts, in HeaderCounts order.
struct CountWord {
  int word;
  int16_t HeaderCounts::*field;
};
constexpr CountWord count_words[] = {
    {3, &HeaderCounts::range_list},
    {4, &HeaderCounts::names},
    {5, &HeaderCounts::formulas},
    {6, &HeaderCounts::formats},
    {7, &HeaderCounts::font_names},
    {8, &HeaderCounts::modules},
    {9, &HeaderCounts::externals},
    {12, &HeaderCounts::sort_keys},
    {13, &HeaderCounts::links},
    {14, &HeaderCounts::referrers},
    {15, &HeaderCounts::column_widths},
    {16, &HeaderCounts::row_heights},
    {17, &HeaderCounts::row_breaks},
    {18, &HeaderCounts::column_breaks},
    {HEADER_WORD_LAST_ROW, &HeaderCounts::last_row},
};

void counts_of_document(HeaderCounts *c, const WorksheetDocument *d, const SheetRecord *sheet) {
  c->range_list = static_cast<int16_t>(nrec_range_list_saved(d));
  c->names = static_cast<int16_t>(d->name_count);
  c->formulas = static_cast<int16_t>(d->formula_slot_count);
  c->formats = static_cast<int16_t>(d->format_count);
  c->font_names = static_cast<int16_t>(d->font_name_count);
  c->modules = static_cast<int16_t>(d->module_count);
  c->externals = static_cast<int16_t>(d->external_count);
  c->sort_keys = d->sort_key_count;
  c->links = static_cast<int16_t>(d->link_count);
  c->referrers = static_cast<int16_t>(d->referrer_count);
  c->column_widths = d->column_width_count;
  c->row_heights = d->row_height_count;
  c->row_breaks = d->row_break_count;
  c->column_breaks = d->column_break_count;
  c->last_row = sheet != nullptr ? sheet->last_row : -1;
  c->manual_breaks = d->manual_break_count;
}

void put_u32(uint8_t *bytes, uint32_t v) {
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get_u32(const uint8_t *bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
void put_color(uint8_t *bytes, const ColorSpec &c) {
  bytes[0] = c.red;
  bytes[1] = c.green;
  bytes[2] = c.blue;
  bytes[3] = c.flag;
}
ColorSpec get_color(const uint8_t *bytes) {
  return ColorSpec{bytes[0], bytes[1], bytes[2], bytes[3]};
}

int32_t pair_to_i32(int16_t low, int16_t high) {
  return static_cast<int32_t>(static_cast<uint16_t>(low) | static_cast<uint32_t>(high) << 16);
}

void view_to_block(RecHeaderBlock *b, const ViewState &v) {
  *b = RecHeaderBlock{};
  b->rect.a = pair_to_i32(v.reserved[0], v.reserved[1]);
  b->rect.b = pair_to_i32(v.reserved[2], v.reserved[3]);
  b->rect.c = pair_to_i32(v.reserved[4], v.reserved[5]);
  b->rect.d = pair_to_i32(v.reserved[6], v.reserved[7]);
  b->rect16[0] = v.title_rows[0];
  b->rect16[1] = v.title_rows[1];
  b->rect16[2] = v.title_columns[0];
  b->rect16[3] = v.title_columns[1];
  const int16_t words[6] = {v.first_row,
                            v.first_column,
                            v.pointer_row,
                            v.pointer_column,
                            static_cast<int16_t>(v.view_flags),
                            static_cast<int16_t>(v.drawing_flags)};
  for (int i = 0; i < 6; i++) b->words[i] = words[i];
  b->named_item = v.doc_type;
  b->tail[0] = v.zoom;
  b->tail[1] = v.reserved3[0];
}

void view_from_block(ViewState *v, const RecHeaderBlock &b) {
  const int32_t pairs[4] = {b.rect.a, b.rect.b, b.rect.c, b.rect.d};
  for (int i = 0; i < 4; i++) {
    v->reserved[2 * i] = static_cast<int16_t>(pairs[i] & 0xffff);
    v->reserved[2 * i + 1] = static_cast<int16_t>(static_cast<uint32_t>(pairs[i]) >> 16);
  }
  v->title_rows[0] = b.rect16[0];
  v->title_rows[1] = b.rect16[1];
  v->title_columns[0] = b.rect16[2];
  v->title_columns[1] = b.rect16[3];
  v->first_row = b.words[0];
  v->first_column = b.words[1];
  v->pointer_row = b.words[2];
  v->pointer_column = b.words[3];
  v->view_flags = static_cast<uint16_t>(b.words[4]);
  v->drawing_flags = static_cast<uint16_t>(b.words[5]);
  v->doc_type = b.named_item < 0 ? b.named_item : 0;
  v->zoom = b.tail[0];
  v->reserved3[0] = b.tail[1];
}

void bounds_to_rect(int16_t *rect, const SheetBounds &s) {
  rect[0] = s.first_row;
  rect[1] = s.last_row;
  rect[2] = s.first_column;
  rect[3] = s.last_column;
}
SheetBounds bounds_from_rect(const int16_t *rect) {
  return SheetBounds{rect[0], rect[1], rect[2], rect[3]};
}

// A style block of the old print layout is the nine words of a frame:
// the three 8-byte groups as two words each, the group's value (the pen
// width), then the two values.
void frame_to_style(RecStyle *s, const FrameStyle &f) {
  *s = RecStyle{};
  put_u32(s->raw1, static_cast<uint32_t>(f.words[0]));
  put_u32(s->raw1 + 4, static_cast<uint32_t>(f.words[1]));
  put_u32(s->raw2, static_cast<uint32_t>(f.words[2]));
  put_u32(s->raw2 + 4, static_cast<uint32_t>(f.words[3]));
  put_u32(s->group.raw, static_cast<uint32_t>(f.words[4]));
  put_u32(s->group.raw + 4, static_cast<uint32_t>(f.words[5]));
  s->group.value = f.words[6];
  s->value1 = f.words[7];
  s->value2 = f.words[8];
}
void frame_from_style(FrameStyle *f, const RecStyle &s) {
  f->words[0] = static_cast<int32_t>(get_u32(s.raw1));
  f->words[1] = static_cast<int32_t>(get_u32(s.raw1 + 4));
  f->words[2] = static_cast<int32_t>(get_u32(s.raw2));
  f->words[3] = static_cast<int32_t>(get_u32(s.raw2 + 4));
  f->words[4] = static_cast<int32_t>(get_u32(s.group.raw));
  f->words[5] = static_cast<int32_t>(get_u32(s.group.raw + 4));
  f->words[6] = s.group.value;
  f->words[7] = s.value1;
  f->words[8] = s.value2;
}

void band_from_framed(PageBand *b, const TitleRecord &s) {
  frame_from_style(&b->frame, rec_style_of(s.backdrop));
  const DataRef &r = s.lines;
  bounds_to_rect(b->source, SheetBounds{r.first_row, r.last_row, r.first_col, r.last_col});
  b->reserved = s.rotation;
  b->kind = s.margin_divisor;
  b->alignment = s.placement;
}

// Old word numbers (1-based) and the current word each goes to; 0 for the
// break count, -1 for the reference-style word.
struct WordMove {
  int8_t old_word;
  int8_t word;
};
constexpr int WORD_BREAKS = 0;
constexpr int WORD_STYLE = -1;
constexpr WordMove words_v1[] = {
    {3, 4},   {4, 5},   {5, 6},   {6, 8},   {7, 9},   {10, 10}, {11, 11},
    {12, 12}, {13, 13}, {14, 15}, {15, 16}, {16, 0},  {17, 20}, {18, -1},
    {19, 21}, {20, 22}, {21, 24}, {24, 29}, {25, 30}, {26, 32}, {27, 33},
};
constexpr WordMove words_v2[] = {
    {1, 1},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},
    {11, 10}, {12, 11}, {13, 12}, {14, 13}, {15, 15}, {16, 16}, {17, 0},
    {18, 17}, {19, 18}, {20, 20}, {21, -1}, {22, 21}, {23, 22}, {24, 24},
    {27, 29}, {28, 30}, {29, 31}, {30, 32}, {31, 33}, {32, 34}, {33, 35},
};

template <size_t N>
const WordMove *word_table(const WordMove (&table)[N], int *count) {
  *count = static_cast<int>(N);
  return table;
}

}  // namespace

// A framed style block of the old print layout is a page band: its frame,
// its source range as the data reference's range, the reserved word, the
// kind and the alignment.
void title_record_of_band(TitleRecord *s, const PageBand &b) {
  *s = TitleRecord{};
  RecStyle style;
  frame_to_style(&style, b.frame);
  s->backdrop = rec_backdrop_of(style);
  s->lines = DataRef{b.source[0], b.source[1], b.source[2], b.source[3], DATAREF_NONE, nullptr};
  s->rotation = b.reserved;
  s->margin_divisor = b.kind;
  s->placement = b.alignment;
}

void header_from_document(DocHeaderFile *h, const WorksheetDocument *d, const SheetRecord *sheet) {
  *h = DocHeaderFile{};
  const double reals[5] = {d->document_value, d->autosave_interval, d->max_change, d->change_time,
                           d->next_autosave};
  for (int i = 0; i < 5; i++) h->reals[i] = reals[i];
  put_color(h->settings, d->heading_color);
  put_u32(h->settings + 4, d->heading_background);
  for (int i = 0; i < 4; i++) {
    const LineStyle &line = d->line_styles[i];
    put_color(h->groups[i].raw, line.color);
    put_color(h->groups[i].raw + 4, line.pattern);
    h->groups[i].value = line.width;
  }
  h->font = d->heading_font;
  h->words32[0] = static_cast<int32_t>(d->header_word);
  h->words32[1] = d->document_words[0];
  h->words32[2] = d->cell_count;
  h->words32[3] = d->formula_cell_count;
  h->page.first = RecPoint{d->page_body_height, d->page_body_width};
  h->page.second = RecPoint{d->page_grid_height, d->page_grid_width};
  h->text = d->autosave_file;
  view_to_block(&h->block, d->view);
  for (int i = 0; i < 9; i++) bounds_to_rect(h->ranges[i], d->stored_ranges[i]);
  bounds_to_rect(h->ranges[9], d->print_area);
  auto *doc = const_cast<WorksheetDocument *>(d);  // read only: the field table is shared
  for (int w = 1; w <= 35; w++) {
    if (const int16_t *field = header_word_field(doc, w)) h->words[w - 1] = *field;
  }
  HeaderCounts counts;
  counts_of_document(&counts, d, sheet);
  for (const CountWord &c : count_words) h->words[c.word - 1] = counts.*c.field;
  for (int p = 0; p < 2; p++) std::memcpy(h->passwords[p], d->passwords[p], 17);
}

void header_to_document(DocHeaderFile *h, WorksheetDocument *d, HeaderCounts *counts,
                        int keep_words_2_3) {
  double *reals[5] = {&d->document_value, &d->autosave_interval, &d->max_change, &d->change_time,
                      &d->next_autosave};
  for (int i = 0; i < 5; i++) *reals[i] = h->reals[i];
  d->heading_color = get_color(h->settings);
  d->heading_background = get_u32(h->settings + 4);
  for (int i = 0; i < 4; i++) {
    LineStyle &line = d->line_styles[i];
    line.color = get_color(h->groups[i].raw);
    line.pattern = get_color(h->groups[i].raw + 4);
    line.width = h->groups[i].value;
  }
  LenString *old_font_name = d->heading_font.name;
  mem_free_and_null(&old_font_name);
  d->heading_font = h->font;
  h->font.name = nullptr;
  d->header_word = static_cast<uint32_t>(h->words32[0]);
  d->document_words[0] = h->words32[1];
  d->cell_count = h->words32[2];
  d->formula_cell_count = h->words32[3];
  d->page_body_height = h->page.first.a;
  d->page_body_width = h->page.first.b;
  d->page_grid_height = h->page.second.a;
  d->page_grid_width = h->page.second.b;
  mem_free_and_null(&d->autosave_file);
  d->autosave_file = h->text;
  h->text = nullptr;
  view_from_block(&d->view, h->block);
  for (int i = 0; i < 9; i++) d->stored_ranges[i] = bounds_from_rect(h->ranges[i]);
  d->print_area = bounds_from_rect(h->ranges[9]);
  for (int w = 1; w <= 35; w++) {
    if (keep_words_2_3 && (w == 2 || w == 3)) continue;
    if (int16_t *field = header_word_field(d, w)) *field = h->words[w - 1];
  }
  counts_of_document(counts, d, nullptr);
  for (const CountWord &c : count_words) {
    if (keep_words_2_3 && c.word == 3) continue;
    counts->*c.field = h->words[c.word - 1];
  }
  for (int p = 0; p < 2; p++) std::memcpy(d->passwords[p], h->passwords[p], 17);
}

void header_from_old(DocHeaderFile *h, DocHeaderOld *old, int version, WorksheetDocument *document,
                     int16_t *break_count) {
  const int reals = version == 1 ? 1 : 2;
  for (int i = 0; i < reals; i++) h->reals[i] = old->reals[i];
  band_from_framed(&document->header_band, old->layout[0]);
  band_from_framed(&document->footer_band, old->layout[1]);
  frame_from_style(&document->print_options, old->print_style);
  std::memcpy(h->settings, old->settings, sizeof h->settings);
  for (int i = 0; i < 4; i++) h->groups[i] = old->groups[i];
  h->font = old->font;
  old->font.name = nullptr;
  h->words32[0] = old->words32[0];
  h->words32[1] = old->words32[1];
  h->words32[2] = h->words32[3] = 0;
  if (version == 2) {
    h->page = old->page;
    h->text = old->text;
    old->text = nullptr;
  } else {
    // Version 1 has no automatic-save file: the document keeps the one
    // every new document is made with.
    pstr_assign(&h->text, msg_lookup(MSG_AUTOSAVE_FILE));
  }
  // The old block keeps the named-item key and the word after it among its
  // words; the last word is not stored.
  h->block = old->block;
  h->block.named_item = 0;
  h->block.tail[0] = old->block.words[7];
  h->block.tail[1] = 0;
  h->block.words[6] = h->block.words[7] = 0;
  document->print_rects[0] = bounds_from_rect(old->ranges[0]);
  for (int i = 1; i < 10; i++) std::memcpy(h->ranges[i - 1], old->ranges[i], sizeof h->ranges[0]);
  int count = 0;
  const WordMove *moves =
      version == 1 ? word_table(words_v1, &count) : word_table(words_v2, &count);
  for (int i = 0; i < count; i++) {
    int16_t value = old->words[moves[i].old_word - 1];
    if (moves[i].word == WORD_BREAKS) {
      *break_count = value;
    } else if (moves[i].word == WORD_STYLE) {
      document->reference_style = value;
    } else {
      h->words[moves[i].word - 1] = value;
    }
  }
  h->words[23 - 1] = 1;
  h->words[HEADER_WORD_RECALC_STATE - 1] = 1;
  std::memcpy(h->passwords, old->passwords, sizeof h->passwords);
}

void header_to_old(const DocHeaderFile *h, DocHeaderOld *old, const WorksheetDocument *document) {
  *old = DocHeaderOld{};
  old->reals[0] = h->reals[0];
  old->reals[1] = h->reals[1];
  title_record_of_band(&old->layout[0], document->header_band);
  title_record_of_band(&old->layout[1], document->footer_band);
  frame_to_style(&old->print_style, document->print_options);
  std::memcpy(old->settings, h->settings, sizeof old->settings);
  for (int i = 0; i < 4; i++) old->groups[i] = h->groups[i];
  old->font = h->font;
  old->words32[0] = h->words32[0];
  old->words32[1] = h->words32[1];
  old->page = h->page;
  old->text = h->text;
  old->block = h->block;
  old->block.words[6] = 0;
  old->block.words[7] = h->block.tail[0];
  bounds_to_rect(old->ranges[0], document->print_rects[0]);
  for (int i = 1; i < 10; i++) std::memcpy(old->ranges[i], h->ranges[i - 1], sizeof old->ranges[0]);
  for (const WordMove &move : words_v2) {
    int16_t value = 0;
    if (move.word == WORD_BREAKS) {
      value = document->manual_break_count;
    } else if (move.word == WORD_STYLE) {
      value = document->reference_style;
    } else {
      value = h->words[move.word - 1];
    }
    old->words[move.old_word - 1] = value;
  }
  std::memcpy(old->passwords, h->passwords, sizeof old->passwords);
}

void view_take_window_bits(ViewState *view) {
  enum : uint16_t { WINDOW_BIT_64 = 0x4000, WINDOW_BIT_32 = 0x8000 };
  const uint16_t flags = view->view_flags;
  view->reserved3[0] = (flags & WINDOW_BIT_64) ? 0x40 : (flags & WINDOW_BIT_32) ? 0x20 : 0;
  view->view_flags = flags & static_cast<uint16_t>(~(WINDOW_BIT_64 | WINDOW_BIT_32));
}

void header_file_free(DocHeaderFile *header) {
  mem_free_and_null(&header->font.name);
  mem_free_and_null(&header->text);
}

void header_old_free(DocHeaderOld *old) {
  mem_free_and_null(&old->font.name);
  mem_free_and_null(&old->text);
  for (TitleRecord &layout : old->layout) chart_dataref_clear(&layout.lines);
}
