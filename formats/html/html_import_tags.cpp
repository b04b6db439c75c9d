// The tags the HTML import knows, by group, and what each group does to
// the position, the pending text and the reading of what it encloses.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "formats/html/html_import.h"
#include "foundation/chartables.h"
#include "foundation/hooks.h"
#include "foundation/numtext.h"

namespace {

enum HtmlTagGroup {
  TAG_OTHER,
  TAG_SKIPPED,    // contents never reach a cell
  TAG_STRUCTURE,  // the page, its frames and tables
  TAG_LINE_BREAK,
  TAG_BLOCK,
  TAG_LIST,
  TAG_LIST_TERM,
  TAG_CELL,
  TAG_FRAME,
};

struct HtmlTagEntry {
  const char *name;
  HtmlTagGroup group;
};

// Table heads and feet are not here: their rows are rows of the table.
constexpr HtmlTagEntry kTagGroups[] = {
    {"head", TAG_SKIPPED},   {"title", TAG_SKIPPED},   {"marquee", TAG_SKIPPED},
    {"select", TAG_SKIPPED}, {"script", TAG_SKIPPED},  {"form", TAG_SKIPPED},
    {"body", TAG_STRUCTURE}, {"table", TAG_STRUCTURE}, {"frameset", TAG_STRUCTURE},
    {"html", TAG_STRUCTURE}, {"p", TAG_LINE_BREAK},    {"tr", TAG_LINE_BREAK},
    {"hr", TAG_LINE_BREAK},  {"li", TAG_LINE_BREAK},   {"br", TAG_LINE_BREAK},
    {"wbr", TAG_LINE_BREAK}, {"caption", TAG_BLOCK},   {"div", TAG_BLOCK},
    {"pre", TAG_BLOCK},      {"bq", TAG_LIST},         {"blockquote", TAG_LIST},
    {"ul", TAG_LIST},        {"dl", TAG_LIST},         {"ol", TAG_LIST},
    {"dir", TAG_LIST},       {"menu", TAG_LIST},       {"dt", TAG_LIST_TERM},
    {"dd", TAG_LIST_TERM},   {"td", TAG_CELL},         {"th", TAG_CELL},
    {"frame", TAG_FRAME},
};

HtmlTagGroup tag_group(const char *name) {
  if (name[0] == 'h' && name[1] >= '0' && name[1] <= '9' && name[2] == 0) return TAG_BLOCK;
  // Every tag of the page comes here: the first letter settles most.
  for (const HtmlTagEntry &entry : kTagGroups) {
    if (entry.name[0] == name[0] && std::strcmp(entry.name, name) == 0) return entry.group;
  }
  return TAG_OTHER;
}

bool is_cell_tag(const char *name) { return tag_group(name) == TAG_CELL; }

void remember_tag(HtmlImportContext *ctx) { std::strcpy(ctx->previous_tag, ctx->tag); }

// Skips to the next "<" and past it, across lines.
int find_tag_start(HtmlImportContext *ctx) {
  for (;;) {
    const char *open = std::strchr(ctx->pos, '<');
    if (open != nullptr) {
      ctx->pos = open + 1;
      return 1;
    }
    if (!html_load_line(ctx)) {
      if (ctx->end) html_store_cell(ctx);
      return 0;
    }
  }
}

// The tag's name, lower case, up to a blank or ">"; a line end ends it.
int read_tag_name(HtmlImportContext *ctx) {
  int n = 0;
  for (;;) {
    const auto c = static_cast<unsigned char>(*ctx->pos);
    if (c == 0 || c == '>' || html_is_blank(c)) break;
    if (n == HTML_TAG_MAX) return html_fail(ctx, ERR_HTML_MALFORMED_TAG);
    ctx->tag[n++] = static_cast<char>(LowerCaseTable[c]);
    ctx->pos++;
  }
  ctx->tag[n] = 0;
  if (*ctx->pos == 0 && !html_load_line(ctx)) return html_fail(ctx, ERR_HTML_MALFORMED_TAG);
  return 1;
}

// A span size after "rowspan=" or "colspan=": a number, 1 below 1.
void read_span_value(HtmlImportContext *ctx, int *out) {
  ctx->pos += 8;
  if (*ctx->pos == '"') ctx->pos++;
  int16_t value = 0;
  if (!text_read_digits_int16(&ctx->pos, &value)) value = 0;
  *out = std::max<int>(value, 1);
  if (*ctx->pos == '"') ctx->pos++;
}

// The attributes up to the first ">" outside double quotes.
int read_attributes(HtmlImportContext *ctx) {
  const bool cell = is_cell_tag(ctx->tag);
  bool quoted = false;
  for (;;) {
    const char c = *ctx->pos;
    if (c == 0) {
      if (!html_load_line(ctx)) return html_fail(ctx, ERR_HTML_MALFORMED_TAG);
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '>') {
      ctx->pos++;
      return 1;
    } else if (!quoted && cell && std::strncmp(ctx->pos, "rowspan=", 8) == 0) {
      read_span_value(ctx, &ctx->rowspan);
      continue;
    } else if (!quoted && cell && std::strncmp(ctx->pos, "colspan=", 8) == 0) {
      read_span_value(ctx, &ctx->colspan);
      continue;
    } else if (!quoted && cell && html_read_value_attribute(ctx)) {
      continue;
    }
    ctx->pos++;
  }
}

// A line-break tag repeating the last one, or closing it, makes an empty
// line outside the first line of a cell.
bool breaks_again(const HtmlImportContext *ctx, bool closing) {
  const bool repeats = std::strcmp(ctx->previous_tag, ctx->tag) == 0;
  return ctx->previous_tag[0] != '/' && (closing || repeats) &&
         (closing || !ctx->in_cell || ctx->row != ctx->row_top);
}

// Reads an element's contents up to its closing tag, text and tags, or
// tags only while text is skipped.
int read_element(HtmlImportContext *ctx, const char *name) {
  return html_skip_to_close(ctx, name, ctx->skip_text);
}

int skipped_tag(HtmlImportContext *ctx, const char *name, bool closing) {
  if (closing) return 4;
  const bool skip = ctx->skip_text;
  ctx->skip_text = true;
  ctx->previous_tag[0] = 0;
  const int ok = html_skip_to_close(ctx, name, true);
  ctx->skip_text = skip;
  ctx->pending_move = 0;
  return ok ? 3 : 0;
}

// The page, a frame set or a table opens: a new grid begins.
void structure_begin(HtmlImportContext *ctx, bool table) {
  ctx->row_top = ctx->lowest_row = ctx->row;
  ctx->right_column = ctx->column;
  if (table) {
    ctx->awaiting_first_row = true;
    ctx->table_depth++;
    ctx->column_offset = ctx->column - ctx->start_column;
    ctx->row_started = false;
  } else {
    ctx->column = ctx->start_column;
    ctx->column_offset = ctx->base_offset = 0;
    ctx->awaiting_first_row = ctx->row_started = ctx->in_cell = false;
    ctx->table_depth = 0;
  }
  ctx->pending_move = 0;
  ctx->rowspan = ctx->colspan = 0;
  ctx->text[0] = ctx->text[1] = 0;
}

// A table read to its end: the enclosing row takes in the rows it added,
// and the enclosing row's next cell goes right of its columns.
void table_end(HtmlImportContext *ctx, int saved_row_top, int saved_lowest, int saved_right) {
  int last = ctx->table_last_row;
  if (last < 0) last = std::max(ctx->lowest_row, ctx->row);
  ctx->table_last_row = -1;
  ctx->awaiting_first_row = ctx->row_started = ctx->in_cell = false;
  ctx->table_depth--;
  ctx->previous_tag[0] = 0;  // the enclosing row's own tags go on
  if (ctx->table_depth > 0) {
    ctx->row_top = saved_row_top;
    html_table_done(ctx, saved_lowest, last);
    ctx->column = std::max(ctx->column, ctx->right_column);
    ctx->right_column = std::max(ctx->right_column, saved_right);
  } else {
    html_table_done(ctx, saved_lowest, last);
    ctx->row_top = ctx->lowest_row = ctx->row;
  }
}

int structure_open(HtmlImportContext *ctx, const char *name) {
  const bool table = std::strcmp(name, "table") == 0;
  const bool page = std::strcmp(name, "body") == 0 || std::strcmp(name, "html") == 0;
  if (!page) {
    // Text before a table takes a line of its own.
    const bool had_text = ctx->text[0] > 0;
    if (!html_store_cell(ctx)) return 0;
    if (table && had_text) {
      ctx->pending_move = HTML_MOVE_LINE;
      if (!html_apply_move(ctx)) return 0;
    }
  }
  ctx->in_cell = false;
  const int saved_offset = ctx->column_offset, saved_base = ctx->base_offset;
  const int saved_row_top = ctx->row_top, saved_lowest = ctx->lowest_row;
  const bool saved_skip = ctx->skip_text;
  const int saved_right = ctx->right_column;
  structure_begin(ctx, table);
  if (std::strcmp(name, "body") == 0) ctx->skip_text = false;
  const int ok = read_element(ctx, name);
  if (table) {
    table_end(ctx, saved_row_top, saved_lowest, saved_right);
  } else {
    ctx->skip_text = saved_skip;
  }
  ctx->column_offset = saved_offset;
  ctx->base_offset = saved_base;
  if (!ok) return 0;
  if (page) {
    ctx->skip_text = ctx->end = true;
    return 4;
  }
  ctx->pending_move = 0;
  return 2;
}

int structure_close(HtmlImportContext *ctx, const char *name) {
  const bool table = std::strcmp(name, "table") == 0;
  const bool had_text = ctx->text[0] > 0;
  int last = std::max(ctx->lowest_row, ctx->row);
  if (!html_store_cell(ctx)) return 0;
  if (had_text) last = std::max(last, ctx->row);
  if (std::strcmp(name, "body") == 0 || std::strcmp(name, "html") == 0) {
    ctx->end = true;
  } else {
    ctx->pending_move = HTML_MOVE_LINE;
  }
  if (table) {
    ctx->table_last_row = last;
    ctx->rowspan = ctx->colspan = 0;
  }
  return 4;
}

int structure_tag(HtmlImportContext *ctx, const char *name, bool closing) {
  return closing ? structure_close(ctx, name) : structure_open(ctx, name);
}

int line_break_tag(HtmlImportContext *ctx, const char *name, bool closing) {
  const bool tr = std::strcmp(name, "tr") == 0;
  if (ctx->text[0] > 0) {
    if (!html_store_cell(ctx)) return 0;
    ctx->pending_move = HTML_MOVE_LINE;
  } else if (breaks_again(ctx, closing)) {
    if (!(ctx->pending_move & HTML_MOVE_NEXT_ROW)) {
      ctx->pending_move = tr && ctx->awaiting_first_row ? 0 : HTML_MOVE_LINE;
    } else {
      if (!html_break_line(ctx)) return 0;
      ctx->pending_move = HTML_MOVE_LINE;
    }
  }
  remember_tag(ctx);
  if (tr) {
    ctx->in_cell = ctx->awaiting_first_row = false;
    ctx->row_started = true;
  }
  return closing ? 4 : 2;
}

int block_tag(HtmlImportContext *ctx, const char *name, bool closing) {
  const bool pre = std::strcmp(name, "pre") == 0;
  if (!html_store_cell(ctx)) return 0;
  remember_tag(ctx);
  if (closing) {
    if (pre && ctx->pre_depth > 0) ctx->pre_depth--;
    ctx->pending_move = 0;
    return 4;
  }
  const int depth = ctx->pre_depth;
  if (pre) ctx->pre_depth++;
  const int ok = read_element(ctx, name);
  ctx->pre_depth = depth;
  ctx->pending_move = HTML_MOVE_LINE;
  return ok ? 2 : 0;
}

// What lists and their terms do first: the pending text ends (2), or a
// line is left empty (1); 0 on a failure.
int list_break(HtmlImportContext *ctx, bool closing) {
  if (ctx->text[0] > 0) {
    if (!html_store_cell(ctx)) return 0;
    ctx->pending_move = HTML_MOVE_COLUMN_RESET;
    remember_tag(ctx);
    return 2;
  } else if (breaks_again(ctx, closing)) {
    if (ctx->pending_move & HTML_MOVE_NEXT_ROW) {
      if (!html_break_line(ctx)) return 0;
      ctx->pending_move = HTML_MOVE_COLUMN_RESET;
    } else {
      ctx->pending_move = HTML_MOVE_LINE;
    }
  }
  remember_tag(ctx);
  return 1;
}

int list_tag(HtmlImportContext *ctx, const char *name, bool closing) {
  if (!list_break(ctx, closing)) return 0;
  if (closing) {
    ctx->pending_move = 0;
    return 4;
  }
  const int saved_offset = ctx->column_offset, saved_base = ctx->base_offset;
  if (std::strcmp(name, "dl") == 0) ctx->base_offset = ctx->column_offset;
  ctx->column_offset++;  // list contents are indented by one column
  ctx->pending_move |= HTML_MOVE_COLUMN_RESET;
  const int ok = read_element(ctx, name);
  ctx->column_offset = saved_offset;
  ctx->base_offset = saved_base;
  ctx->pending_move = HTML_MOVE_LINE;
  return ok ? 2 : 0;
}

int list_term_tag(HtmlImportContext *ctx, const char *name, bool closing) {
  const int ended = list_break(ctx, closing);
  if (!ended) return 0;
  if (closing) {
    ctx->pending_move = 0;
    ctx->column_offset = ctx->base_offset + 1;
    return 4;
  }
  const bool term = std::strcmp(name, "dt") == 0;
  ctx->column_offset = ctx->base_offset + (term ? 0 : 1);
  // A term after a definition begins a line of its own, not over its term.
  if (term && ended == 2) ctx->pending_move = HTML_MOVE_LINE;
  return 2;
}

int cell_tag(HtmlImportContext *ctx, const char *, bool closing) {
  if (!html_store_cell(ctx)) return 0;
  if (closing) {
    ctx->row_started = ctx->in_cell = false;
    ctx->pending_move = 0;
    return 4;
  }
  ctx->cell_value = ctx->tag_value;
  // The first cell of a row returns to the row's first column; the others
  // go one column right. The move is made now, so that a span starts where
  // its cell is stored.
  const bool first = ctx->row_started || ctx->awaiting_first_row;
  ctx->pending_move = first ? HTML_MOVE_COLUMN_RESET : HTML_MOVE_NEXT_COLUMN;
  if (!html_apply_move(ctx)) return 0;
  ctx->in_cell = true;
  ctx->row_started = ctx->awaiting_first_row = false;
  remember_tag(ctx);
  if (ctx->rowspan > 1 || ctx->colspan > 1) {
    if (!html_add_span(ctx, ctx->column)) return 0;
  }
  ctx->rowspan = ctx->colspan = 0;
  return 1;
}

int frame_tag(HtmlImportContext *ctx, const char *, bool closing) {
  if (closing) {
    if (!html_store_cell(ctx)) return 0;
    ctx->skip_text = true;
    return 4;
  }
  // The page a frame names is never read.
  ctx->column = ctx->start_column;
  ctx->row_top = ctx->lowest_row = ctx->row;
  ctx->column_offset = ctx->base_offset = ctx->table_depth = 0;
  ctx->awaiting_first_row = ctx->row_started = ctx->in_cell = false;
  ctx->text[0] = ctx->text[1] = 0;
  ctx->pending_move = 0;
  ctx->skip_text = false;
  const int ok = html_skip_to_close(ctx, "frame", false);
  ctx->skip_text = true;
  ctx->pending_move = HTML_MOVE_NEXT_ROW;
  return ok ? 2 : 0;
}

int other_tag(HtmlImportContext *, const char *, bool) { return 3; }

// Handlers by group, in the order of HtmlTagGroup.
using HtmlTagHandler = int (*)(HtmlImportContext *, const char *, bool);
constexpr HtmlTagHandler kTagHandlers[] = {
    other_tag, skipped_tag,   structure_tag, line_break_tag, block_tag,
    list_tag,  list_term_tag, cell_tag,      frame_tag,
};

}  // namespace

int html_read_tag(HtmlImportContext *ctx) {
  foundation_hooks.show_busy();
  if (foundation_hooks.poll_interrupt()) return html_fail(ctx, ERR_INTERRUPTED);
  if (!find_tag_start(ctx)) {
    if (!ctx->end) html_fail(ctx, ERR_HTML_MALFORMED_TAG);
    return 0;
  }
  if (!read_tag_name(ctx)) return 0;
  const int span = is_cell_tag(ctx->tag) ? 1 : 0;
  ctx->rowspan = ctx->colspan = span;
  ctx->tag_value = HtmlCellValue{};
  return read_attributes(ctx);
}

int html_handle_tag(HtmlImportContext *ctx) {
  const bool closing = ctx->tag[0] == '/';
  // A copy: reading the element's contents overwrites the tag.
  char name[HTML_TAG_MAX + 1];
  std::strcpy(name, closing ? ctx->tag + 1 : ctx->tag);
  return kTagHandlers[tag_group(name)](ctx, name, closing);
}
