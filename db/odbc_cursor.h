// The ODBC back end's cursor: one statement handle with its text,
// parameters, cursor options and result set.
#ifndef VORLA_DB_ODBC_CURSOR_H
#define VORLA_DB_ODBC_CURSOR_H

#include "db/db_classes.h"
#include "db/odbc_status.h"

class OdbcConnection;

// One statement parameter, as bound.
struct OdbcParameter {
  int16_t bound;
  int32_t value_type;  // DbValueType
  int16_t number;      // index + 1
  int16_t c_type;
  int16_t sql_type;
  SQLULEN column_size;
  int16_t decimal_digits;
  SQLPOINTER value;  // for data at execution: the index, handed back by SQLParamData
  SQLLEN buffer_length;
  SQLLEN indicator;    // its address goes to the driver
  int16_t owns_value;  // `value` is a structure or number of ours
  int16_t owns_long_buffer;
  void *long_source;  // data sent at execution, or the file's read buffer
  SQLLEN long_length;
  char *file_name;  // owned
};

// One result column, as described and bound.
struct OdbcColumn {
  int16_t state;  // 0 nothing, 1 described, 2 bound, 3 read piecewise
  int16_t number;
  char name[128];
  int16_t sql_type;
  int32_t length;
  int32_t precision;
  int16_t scale;
  int16_t nullable;
  int16_t reported_type;
  int16_t radix;
  int16_t money;
  int16_t value_type;  // DbValueType bound
  void *buffer;        // fetch buffer, owned
  int32_t buffer_size;
  SQLLEN indicator;  // written by the driver
  int16_t free_previous;
  void **target;  // the caller's buffer pointer, size and length
  int32_t *target_size;
  int32_t *target_length;
  char *file_name;           // owned
  void *last_block;          // the long-data block handed out last
  int16_t date_text;         // a date, time or timestamp fetched as its text
  int16_t c_type;            // the C type it is bound as
  char *block_values;        // a block's values of the column, owned
  SQLLEN *block_indicators;  // and their lengths, owned
  bool has_value_text;       // the last value fetched is in value_text
  char value_text[48];
};

// Rows of a forward-only result the driver gave a block at a time, and
// those of them delivered; the block's diagnostics when it was not a
// plain success.
struct OdbcBlock {
  int16_t state;  // ODBC_BLOCK_UNTRIED, _ON or _REFUSED for this result
  int32_t capacity;
  SQLULEN rows;
  SQLULEN next;
  SQLRETURN result;
  SQLUSMALLINT *row_status;  // owned
  DbStatus status;
};

enum { ODBC_BLOCK_UNTRIED = 0, ODBC_BLOCK_ON = 1, ODBC_BLOCK_REFUSED = 2 };

enum { ODBC_COLUMN_DESCRIBED = 1, ODBC_COLUMN_BOUND = 2, ODBC_COLUMN_PIECEWISE = 3 };

class OdbcCursor : public DbCursor {
 public:
  OdbcCursor(OdbcConnection *connection, DbMonitor *monitor);
  ~OdbcCursor() override;

  int16_t BindColumn(int32_t index, int16_t type, void **buffer, int32_t *size, int32_t *length,
                     int16_t free_previous) override;
  int16_t Close() override;
  int16_t ColumnCount(int16_t *count) override;
  int16_t ColumnType(int32_t index, int16_t *type) override;
  int16_t ColumnLastField(int32_t index, int16_t *field) override;
  int16_t ColumnFirstField(int32_t index, int16_t *field) override;
  int16_t ColumnLeadingPrecision(int32_t index, int16_t *digits) override;
  int16_t ColumnIsMoney(int32_t index, int16_t *flag) override;
  int16_t ColumnNullable(int32_t index, int16_t *flag) override;
  int16_t ColumnLength(int32_t index, int32_t *length) override;
  int16_t ColumnName(int32_t index, char *buf, size_t size) override;
  int16_t ColumnPrecision(int32_t index, int32_t *precision) override;
  int16_t ColumnRadix(int32_t index, int16_t *radix) override;
  int16_t ColumnScale(int32_t index, int16_t *scale) override;
  int16_t Execute() override;
  int16_t Fetch(int16_t direction, int32_t row) override;
  const char *ValueText(int32_t index) const override;
  int16_t Estimate(double *rows, double *cost) override;
  int16_t Initialize() override;
  int16_t RowCount(int32_t *count) override;
  int16_t Open() override;
  int16_t Prepare(const char *statement_name, const char *sql) override;
  int16_t Declare(const char *cursor_name, int16_t scroll, int16_t hold) override;
  int16_t SetLimits(int32_t max_rows, int32_t timeout_seconds) override;
  int16_t BindParameter(int32_t index, int16_t type, void *data, int32_t size, int32_t data_length,
                        int16_t scale, int16_t first_field, int16_t last_field) override;

  // Closes the result set at the end of a transaction unless the cursor
  // holds it; op 1 commit, 2 rollback.
  int16_t AfterTransaction(int16_t op);
  // Catalog results: the result replaces the statement.
  int16_t CatalogColumnPrivileges(const char *qualifier, const char *owner, const char *table);
  int16_t CatalogColumns(const char *qualifier, const char *owner, const char *table);
  int16_t CatalogTypeInfo(int16_t sql_type);
  int16_t CatalogStatistics(const char *qualifier, const char *owner, const char *table);
  int16_t CatalogPrimaryKeys(const char *qualifier, const char *owner, const char *table);
  int16_t CatalogSpecialColumns(int16_t column_type, const char *qualifier, const char *owner,
                                const char *table, int16_t scope, int16_t nullable);
  int16_t CatalogTables(const char *qualifier, const char *owner, const char *table);
  int16_t CatalogTablePrivileges(const char *qualifier, const char *owner, const char *table);

  void SetOdbcStatus(int kind);
  SQLHSTMT Handle() const { return hstmt_; }
  int16_t IsOpen() const { return open_; }
  int16_t IsScrollable() const { return scrollable_; }

 private:
  OdbcConnection *Odbc() const;
  SQLHDBC ConnectionHandle() const;
  int16_t EnsureLongFile();
  // Parameters
  void FreeParameters();
  // The data of the parameters given at execution; the last
  // SQLParamData answer. A failed put or file cancels the statement: -1
  // with `*reported` set.
  SQLRETURN SendParameterData(bool *reported);
  bool SendFile(OdbcParameter *parameter);
  int16_t FillParameter(OdbcParameter *p, int16_t type, void *data, int32_t size, int32_t length,
                        int16_t scale);
  int16_t FillFileParameter(OdbcParameter *p, const char *name);
  // A text parameter in the connection's character set: *text replaced by
  // a copy the parameter owns when the set differs. False when memory fails.
  bool InConnectionSet(OdbcParameter *p, void **text, int16_t *owned);
  // A number parameter holding a whole number too long for a driver's
  // 15 digits goes as a 64-bit integer; false after a failed allocation.
  bool AsWholeNumber(OdbcParameter *p);
  // Preparing and scrolling
  void ScanStaticKeyword();
  bool ServerIsSybase();
  int16_t DeclareScroll();
  int16_t ApplyScrollOptions(SQLULEN type);
  int16_t RebuildStatement(SQLULEN type);
  int16_t DeclareHold(int16_t hold);
  // Result columns
  void FreeColumns();
  int16_t Describe();
  int16_t DescribeColumn(OdbcColumn *column, int index);
  int16_t ColumnCheck(int32_t index);
  int16_t SetupColumnBuffer(OdbcColumn *column, int16_t type, SQLSMALLINT *c_type);
  int16_t CatalogDone(SQLRETURN result);
  // Dates read as the server's text, where the connection asks for it:
  // the prepared statement `sent` (in the connection's set) replaced by
  // one casting its date, time and timestamp columns to text, or kept
  // when the driver refuses that.
  bool HasDateColumn() const;
  char *DateTextStatement(const char *sent) const;
  SQLRETURN PrepareDatesAsText(char *sent);
  // A statement without columns the driver compiles only when it runs:
  // compiled now, its error given at the prepare.
  SQLRETURN CompileNow(const char *sent);
  // Fetching
  SQLRETURN FetchOnce(SQLUSMALLINT type, SQLLEN row);
  SQLRETURN FetchAsync(SQLUSMALLINT type, SQLLEN row, int *cancelled);
  SQLRETURN WatchedExecute(int *cancelled);
  int16_t Deliver(OdbcColumn *column);
  int16_t ConvertFetched(OdbcColumn *column, void *buffer, SQLLEN indicator);
  void ConvertDate(OdbcColumn *column, const void *buffer, void *out);
  // Block fetching: whether this result may take it, its start (false
  // when the driver refused), its end (the columns bound singly again),
  // the driver's answer to a block fetch, and one row out of the block.
  bool BlockAllowed();
  bool StartBlock();
  void EndBlock();
  int16_t BlockFetched(SQLRETURN result);
  // Whether a column bound anew as `type` keeps the block running (the
  // same type: only its target changes); false, with the status, when rows
  // the block holds were fetched for another type. The block ends when it
  // does not keep running.
  bool RebindsInBlock(const OdbcColumn *column, int16_t type);
  int16_t DeliverBlockRow(SQLULEN row);
  // The first piece of a long column: false when it ends the delivery
  // (a NULL, with *result 0, or a failure).
  bool FirstPiece(OdbcColumn *column, bool text, SQLLEN *remaining, SQLRETURN *result);
  SQLRETURN NextPiece(OdbcColumn *column, bool text, SQLLEN *remaining);
  SQLRETURN RestInto(OdbcColumn *column, bool text, char *to, size_t room, size_t *got);
  SQLRETURN ChunksToFile(OdbcColumn *column, bool text, char *chunk, SQLLEN *total, bool *written);
  int16_t LongToMemory(OdbcColumn *column);
  int16_t LongToFile(OdbcColumn *column);

  OdbcStatusText text_ = {};
  SQLHSTMT hstmt_ = nullptr;
  DbFile *long_file_ = nullptr;  // owned
  OdbcColumn *columns_ = nullptr;
  int16_t column_count_ = 0;
  OdbcParameter *parameters_ = nullptr;
  int16_t parameter_count_ = 0;
  int16_t catalog_ = 0;
  int16_t has_long_column_ = 0;
  int32_t max_rows_ = 0;
  int32_t query_timeout_ = 0;
  int16_t static_cursor_ = 0;
  int16_t executed_at_prepare_ = 0;
  OdbcBlock block_ = {};
};

#endif
