// The row builders of the statistics and primary-key results: index rows
// with their key columns looked up by number, and the keys of a primary
// key constraint or, without one, of a unique first index.
#include <cstdlib>
#include <cstring>

#include "db/native_catalog_impl.h"
#include "db/native_esql_calls.h"
#include "db/native_text_set.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/sqlca.h"

namespace {

// The S_ numbers are zero-based columns of the statistics result and must keep the order of its
// templates. Some also index the fetched row, where the names and the cardinality sit at the same
// places. FETCHED_FIRST_KEY belongs to the fetched row alone: the key column numbers start there.
enum {
  S_OWNER = 1,
  S_TABLE = 2,
  S_NON_UNIQUE = 3,
  S_INDEX_QUALIFIER = 4,
  S_INDEX_NAME = 5,
  S_TYPE = 6,
  S_SEQ = 7,
  S_COLUMN = 8,
  S_COLLATION = 9,
  S_CARDINALITY = 10,
  FETCHED_FIRST_KEY = 12,
};
constexpr int kTextSize = CATALOG_NAME_MAX + 1;

// The prepared and declared index-column lookup of one index row.
struct Lookup {
  const NativeEsqlCalls *esql;
  const NativeTextSet *texts;
  // Both name buffers need the same size, as catalog_statement_names is given only one.
  char statement[64];
  char cursor[64];
  SqlDescriptorArea *area;
  // These record which steps succeeded, and so what lookup_end has to release.
  int prepared, declared;
};

// Prepares, describes and declares the lookup once, after which lookup_column only opens it with
// another number. It releases nothing on failure: each flag is set right after its step, and the
// caller runs lookup_end in either case.
bool lookup_start(DbConnection *c, int32_t id, const char *owner, const char *table,
                  Lookup *lookup) {
  char text[CATALOG_TEXT_MAX + 1];
  if (catalog_name_text(c, MSG_INDEX_COLUMN, owner, table, text) == 0 ||
      catalog_statement_names(c, id, lookup->statement, lookup->cursor, sizeof lookup->statement) ==
          0)
    return false;
  const NativeEsqlCalls *esql = lookup->esql;
  if (native_prepare_text(esql, lookup->texts, lookup->statement, text) != 0) return false;
  lookup->prepared = 1;
  int16_t count = 0;
  int type = 0;
  // A statement that describes no columns is turned down too, because lookup_column reads column 0
  // of the area.
  if (esql->describe(lookup->statement, &lookup->area, &count, &type) < 0 || count < 1 ||
      catalog_area_indicators(lookup->area) == 0 || esql->set_host_types(lookup->area) != 0)
    return false;
  if (esql->declare[0](lookup->cursor, lookup->statement) != 0) return false;
  lookup->declared = 1;
  return true;
}

// The name of column number `key` into name.
bool lookup_column(Lookup *lookup, int32_t key, char *name, size_t size) {
  int16_t indicator = 0;
  SqlVariable parameter = {};
  parameter.type = HOST_LONG;
  parameter.length = sizeof key;
  // The input area points at this call's own copy of key, so it serves for this one open and is
  // not kept.
  parameter.data = reinterpret_cast<char *>(&key);
  parameter.indicator = &indicator;
  SqlDescriptorArea input = {};
  input.count = 1;
  input.vars = &parameter;
  const NativeEsqlCalls *esql = lookup->esql;
  if (esql->open_using(lookup->cursor, &input) != 0) return false;
  // One row is enough. When no row comes back the code is not 0, name is left as it was, and the
  // index row being built fails.
  const int code = catalog_fetch_next(esql, lookup->texts, lookup->area, lookup->cursor);
  if (code == 0) fetched_text(lookup->area, 0, name, size);
  // Closed whether or not the fetch worked, so that the next key can open the same cursor again.
  // The result rests on the code saved above, not on the close.
  esql->close(lookup->cursor);
  return code == 0;
}

void lookup_end(Lookup *lookup) {
  // The releasing calls may overwrite sqlca, so it is put back afterwards and the caller still
  // sees the code of the step that failed. The cursor goes before the statement it was declared
  // on.
  const Sqlca kept = sqlca;
  if (lookup->declared) lookup->esql->free_cursor(lookup->cursor);
  catalog_area_free(lookup->esql, &lookup->area);
  if (lookup->prepared) lookup->esql->free_statement(lookup->statement);
  sqlca = kept;
}

// A NULL cell matches nothing, which is how PrimaryKeyRows passes over the table's own row: that
// row has no index name.
bool same_text(const CatalogTable *table, int32_t row, int column, const char *text) {
  ColumnTemplate cell;
  if (catalog_table_get(table, row, column, &cell) == 0 || cell.indicator == -1 ||
      cell.data == nullptr)
    return false;
  return std::strcmp(static_cast<const char *>(cell.data), text) == 0;
}

// Reads two bytes, so it suits only the SMALLINT columns, such as S_NON_UNIQUE and S_SEQ. A NULL
// cell reads as 0.
int32_t cell_number(const CatalogTable *table, int32_t row, int column) {
  ColumnTemplate cell;
  if (catalog_table_get(table, row, column, &cell) == 0 || cell.data == nullptr) return 0;
  int16_t value;
  std::memcpy(&value, cell.data, sizeof value);
  return value;
}

const char *cell_text(const CatalogTable *table, int32_t row, int column) {
  ColumnTemplate cell;
  if (catalog_table_get(table, row, column, &cell) == 0 || cell.indicator == -1) return nullptr;
  return static_cast<const char *>(cell.data);
}

// A key row from the statistics row.
bool put_key(CatalogTable *table, int32_t row, const ColumnTemplate *templates,
             const CatalogTable *statistics, int32_t from) {
  // Target columns 0 to 4 follow the order of the key templates. A NULL source text comes back as
  // a null pointer, which catalog_put_text stores as NULL again.
  return catalog_put_text(table, row, 0, templates, nullptr) != 0 &&
         catalog_put_text(table, row, 1, templates, cell_text(statistics, from, S_OWNER)) != 0 &&
         catalog_put_text(table, row, 2, templates, cell_text(statistics, from, S_TABLE)) != 0 &&
         catalog_put_text(table, row, 3, templates, cell_text(statistics, from, S_COLUMN)) != 0 &&
         catalog_put_number(table, row, 4, templates, cell_number(statistics, from, S_SEQ)) != 0;
}

// The index row's own cells: the index's owner and name, the rest NULL.
bool copy_index_texts(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                      const ColumnTemplate *templates) {
  char owner[kTextSize], index[kTextSize];
  fetched_text(fetched, S_INDEX_QUALIFIER, owner, sizeof owner);
  fetched_text(fetched, S_INDEX_NAME, index, sizeof index);
  return catalog_put_text(table, row, 0, templates, nullptr) != 0 &&
         catalog_put_text(table, row, S_INDEX_QUALIFIER, templates, owner) != 0 &&
         catalog_put_text(table, row, S_INDEX_NAME, templates, index) != 0 &&
         catalog_put_number(table, row, S_CARDINALITY, templates, CATALOG_NULL_NUMBER) != 0 &&
         catalog_put_text(table, row, 11, templates, nullptr) != 0;
}

}  // namespace

// Turns one fetched index into one row for each key column, and puts the table's own row before
// the first index. If the first index has two key columns, rows 0 to 2 are written: the table,
// then the index with S_SEQ 1 and 2.
int16_t DbCatalogResult::StatisticsRows(const SqlDescriptorArea *fetched, CatalogTable *table,
                                        int32_t row, const ColumnTemplate *templates) {
  char owner[kTextSize], name[kTextSize], text[kTextSize];
  fetched_text(fetched, 1, owner, sizeof owner);
  fetched_text(fetched, 2, name, sizeof name);
  // StatisticsStep sets the flag before each query, so the table's own row is written once per
  // table, with the first index fetched.
  if (first_statistics_row_ != 0) {
    first_statistics_row_ = 0;
    // All 12 cells are made NULL first; the puts that follow replace those that have a value.
    for (int j = 0; j < 12; ++j)
      if (catalog_put_text(table, row, j, templates, nullptr) == 0) return 0;
    if (catalog_put_text(table, row, S_OWNER, templates, owner) == 0 ||
        catalog_put_text(table, row, S_TABLE, templates, name) == 0 ||
        catalog_put_number(table, row, S_TYPE, templates, 0) == 0 ||
        catalog_put_number(table, row, S_CARDINALITY, templates,
                           fetched_number(fetched, S_CARDINALITY)) == 0)
      return 0;
    ++row;
  }
  Lookup lookup = {ops_->esql, catalog_texts(connection_, ops_), {}, {}, nullptr, 0, 0};
  bool ok = true;
  // The key numbers fill the rest of the fetched row: with 28 columns, 28 - 12 leaves room for 16
  // keys. The loop also stops at MaxIndexColumns() and at the first 0, which marks an unused
  // place.
  const int keys = fetched->count - FETCHED_FIRST_KEY;
  for (int j = 0; ok && j < MaxIndexColumns() && j < keys; ++j) {
    const int32_t key = fetched_number(fetched, FETCHED_FIRST_KEY + j);
    if (key == 0) break;
    // The lookup is prepared at the first key and reused for the others. Id() + 1 sets its names
    // apart from statements named with plain Id().
    if (lookup.prepared == 0) ok = lookup_start(connection_, Id() + 1, owner, name, &lookup);
    ok = ok && lookup_column(&lookup, std::abs(key), text, sizeof text);
    char letter[4];
    fetched_text(fetched, 3, letter, sizeof letter);
    // Only the first letter counts: 'U' means unique, so NON_UNIQUE becomes 0, and any other
    // letter gives 1.
    const int32_t non_unique = letter[0] == 'U' ? 0 : 1;
    fetched_text(fetched, 6, letter, sizeof letter);
    const int32_t type = letter[0] == 'C' ? 1 : 3;
    // The sign of key carries the sort direction and its absolute value the column number: -3
    // looks up column 3 and stores "D", while 3 stores "A". Sequence numbers start at 1, hence j +
    // 1.
    ok = ok && copy_index_texts(fetched, table, row, templates) &&
         catalog_put_text(table, row, S_OWNER, templates, owner) != 0 &&
         catalog_put_text(table, row, S_TABLE, templates, name) != 0 &&
         catalog_put_number(table, row, S_NON_UNIQUE, templates, non_unique) != 0 &&
         catalog_put_number(table, row, S_TYPE, templates, type) != 0 &&
         catalog_put_number(table, row, S_SEQ, templates, j + 1) != 0 &&
         catalog_put_text(table, row, S_COLUMN, templates, text) != 0 &&
         catalog_put_text(table, row, S_COLLATION, templates, key < 0 ? "D" : "A") != 0;
    ++row;
  }
  // Reached after success and failure alike; the flags and a null area let it skip what was not
  // made.
  lookup_end(&lookup);
  return ok ? 1 : 0;
}

// The fetched row names only the owner, table and index of the constraint. The key columns come
// from the statistics rows that PrimaryKeyStep loaded beforehand, in their order there; without
// those rows there is nothing to add, which counts as success.
int16_t DbCatalogResult::PrimaryKeyRows(const SqlDescriptorArea *fetched, CatalogTable *table,
                                        int32_t row, const ColumnTemplate *templates) {
  if (statistics_ == nullptr) return 1;
  char owner[kTextSize], name[kTextSize], index[kTextSize];
  fetched_text(fetched, 0, owner, sizeof owner);
  fetched_text(fetched, 1, name, sizeof name);
  fetched_text(fetched, 2, index, sizeof index);
  for (int32_t r = 0; r < statistics_->rows; ++r) {
    if (!same_text(statistics_, r, S_OWNER, owner) || !same_text(statistics_, r, S_TABLE, name) ||
        !same_text(statistics_, r, S_INDEX_NAME, index))
      continue;
    if (!put_key(table, row++, templates, statistics_, r)) return 0;
  }
  return 1;
}

int16_t catalog_unique_first_index(const CatalogTable *statistics, CatalogTable *table,
                                   const ColumnTemplate *templates) {
  // Row 0 is the table's own row; the first index starts at row 1.
  if (statistics->rows < 2 || cell_number(statistics, 1, S_NON_UNIQUE) != 0) return 1;
  const char *first = cell_text(statistics, 1, S_INDEX_NAME);
  for (int32_t r = 1; r < statistics->rows; ++r) {
    // Rows of one index stand together, so the first other name ends the key. With rows 1 and 2
    // for index IX_A and row 3 for IX_B, two key rows are added.
    if (first == nullptr || !same_text(statistics, r, S_INDEX_NAME, first)) break;
    // Writing at table->rows adds the key row at the end.
    if (!put_key(table, table->rows, templates, statistics, r)) return 0;
  }
  return 1;
}
