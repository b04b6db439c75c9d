// Reading an HTML page into the current sheet from the current cell: the
// text between tags becomes cells typed as dates, times, numbers or
// texts; the tags (html_import_tags.cpp) place them in rows and columns.
#include "formats/html/html_import.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "data/messages.h"
#include "formats/foreign_import.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"

namespace {

// Texts this long are split at a line end rather than joined to the next.
constexpr int HTML_JOIN_LIMIT = 254;

int text_length(const HtmlImportContext *ctx) { return ctx->text[0]; }

void text_append(HtmlImportContext *ctx, unsigned char c) {
  ctx->text[1 + ctx->text[0]++] = c;
  ctx->text[1 + ctx->text[0]] = 0;
}

bool text_ends_with_space(const HtmlImportContext *ctx) {
  return ctx->text[0] > 0 && ctx->text[ctx->text[0]] == ' ';
}

// One space between words, none at the start.
void text_append_space(HtmlImportContext *ctx) {
  if (ctx->text[0] > 0 && !text_ends_with_space(ctx)) text_append(ctx, ' ');
}

bool interrupted(HtmlImportContext *ctx) {
  if (!foundation_hooks.poll_interrupt()) return false;
  html_fail(ctx, ERR_INTERRUPTED);
  return true;
}

// A full text is stored and the position moves on; a word running on past
// it is held back for the next cell.
int text_full(HtmlImportContext *ctx) {
  if (text_length(ctx) < PSTR_MAX_LEN) return 1;
  LenString kept[PSTR_MAX_LEN + 2] = {0};
  const unsigned char next = static_cast<unsigned char>(*ctx->pos);
  if (text_ends_with_space(ctx)) {
    ctx->text[0]--;
  } else if (next != 0 && next != '<' && !html_is_blank(next)) {
    int cut = ctx->text[0];
    while (cut > 0 && !html_is_blank(ctx->text[cut])) cut--;
    if (cut > 0) {
      kept[0] = static_cast<LenString>(ctx->text[0] - cut);
      std::memcpy(kept + 1, ctx->text + 1 + cut, kept[0]);
      ctx->text[0] = static_cast<LenString>(cut);
    }
  }
  ctx->text[1 + ctx->text[0]] = 0;
  if (!html_store_cell(ctx) || !html_break_line(ctx)) return 0;
  std::memcpy(ctx->text, kept, kept[0] + 1u);
  ctx->text[1 + ctx->text[0]] = 0;
  return 1;
}

// The end of a line: words go on across it, except in preformatted text
// and after a long text.
int line_end(HtmlImportContext *ctx) {
  if (text_length(ctx) == 0) return 1;
  if (ctx->pre_depth == 0 && text_length(ctx) < HTML_JOIN_LIMIT) {
    text_append_space(ctx);
    return 1;
  }
  return html_store_cell(ctx) && html_break_line(ctx);
}

// A character of preformatted text: line ends, and tabs outside a cell,
// end the cell.
int pre_char(HtmlImportContext *ctx, unsigned char c) {
  if (c == '\t' && ctx->in_cell) {
    text_append_space(ctx);
    return 1;
  }
  if (c != '\n' && c != '\r' && c != '\t') {
    text_append(ctx, c);
    return 1;
  }
  if (c == '\r' && *ctx->pos == '\n') ctx->pos++;
  html_drop_trailing_space(ctx);
  if (!html_store_cell(ctx)) return 0;
  return c == '\t' && !ctx->in_cell ? html_next_cell(ctx, false) : html_break_line(ctx);
}

// A character of the page's text.
int text_char(HtmlImportContext *ctx, unsigned char c) {
  if (ctx->pre_depth > 0) {
    if (!pre_char(ctx, c)) return 0;
  } else if (html_is_blank(c)) {
    text_append_space(ctx);
    while (html_is_blank(static_cast<unsigned char>(*ctx->pos))) ctx->pos++;
  } else {
    text_append(ctx, c);
  }
  return text_full(ctx);
}

// A tag at the read position ("<"): 1 to read on, 4 when it ends the
// current level, 0 on a failure.
int tag_at_position(HtmlImportContext *ctx) {
  if (!html_read_tag(ctx)) {
    if (ctx->end && ctx->error == 0) return 4;
    return html_fail(ctx, ERR_HTML_MALFORMED_TAG);
  }
  const int result = html_handle_tag(ctx);
  if (result == 0) return html_fail(ctx, ERR_HTML_MALFORMED_TAG);
  if (result == 1 || result == 2) html_drop_trailing_space(ctx);
  return result == 4 ? 4 : 1;
}

// Characters outside the internal set that pages write for plain ones:
// the minus sign of negative numbers (as spreadsheets write them) reads
// as "-"; any other character by its number becomes "?", as in a file in
// UTF-8.
bool entity_stand_in(const char *name, unsigned char *out) {
  static const char *const kMinusNames[] = {"minus", "#8722", "#x2212", "#X2212"};
  for (const char *minus : kMinusNames) {
    if (std::strcmp(name, minus) == 0) {
      *out = '-';
      return true;
    }
  }
  if (name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const char *digits = name + (hex ? 2 : 1);
  const char *end = digits + std::strlen(digits);
  uint32_t code = 0;
  const auto read = std::from_chars(digits, end, code, hex ? 16 : 10);
  if (digits == end || read.ptr != end || (read.ec == std::errc() && code == 0)) return false;
  *out = char_from_unicode(read.ec == std::errc() ? code : UINT32_MAX);
  return true;
}

// Stores the cell's text at the current position, giving the old content
// back first.
int store_text(HtmlImportContext *ctx) {
  CellImage cell{};
  cell.format = cell_default_format;
  const HtmlCellValue &value = ctx->cell_value;
  const bool number = !value.text && (text_typed_field(ctx->text, &cell) != 0 || value.exact);
  if (number && value.exact) cell.value.number = value.number;
  CellSlot *slot = cell_slot_find(ctx->document, ctx->sheet, ctx->row, ctx->column);
  if (slot != nullptr)
    cell_remove_content(ctx->document, slot, 1, ctx->sheet, ctx->row, ctx->column);
  foundation_hooks.show_busy();
  if (!store_cell(ctx->document, ctx->sheet, ctx->row, ctx->column, number ? nullptr : ctx->text,
                  &cell, number ? STORE_NUMBER : STORE_TEXT, 0))
    return html_fail(ctx, ERR_OUT_OF_MEMORY);
  return 1;
}

}  // namespace

int html_fail(HtmlImportContext *ctx, int code) {
  if (ctx->error == 0) ctx->error = code;
  return 0;
}

bool html_is_blank(unsigned char c) { return (CharClassTable[c] & CC_BLANK) != 0; }

void html_drop_trailing_space(HtmlImportContext *ctx) {
  if (text_ends_with_space(ctx)) ctx->text[ctx->text[0]--] = 0;
}

bool html_load_line(HtmlImportContext *ctx) {
  char *line = nullptr;
  if (ctx->next_line(&line) && line != nullptr) {
    ctx->pos = line;
    return true;
  }
  ctx->pos = "";
  // The line source posts its own error (a read error, an interrupt);
  // without one the input has ended.
  if (pending_error.pending_code != 0) {
    html_fail(ctx, pending_error.pending_code);
  } else {
    ctx->end = true;
  }
  return false;
}

int html_store_cell(HtmlImportContext *ctx) {
  if (ctx->pre_depth == 0) html_drop_trailing_space(ctx);
  if (!html_apply_move(ctx)) return 0;
  if (interrupted(ctx)) return 0;
  if (text_length(ctx) == 0) return 1;
  if (!store_text(ctx)) return 0;
  ctx->cell_value = HtmlCellValue{};
  if (ctx->row > ctx->lowest_row) ctx->lowest_row = ctx->row;
  if (ctx->column > ctx->right_column) ctx->right_column = ctx->column;
  ctx->text[0] = 0;
  ctx->text[1] = 0;
  return 1;
}

unsigned char html_read_entity(HtmlImportContext *ctx) {
  const char *name = ctx->pos;
  int n = 0;
  while (n <= HTML_ENTITY_MAX && name[n] != 0 && name[n] != ';' && name[n] != '<' &&
         !html_is_blank(static_cast<unsigned char>(name[n])))
    n++;
  if (n == 0 || n > HTML_ENTITY_MAX || name[n] == 0) return '&';
  char copy[HTML_ENTITY_MAX + 1];
  std::memcpy(copy, name, n);
  copy[n] = 0;
  unsigned char c = 0;
  if (!entity_to_char(copy, &c) && !entity_stand_in(copy, &c)) return '&';
  ctx->pos += n;
  if (*ctx->pos != '<') ctx->pos++;  // the ";" or blank that ended the name
  return c;
}

int html_read_content(HtmlImportContext *ctx) {
  if (interrupted(ctx)) return 0;
  while (!ctx->end) {
    const auto c = static_cast<unsigned char>(*ctx->pos);
    if (c == 0) {
      if (!line_end(ctx)) return 0;
      if (!html_load_line(ctx)) return html_store_cell(ctx) && ctx->error == 0;
      continue;
    }
    if (c == '<') {
      const int result = tag_at_position(ctx);
      if (result != 1) return result == 4;
      continue;
    }
    ctx->pos++;
    if (c == '&') {
      // The entity's character is taken as it is, never as a blank.
      const unsigned char value = html_read_entity(ctx);
      if (ctx->skip_text) continue;
      text_append(ctx, value);
      if (!text_full(ctx)) return 0;
      continue;
    }
    if (!ctx->skip_text && !text_char(ctx, c)) return 0;
  }
  return 1;
}

int html_skip_to_close(HtmlImportContext *ctx, const char *name, bool tags_only) {
  if (ctx->nesting >= HTML_MAX_NESTING) return html_fail(ctx, ERR_HTML_MALFORMED_TAG);
  ctx->nesting++;
  while (!ctx->end) {
    const int ok = tags_only ? html_read_tag(ctx) : html_read_content(ctx);
    if (!ok) {
      if (!ctx->end) html_fail(ctx, ERR_HTML_UNCLOSED);
      break;
    }
    if (ctx->tag[0] == '/' && std::strcmp(ctx->tag + 1, name) == 0) break;
  }
  ctx->nesting--;
  return ctx->error == 0;
}

int html_import(ImportLineSource source, const TextImportOptions *) {
  foundation_hooks.show_busy();
  HtmlImportContext ctx{};
  ctx.next_line = source;
  ctx.pos = "";
  ctx.document = current_document;
  ctx.sheet = current_sheet;
  ctx.start_column = ctx.column = current_column;
  ctx.row = ctx.row_top = ctx.lowest_row = current_row;
  ctx.table_last_row = -1;
  if (ctx.document == nullptr || !html_load_line(&ctx)) {
    html_fail(&ctx, ERR_HTML_UNREADABLE);
  } else {
    // A page without body or html tags goes on after a closing tag at its
    // top level.
    while (!ctx.end && ctx.error == 0) {
      if (!html_read_content(&ctx)) html_fail(&ctx, ERR_HTML_UNREADABLE);
    }
  }
  html_free_spans(&ctx);
  if (ctx.error != 0) {
    report_error(ctx.error);
    return 0;
  }
  return 1;
}
