// Fetching rows into variables, arrays and cells, and describing result
// columns into a variable: sub-commands 30 and 50 of the database
// statement, and a column's fetched value as a script value.
#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/db_command.h"
#include "db/db_command_impl.h"
#include "db/db_hooks.h"
#include "formula/array_fill_targets_impl.h"
#include "formula/ref_operands.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "script/args.h"
#include "script/array_fill_targets.h"
#include "sheet/user_hooks.h"

namespace {

// Item 0 is the name and the rest come from the numbers in describe_column: 9 takes all eight,
// while 7 stops after nullable and leaves out first_field and last_field.
constexpr int kNativeItems = 9;
constexpr int kOdbcItems = 7;

// Overwrites the record without releasing anything, so it is meant for a value that owns nothing
// yet.
void set_null(ValueRecord *v) {
  std::memset(v, 0, sizeof *v);
  v->tag = VAL_NULL;
}

// An item of a column description: the NULL value when it reports -1.
void item_or_null(ValueRecord *v, int32_t n, bool nullable) {
  if (nullable && n == -1) {
    set_null(v);
  } else {
    v->number = n;
  }
}

bool put_item(ValueRecord *array, uint16_t column, uint16_t item, ValueRecord *v) {
  const uint16_t subs[2] = {column, item};
  return val_array_set(array, subs, v) != 0;
}

// The items of one column description, in the order of the array's second
// dimension.
bool describe_column(ValueRecord *array, uint16_t i, const DbColumnDesc *c, int items) {
  ValueRecord name{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  // A missing name, or one longer than PSTR_MAX_LEN, leaves the text empty; the column is still
  // described.
  if (c->name != nullptr && std::strlen(c->name) <= PSTR_MAX_LEN) c_to_pstr_buf(c->name, text);
  if (!val_set_text_copy(&name, text) || !put_item(array, i, 0, &name)) return false;
  const int32_t numbers[] = {c->sql_type, c->length,   c->precision,   c->scale,
                             c->radix,    c->nullable, c->first_field, c->last_field};
  // Runs parallel to the numbers above, both read at k - 1 because item 0 is the name. For k = 3
  // that is precision, where -1 becomes NULL; a length of -1 at k = 2 stays the number -1.
  const bool may_be_null[] = {false, false, true, true, true, false, true, true};
  for (int k = 1; k < items; k++) {
    ValueRecord v{};
    item_or_null(&v, numbers[k - 1], may_be_null[k - 1]);
    if (!put_item(array, i, static_cast<uint16_t>(k), &v)) return false;
  }
  return true;
}

// Fills the fetch's targets one value at a time.
struct RowSink {
  FillCursor fill;
  bool open;       // the targets still take values
  unsigned notes;  // DB_NOTE_...
};

void sink_put(RowSink *sink, const DbColumnDesc *column) {
  ValueRecord v{};
  if (!db_column_to_value(column, &v, &sink->notes)) report_error(ERR_OUT_OF_MEMORY);
  // The value is made before a target is sought, so it must be released when there is none. Once
  // the targets are full, open stays false and later values are dropped, while fetch_rows goes on
  // reading rows.
  if (!sink->open || !fill_next_element(&sink->fill)) {
    sink->open = false;
    val_clear(&v);
    return;
  }
  fill_store(&sink->fill, &v, nullptr);
}

// The mode's direction, row argument and row count (0: all remaining).
// 0 with the error reported.
int fetch_mode(const uint8_t **p, int16_t *direction, int32_t *row, int32_t *rows) {
  // Modes 1 to 7 are themselves the direction and any other starts as 5; modes 9 and 10 then
  // replace it with 1.
  const uint8_t mode = arg_raw_byte(p);
  *row = 0;
  *rows = 1;
  *direction = mode >= 1 && mode <= 7 ? mode : 5;
  // Only these modes carry a number. For 6 it must be at least 1, for 7 zero and negative values
  // pass, and for 10 it is a row count.
  if (mode == 6 || mode == 7 || mode == 10) {
    if (!arg_as_integer(p, row)) return 0;
  }
  if (mode == 6 && *row < 1) return report_error(DB_CMD_ERR_BAD_VALUE), 0;
  if (mode == 8) return report_error(DB_CMD_ERR_WRONG_ARGUMENTS), 0;
  // Both read forward over several rows. Mode 10 with 25 ends as direction 1, row 0 and 25 rows;
  // mode 9 ends with 0 rows, which fetch_rows takes as no limit.
  if (mode == 9 || mode == 10) {
    *direction = 1;
    *rows = mode == 9 ? 0 : *row;
    if (mode == 10 && *rows < 1) return report_error(DB_CMD_ERR_WRONG_KIND), 0;
    *row = 0;
  }
  return 1;
}

// Every row asks for the busy cursor again: it shows once a fetch has
// gone on past the cursor's delay.
int16_t fetch_rows(DbStmtHandle *h, RowSink *sink, const DbFetchRows &rows, int32_t *fetched) {
  int16_t status = 0;
  *fetched = 0;
  while (rows.count == 0 || *fetched < rows.count) {
    status = db_stmt_fetch(h, rows.direction, rows.row);
    foundation_hooks.show_busy();
    // A failed fetch or the end of the data is not counted. Asking for 5 rows with 2 left gives
    // fetched 2 and status 100, while a row that came with a warning counts and is stored.
    if (status < 0 || status == 100) break;
    ++*fetched;
    // Columns go out left to right within each row, so the targets fill row by row.
    for (int32_t i = 0; i < h->column_count; i++) sink_put(sink, &h->columns[i]);
  }
  return status;
}

// Variables and arrays take the fetched values; range targets among them
// are written when the fill ends, as values.
int16_t fetch_into_targets(DbStmtHandle *h, FillTarget *targets, const DbFetchRows &rows,
                           int32_t *fetched) {
  RowSink sink{};
  sink.open = true;
  sink.fill.result = 1;
  sink.fill.several = targets->next != nullptr;
  sink.fill.as_values = true;
  // A table fetch of 4 columns fills two dimensions with counts 0 and 4; a single row fills one
  // dimension with count 4.
  sink.fill.dims = rows.table ? 2 : 1;
  sink.fill.count[0] = rows.table ? 0 : static_cast<int>(h->column_count);  // rows grow
  sink.fill.count[1] = rows.table ? static_cast<int>(h->column_count) : 0;
  fill_init_cursor(&sink.fill, targets);
  const int16_t status = fetch_rows(h, &sink, rows, fetched);
  fill_finish_target(&sink.fill);
  fill_finish(&sink.fill);
  // Told once after the last row, so a thousand cut texts give a single notice.
  db_tell_notes(sink.notes);
  return status;
}

// The bytes of a text the column holds, or null when it holds none.
const char *text_bytes(const DbColumnDesc *c, size_t *length) {
  const char *s = static_cast<const char *>(c->buffer);
  if (s == nullptr) return nullptr;
  // Each kind keeps its length elsewhere: plain text ends at its zero, long text goes by
  // data_length, bytes by the buffer size, and a length-prefixed text by its first element, which
  // is then skipped. For other kinds *length is left untouched.
  switch (c->buffer_type) {
    case DB_VALUE_TEXT:
      *length = std::strlen(s);
      return s;
    case DB_VALUE_LONG_TEXT:
      *length = static_cast<size_t>(c->data_length);
      return s;
    case DB_VALUE_BYTES:
      *length = static_cast<size_t>(c->buffer_size < 0 ? 0 : c->buffer_size);
      return s;
    case DB_VALUE_PSTRING:
      *length = static_cast<const LenString *>(c->buffer)[0];
      return s + 1;
    default:
      return nullptr;
  }
}

void note(unsigned *notes, unsigned what) {
  // Notes only accumulate as bits; a caller that does not want them passes null.
  if (notes != nullptr) *notes |= what;
}

// The text of a value the sheet cannot hold as a number: the cursor's text
// of a date, or that of a number that is not finite, as PostgreSQL
// spells it.
const char *value_as_text(const DbColumnDesc *c, size_t *length, unsigned *notes) {
  double number = 0;
  if (c->as_text != nullptr) {
    db_column_number(c, &number);
    // The number behind the text tells the two cases apart: NaN marks a text that is no date,
    // anything else a date that had to stay text.
    note(notes, std::isnan(number) ? DB_NOTE_NOT_A_DATE : DB_NOTE_DATE_AS_TEXT);
    *length = std::strlen(c->as_text);
    return c->as_text;
  }
  if (c->buffer_type != DB_VALUE_DOUBLE && c->buffer_type != DB_VALUE_FLOAT) return nullptr;
  // A finite number gives null here, which sends the caller on to the numeric path.
  if (!db_column_number(c, &number) || std::isfinite(number)) return nullptr;
  note(notes, DB_NOTE_NOT_FINITE);
  // NaN has to be tested first: it is not greater than 0, so it would otherwise come out as
  // "-Infinity".
  const char *text = std::isnan(number) ? "NaN" : number > 0 ? "Infinity" : "-Infinity";
  *length = std::strlen(text);
  return text;
}

}  // namespace

void db_tell_notes(unsigned notes) {
  static const struct {
    unsigned note;
    int message;
  } kNotices[] = {
      {DB_NOTE_CUT, MSG_FIELDS_CUT},
      {DB_NOTE_DATE_AS_TEXT, MSG_DB_DATES_AS_TEXT},
      {DB_NOTE_NOT_A_DATE, MSG_DB_NOT_A_DATE},
      {DB_NOTE_NOT_FINITE, MSG_DB_NOT_FINITE},
  };
  // Each kind of note gives at most one notice, in table order; with no bits set nothing is shown.
  for (const auto &n : kNotices)
    if (notes & n.note) user_hooks.notice(msg_cstr(n.message));
}

// The buffer at out needs PSTR_MAX_LEN + 2 elements. False means that the column is NULL or is
// better read as a number, and out is then unchanged.
bool db_column_text(const DbColumnDesc *c, LenString *out, unsigned *notes) {
  size_t length = 0;
  if (c->data_length < 0) return false;
  const char *s = text_bytes(c, &length);
  // The substitute text is sought only when the column holds no text of its own.
  if (s == nullptr) s = value_as_text(c, &length, notes);
  if (s == nullptr) return false;
  if (length > PSTR_MAX_LEN) {
    // Cut before the length is stored, since the length element in front cannot go beyond this
    // limit. A text of 300 keeps its first 255 and sets the note.
    length = PSTR_MAX_LEN;
    note(notes, DB_NOTE_CUT);
  }
  out[0] = static_cast<LenString>(length);
  std::memcpy(out + 1, s, length);
  out[length + 1] = 0;
  return true;
}

// For the numeric and date kinds the buffer must be set, as it is read without a test. It is
// untyped, so memcpy is used to avoid any demand on its alignment.
bool db_column_number(const DbColumnDesc *c, double *number) {
  switch (c->buffer_type) {
    case DB_VALUE_SHORT: {
      int16_t n = 0;
      std::memcpy(&n, c->buffer, sizeof n);
      return *number = n, true;
    }
    case DB_VALUE_LONG: {
      int32_t n = 0;
      std::memcpy(&n, c->buffer, sizeof n);
      return *number = n, true;
    }
    case DB_VALUE_FLOAT: {
      float n = 0;
      std::memcpy(&n, c->buffer, sizeof n);
      return *number = n, true;
    }
    // Dates, times and intervals are already held as a double, so they share the copy of a plain
    // one.
    case DB_VALUE_DOUBLE:
    case DB_VALUE_DATE:
    case DB_VALUE_TIMESTAMP:
    case DB_VALUE_DAY_INTERVAL:
    case DB_VALUE_MONTH_INTERVAL:
    case DB_VALUE_TIME:
      std::memcpy(number, c->buffer, sizeof *number);
      return true;
    // A large object has no number of its own; its data length stands in for it.
    case DB_VALUE_LONG_BINARY:
    case DB_VALUE_BINARY_FILE:
    case DB_VALUE_TEXT_FILE:
      return *number = static_cast<double>(c->data_length), true;
    default:
      // *number is not touched here, so callers set it to 0 beforehand.
      return false;
  }
}

int db_column_to_value(const DbColumnDesc *c, ValueRecord *v, unsigned *notes) {
  *v = ValueRecord{};
  if (c->data_length < 0) return set_null(v), 1;
  LenString text[PSTR_MAX_LEN + 2] = {0};
  // Text is tried before the number, so that a date kept as text or an infinite value does not
  // reach the sheet as a number. A kind that gives neither ends as 0.
  if (db_column_text(c, text, notes)) return val_set_text_copy(v, text);
  db_column_number(c, &v->number);
  return 1;
}

int16_t db_cmd_describe(const uint8_t **p, DbStmtHandle **used) {
  DbStmtHandle *h = nullptr;
  int16_t status = db_handle_from_arg(p, &h, 0);
  *used = h;
  int32_t count = 0;
  DbColumnDesc *columns = nullptr;
  if (status >= 0) status = db_stmt_columns(h, &count, &columns);
  ValueRecord *slot = nullptr;
  int kind = 0;
  // The variable is decoded even when the statement failed, and an error in it takes precedence
  // over the statement's status.
  const int error = script_decode_var_ref(p, &slot, &kind);
  if (error != 0 || slot == nullptr) return report_error(error != 0 ? error : 60), DB_CMD_FAILED;
  if (status < 0) return status;
  int16_t backend = 0;
  int32_t info_kind = 0;
  db_get_db_info(1, &backend, sizeof backend, &info_kind);
  const int items = backend == DB_BACKEND_NATIVE ? kNativeItems : kOdbcItems;
  // The old value is released only after the statement has proved good, so a failed describe
  // leaves the variable as it was.
  val_clear(slot);
  const uint16_t extents[2] = {static_cast<uint16_t>(count), static_cast<uint16_t>(items)};
  // The array owns the elements made here.
  if (!val_make_array(slot, 2, extents)) return report_error(ERR_OUT_OF_MEMORY), DB_CMD_FAILED;
  for (int32_t i = 0; i < count; i++) {
    if (!describe_column(slot, static_cast<uint16_t>(i), &columns[i], items)) {
      return report_error(ERR_OUT_OF_MEMORY), DB_CMD_FAILED;
    }
  }
  return status;
}

int16_t db_cmd_fetch(const uint8_t **p, DbStmtHandle **used) {
  int16_t direction = 0;
  int32_t row = 0, rows = 0;
  // Looks at the mode byte before fetch_mode consumes it. Mode 10 with a count of 1 is still a
  // table, so its target gets two dimensions.
  const bool table = **p == 9 || **p == 10;
  if (!fetch_mode(p, &direction, &row, &rows)) return DB_CMD_FAILED;
  DbStmtHandle *h = nullptr;
  int16_t status = db_handle_from_arg(p, &h, 1);
  *used = h;
  if (status < 0) return status;
  int32_t count = 0;
  DbColumnDesc *columns = nullptr;
  // Only the status matters here, stopping a statement without usable columns before the targets
  // are parsed; the rows are read through the handle's own columns.
  status = db_stmt_columns(h, &count, &columns);
  if (status < 0) return status;
  const bool by_text = arg_raw_byte(p) != 0;
  FillTarget *targets = nullptr;
  // A nonzero byte means that the ranges are given as texts. A parse that fails halfway may leave
  // part of the list, which is freed.
  if (!(by_text ? fill_parse_range_texts(p, &targets) : fill_parse_targets(p, false, &targets))) {
    fill_free_targets(&targets);
    return DB_CMD_FAILED;
  }
  const DbFetchRows shape{direction, row, rows, table};
  int32_t fetched = 0;
  db_hooks.busy_begin();
  // Targets that are all cells take a path of their own, after which the list is freed here. The
  // other path closes it through the fill's finishing calls.
  if (db_fetch_cells_only(targets)) {
    status = db_fetch_into_cells(h, targets, shape, &fetched);
    fill_free_targets(&targets);
  } else {
    status = fetch_into_targets(h, targets, shape, &fetched);
  }
  db_hooks.busy_end();
  // When all remaining rows were asked for, running out is the expected end, so 100 is cleared if
  // at least one row came. An empty result keeps 100, and so does mode 10 when fewer rows come
  // than it asked for.
  if (rows == 0 && status == 100 && fetched > 0) status = db_set_error(h, 0);
  return status;
}
