// Cursors: OPEN, FETCH with tuples of exactly the row size until the
// fetch buffer is full, the scroll fetch over the whole result kept at
// OPEN, CLOSE; and the large objects of the rows sent.
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

// The current row of the statement in its stored forms.
std::vector<uint8_t> row_image(StandinEngine *e, EngineStatement *s) {
  std::vector<uint8_t> row(static_cast<size_t>(s->row_size));
  for (size_t i = 0; i < s->columns.size(); ++i)
    eng_stored_value(e, s->stmt, static_cast<int>(i), s->columns[i],
                     row.data() + s->columns[i].offset);
  return row;
}

void put_tuple(StandinEngine *e, const std::vector<uint8_t> &row) {
  eng_put_u16(e, ENG_TUPLE);
  eng_put_u16(e, 0);
  eng_put_u16(e, static_cast<int>(row.size()));
  eng_put_padded(e, row.data(), static_cast<int>(row.size()));
}

// Rows a fetch buffer of `size` bytes holds; one more when spoiling.
int rows_fitting(StandinEngine *e, const EngineStatement *s, int size) {
  int fit = s->row_size > 0 ? size / s->row_size : 0;
  return e->options->hostile == STANDIN_HOSTILE_TUPLES ? fit + 1 : fit;
}

bool usable(StandinEngine *e, EngineStatement *s) {
  if (!s->open) eng_error(e, ENG_ECURSOR_NOT_OPEN, s->cursor_name);
  return !e->failed;
}

}  // namespace

void eng_open(StandinEngine *e, EngineStatement *s, bool optimized) {
  // An insert cursor may have no columns: its PUTs are only counted.
  if (s->stmt == nullptr || (s->columns.empty() && s->type != 6)) {
    eng_error(e, ENG_ENO_STATEMENT, s->cursor_name);
    return;
  }
  if (s->type == 6) {
    eng_open_insert(e, s);
    return;
  }
  if (eng_ensure_transaction(e) != 0) return;
  sqlite3_reset(s->stmt);
  sqlite3_clear_bindings(s->stmt);
  if (eng_bind_values(e, s) != 0) return;
  s->open = true;
  s->optimized = optimized;
  s->row_ready = s->done = false;
  s->rows.clear();
  s->current = 0;
  s->window_first = 0;
  s->fetched = 0;
  e->blobs.clear();
  if (!s->scroll && !s->hold) return;
  // A scroll cursor's rows are kept whole: any row can be asked for; a
  // hold cursor's outlive the transaction.
  int r = SQLITE_ROW;
  while ((r = sqlite3_step(s->stmt)) == SQLITE_ROW) s->rows.push_back(row_image(e, s));
  if (r != SQLITE_DONE) {
    eng_sqlite_error(e, e->db);
    s->open = false;
  }
}

void eng_fetch(StandinEngine *e, EngineStatement *s, int size) {
  if (!usable(e, s)) return;
  if (s->scroll || s->hold) {
    eng_fetch_kept(e, s, size);
    return;
  }
  int fit = rows_fitting(e, s, size);
  if (fit <= 0) {
    eng_error(e, ENG_ETYPE, "");
    return;
  }
  e->blobs.clear();
  int sent = 0;
  while (!s->done) {
    if (!s->row_ready) {
      int r = sqlite3_step(s->stmt);
      if (r == SQLITE_DONE) {
        s->done = true;
        break;
      }
      if (r != SQLITE_ROW) {
        eng_sqlite_error(e, e->db);
        return;
      }
      s->row_ready = true;
    }
    if (sent == fit) break;
    put_tuple(e, row_image(e, s));
    s->row_ready = false;
    ++sent;
    ++s->fetched;
  }
  if (!s->done) return;
  eng_done(e, 0, s->fetched, 0);
  // An optimized cursor closes itself at the end of its rows.
  if (s->optimized) {
    eng_put_u16(e, ENG_CLOSE);
    eng_close(e, s);
  }
}

void eng_fetch_kept(StandinEngine *e, EngineStatement *s, int size) {
  int fit = rows_fitting(e, s, size);
  if (fit <= 0) {
    eng_error(e, ENG_ETYPE, "");
    return;
  }
  const int64_t count = static_cast<int64_t>(s->rows.size());
  const int64_t first = s->current + 1;
  int64_t row = first;
  for (; row <= count && row < first + fit; ++row)
    put_tuple(e, s->rows[static_cast<size_t>(row - 1)]);
  if (row > first) s->window_first = first;
  s->current = row - 1;
  s->fetched += row - first;
  if (row > count) eng_done(e, 0, s->fetched, 0);
}

void eng_scroll_fetch(StandinEngine *e, EngineStatement *s, int direction, int64_t position,
                      int size) {
  if (!usable(e, s)) return;
  int64_t count = static_cast<int64_t>(s->rows.size());
  int fit = rows_fitting(e, s, size);
  int64_t first = 0, last = 0;
  switch (direction) {
    case 2:  // PRIOR: the rows before the last batch, ending with the row before it
      last = s->window_first - 1;
      first = last - fit + 1 < 1 ? 1 : last - fit + 1;
      break;
    case 3:
      first = 1;
      break;
    case 4:
      first = last = count;
      break;
    case 5:
      first = s->current;
      break;
    case 6:
      first = position;
      break;
    case 7:
      first = s->current + position;
      break;
    default:
      first = s->current + 1;
      break;
  }
  if (direction != 2 && direction != 4) last = first + fit - 1;
  if (last > count) last = count;
  if (fit <= 0 || first < 1 || first > count || last < first) {
    eng_done(e, 0, 0, 0);
    return;
  }
  for (int64_t row = first; row <= last; ++row) put_tuple(e, s->rows[static_cast<size_t>(row - 1)]);
  eng_put_u16(e, ENG_ROW_POSITION);
  eng_put_u32(e, first);
  s->window_first = first;
  s->current = last;
}

void eng_close_unheld(StandinEngine *e) {
  std::vector<EngineStatement *> ending;
  for (auto &entry : e->statements) {
    if (entry.second->open && !entry.second->hold) ending.push_back(entry.second);
  }
  for (EngineStatement *s : ending) eng_close(e, s);
}

void eng_close(StandinEngine *e, EngineStatement *s) {
  if (s->stmt != nullptr) sqlite3_reset(s->stmt);
  s->open = false;
  s->rows.clear();
  if (s->autofree) eng_release(e, s);
}

// Chunks of at most 1024 bytes, then the empty chunk.
void eng_send_blob(StandinEngine *e, const uint8_t *descriptor) {
  size_t which = static_cast<size_t>(descriptor[4]) << 24 | descriptor[5] << 16 |
                 descriptor[6] << 8 | descriptor[7];
  if (which < 1 || which > e->blobs.size()) {
    eng_error(e, ENG_ETYPE, "");
    return;
  }
  const std::string &value = e->blobs[which - 1];
  if (e->options->hostile == STANDIN_HOSTILE_CHUNK) {
    eng_put_u16(e, ENG_CHUNK);
    eng_put_u16(e, 0xFF00);  // -256
  }
  for (size_t at = 0; at < value.size(); at += 1024) {
    int n = static_cast<int>(value.size() - at < 1024 ? value.size() - at : 1024);
    eng_put_u16(e, ENG_CHUNK);
    eng_put_u16(e, n);
    eng_put_padded(e, value.data() + at, n);
  }
  eng_put_u16(e, ENG_CHUNK);
  eng_put_u16(e, 0);
}

int eng_read_chunks(StandinEngine *e, std::string *value) {
  for (;;) {
    int code = 0, n = 0;
    if (eng_get_u16(e, &code) != 0) return -1;
    if (code == 40) return 1;
    if (code != ENG_CHUNK || eng_get_u16(e, &n) != 0) return -1;
    if (n == 0) return 0;
    if (n >= 0x8000) return -1;  // a negative length
    size_t at = value->size();
    value->resize(at + static_cast<size_t>(n));
    if (eng_get_bytes(e, value->data() + at, n) != 0 || eng_skip_pad(e, n) != 0) return -1;
  }
}
