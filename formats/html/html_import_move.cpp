// Moving through the grid of an HTML page: rows, columns, the offsets of
// tables and lists, and the spans of cells over several rows or columns.
#include <algorithm>
#include <cstdio>

#include "data/messages.h"
#include "formats/html/html_import.h"
#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

bool span_has_row(const HtmlSpanNode *span, int row) {
  return row >= span->row && row < span->row + span->row_count;
}

// One pass over the spans of the current table: those above the current
// row are dropped, one holding the position moves it past its columns.
// Gives -1 past the last column, else whether the column moved.
int step_around_spans(HtmlImportContext *ctx) {
  int moved = 0;
  for (HtmlSpanNode **link = &ctx->spans; *link != nullptr;) {
    HtmlSpanNode *span = *link;
    if (span->table_depth == ctx->table_depth) {
      if (ctx->row >= span->row + span->row_count) {
        *link = span->next;
        mem_free_and_null(&span);
        continue;
      }
      if (span_has_row(span, ctx->row) && ctx->column >= span->first_column &&
          ctx->column < span->first_column + span->column_count) {
        const int after = span->first_column + span->column_count;
        if (after > HTML_LAST_INDEX) return -1;
        ctx->column = after;
        moved = 1;
      }
    }
    link = &span->next;
  }
  return moved;
}

}  // namespace

int html_next_cell(HtmlImportContext *ctx, bool new_row) {
  const bool reset = (ctx->pending_move & HTML_MOVE_COLUMN_RESET) != 0;
  if (new_row) {
    // Below every line the current row has reached: a cell broken into
    // lines, or a table nested in it, may have gone further down.
    const int below = ctx->lowest_row;
    if (below >= HTML_LAST_INDEX) return html_fail(ctx, ERR_HTML_TOO_LARGE);
    ctx->row = ctx->row_top = ctx->lowest_row = below + 1;
  } else {
    ctx->row = ctx->row_top;
    if (!reset) {
      if (ctx->column >= HTML_LAST_INDEX) return html_fail(ctx, ERR_HTML_TOO_LARGE);
      ctx->column++;
    }
  }
  if (reset) {
    const int column = ctx->start_column + ctx->column_offset;
    if (column > HTML_LAST_INDEX) return html_fail(ctx, ERR_HTML_TOO_LARGE);
    ctx->column = column;
  }
  ctx->pending_move = 0;
  // Spans pushed aside may push into others: repeat until none moves it.
  for (int moved = 1; moved > 0;) {
    moved = step_around_spans(ctx);
    if (moved < 0) return html_fail(ctx, ERR_HTML_TOO_LARGE);
  }
  return 1;
}

int html_next_row(HtmlImportContext *ctx) {
  if (ctx->row >= HTML_LAST_INDEX) return html_fail(ctx, ERR_HTML_TOO_LARGE);
  const int old_row = ctx->row++;
  if (ctx->row > ctx->lowest_row) {
    for (HtmlSpanNode *span = ctx->spans; span != nullptr; span = span->next) {
      if (span->table_depth == ctx->table_depth && span_has_row(span, old_row)) span->row_count++;
    }
    ctx->lowest_row = ctx->row;
  }
  return 1;
}

int html_break_line(HtmlImportContext *ctx) {
  if (ctx->in_cell) return html_next_row(ctx);
  ctx->pending_move |= HTML_MOVE_COLUMN_RESET;
  return html_next_cell(ctx, true);
}

int html_apply_move(HtmlImportContext *ctx) {
  const int move = ctx->pending_move;
  int ok = 1;
  if (move & HTML_MOVE_NEXT_ROW) {
    ok = ctx->in_cell ? html_next_row(ctx) : html_next_cell(ctx, true);
  } else if (move & (HTML_MOVE_NEXT_COLUMN | HTML_MOVE_COLUMN_RESET)) {
    ok = html_next_cell(ctx, false);
  }
  ctx->pending_move = 0;
  return ok;
}

int html_add_span(HtmlImportContext *ctx, int first_column) {
  auto *span = static_cast<HtmlSpanNode *>(mem_alloc_zero(sizeof(HtmlSpanNode)));
  if (span == nullptr) return html_fail(ctx, ERR_OUT_OF_MEMORY);
  *span = HtmlSpanNode{ctx->spans,   ctx->row_top, first_column,
                       ctx->rowspan, ctx->colspan, ctx->table_depth};
  span->row_count = std::max(span->row_count, 1);
  span->column_count = std::max(span->column_count, 1);
  ctx->spans = span;
  return 1;
}

void html_table_done(HtmlImportContext *ctx, int old_lowest, int inner_lowest) {
  const int added = inner_lowest - old_lowest;
  for (HtmlSpanNode **link = &ctx->spans; *link != nullptr;) {
    HtmlSpanNode *span = *link;
    if (span->table_depth > ctx->table_depth) {
      *link = span->next;
      mem_free_and_null(&span);
      continue;
    }
    if (added > 0 && span->table_depth == ctx->table_depth && span_has_row(span, old_lowest))
      span->row_count += added;
    link = &span->next;
  }
  ctx->lowest_row = std::max(old_lowest, inner_lowest);
}

void html_free_spans(HtmlImportContext *ctx) {
  while (ctx->spans != nullptr) {
    HtmlSpanNode *span = ctx->spans;
    ctx->spans = span->next;
    mem_free_and_null(&span);
  }
}
