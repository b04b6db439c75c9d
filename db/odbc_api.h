// The ODBC 2 call interface as this back end uses it, written from the
// ODBC standard: handle and scalar types, the constants the back end
// passes, and the types of the 42 driver-manager functions it calls.
// Lengths, indicators, sizes and option values are SQLLEN and SQLULEN.
#ifndef VORLA_DB_ODBC_API_H
#define VORLA_DB_ODBC_API_H

#include <cstdint>

using SQLHENV = void *;
using SQLHDBC = void *;
using SQLHSTMT = void *;
using SQLHWND = void *;
using SQLPOINTER = void *;
using SQLCHAR = unsigned char;
using SQLSMALLINT = int16_t;
using SQLUSMALLINT = uint16_t;
using SQLINTEGER = int32_t;
using SQLRETURN = int16_t;
using SQLLEN = long;
using SQLULEN = unsigned long;

// Results.
constexpr SQLRETURN SQL_SUCCESS = 0;
// Also a success, with diagnostics to read. Where a request must have been taken unchanged, the
// result is compared with SQL_SUCCESS alone, as StartBlock does for the rowset size.
constexpr SQLRETURN SQL_SUCCESS_WITH_INFO = 1;
// This and the next two are positive but no successes, so results are tested with odbc_succeeded
// and not by their sign.
constexpr SQLRETURN SQL_STILL_EXECUTING = 2;
constexpr SQLRETURN SQL_NEED_DATA = 99;
// The normal end of a result. BlockFetched also answers with it when a fetch succeeds but brings
// no rows.
constexpr SQLRETURN SQL_NO_DATA_FOUND = 100;
constexpr SQLRETURN SQL_ERROR = -1;
// No diagnostics can be read after this one, as there is no valid handle to ask.
constexpr SQLRETURN SQL_INVALID_HANDLE = -2;

// Given in place of a length for a text that ends in a NUL; catalog_length passes it for a text
// that is present and 0 for a null one.
constexpr SQLSMALLINT SQL_NTS = -3;
// Indicators share one variable with byte counts, so the negative marks must be told apart before
// a value is used as a length.
constexpr SQLLEN SQL_NULL_DATA = -1;
// The value was cut and its full length is unknown. was_cut has to test this apart from the size,
// since -4 is never at or above a buffer size.
constexpr SQLLEN SQL_NO_TOTAL = -4;
// Makes execution answer SQL_NEED_DATA; the value then follows through SQLParamData and
// SQLPutData.
constexpr SQLLEN SQL_DATA_AT_EXEC = -2;

// Data sources, connecting, transactions.
constexpr SQLUSMALLINT SQL_FETCH_NEXT = 1;
// Starts the list of data sources from the beginning; SQL_FETCH_NEXT goes on from there.
constexpr SQLUSMALLINT SQL_FETCH_FIRST = 2;
constexpr SQLUSMALLINT SQL_DRIVER_NOPROMPT = 0;
constexpr SQLUSMALLINT SQL_DRIVER_COMPLETE = 1;
constexpr SQLUSMALLINT SQL_COMMIT = 0;
constexpr SQLUSMALLINT SQL_ROLLBACK = 1;
// Frees the statement handle itself, which must not be used afterwards. SQL_CLOSE, SQL_UNBIND and
// SQL_RESET_PARAMS keep the handle.
constexpr SQLUSMALLINT SQL_DROP = 1;

// Connection and statement options.
constexpr SQLUSMALLINT SQL_ASYNC_ENABLE = 4;
constexpr SQLUSMALLINT SQL_AUTOCOMMIT = 102;
// A text option: its address travels as the SQLULEN value of SQLSetConnectOption, so that type
// must be able to hold a pointer.
constexpr SQLUSMALLINT SQL_OPT_TRACEFILE = 105;
constexpr SQLUSMALLINT SQL_TRANSLATE_DLL = 106;
constexpr SQLUSMALLINT SQL_TXN_ISOLATION = 108;
constexpr SQLUSMALLINT SQL_CURRENT_QUALIFIER = 109;
// Has to be set before the connection is made.
constexpr SQLUSMALLINT SQL_ODBC_CURSORS = 110;
constexpr SQLULEN SQL_CUR_USE_IF_NEEDED = 0;
// The longest text a driver writes for a text option, terminator included.
constexpr int SQL_MAX_OPTION_STRING_LENGTH = 256;

// Information types.
constexpr SQLUSMALLINT SQL_ODBC_VER = 10;
constexpr SQLUSMALLINT SQL_DBMS_NAME = 17;
// A driver without quoted identifiers answers with a blank.
constexpr SQLUSMALLINT SQL_IDENTIFIER_QUOTE_CHAR = 29;
// The driver's own version, where SQL_ODBC_VER is the manager's. It comes as text: odbc3_driver
// accepts "03.51" for its second character and refuses "02.50".
constexpr SQLUSMALLINT SQL_DRIVER_ODBC_VER = 77;

using SqlAllocConnectFn = SQLRETURN (*)(SQLHENV, SQLHDBC *);
using SqlAllocEnvFn = SQLRETURN (*)(SQLHENV *);
using SqlAllocStmtFn = SQLRETURN (*)(SQLHDBC, SQLHSTMT *);
using SqlBindColFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                   SQLLEN *);
using SqlBindParameterFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                         SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                         SQLLEN *);
using SqlStmtFn = SQLRETURN (*)(SQLHSTMT);
using SqlColAttributesFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER,
                                         SQLSMALLINT, SQLSMALLINT *, SQLLEN *);
using SqlCatalog3Fn = SQLRETURN (*)(SQLHSTMT, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT,
                                    SQLCHAR *, SQLSMALLINT);
using SqlCatalog4Fn = SQLRETURN (*)(SQLHSTMT, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT,
                                    SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT);
using SqlConnectFn = SQLRETURN (*)(SQLHDBC, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT,
                                   SQLCHAR *, SQLSMALLINT);
using SqlDataSourcesFn = SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLCHAR *, SQLSMALLINT, SQLSMALLINT *,
                                       SQLCHAR *, SQLSMALLINT, SQLSMALLINT *);
using SqlDescribeColFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLCHAR *, SQLSMALLINT,
                                       SQLSMALLINT *, SQLSMALLINT *, SQLULEN *, SQLSMALLINT *,
                                       SQLSMALLINT *);
using SqlHdbcFn = SQLRETURN (*)(SQLHDBC);
using SqlDriverConnectFn = SQLRETURN (*)(SQLHDBC, SQLHWND, SQLCHAR *, SQLSMALLINT, SQLCHAR *,
                                         SQLSMALLINT, SQLSMALLINT *, SQLUSMALLINT);
using SqlErrorFn = SQLRETURN (*)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR *, SQLINTEGER *, SQLCHAR *,
                                 SQLSMALLINT, SQLSMALLINT *);
using SqlExtendedFetchFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLULEN *, SQLUSMALLINT *);
using SqlHenvFn = SQLRETURN (*)(SQLHENV);
using SqlFreeStmtFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT);
using SqlGetConnectOptionFn = SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER);
using SqlGetDataFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                   SQLLEN *);
using SqlGetInfoFn = SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT *);
using SqlGetTypeInfoFn = SQLRETURN (*)(SQLHSTMT, SQLSMALLINT);
using SqlNativeSqlFn = SQLRETURN (*)(SQLHDBC, SQLCHAR *, SQLINTEGER, SQLCHAR *, SQLINTEGER,
                                     SQLINTEGER *);
using SqlCountFn = SQLRETURN (*)(SQLHSTMT, SQLSMALLINT *);
using SqlParamDataFn = SQLRETURN (*)(SQLHSTMT, SQLPOINTER *);
using SqlPrepareFn = SQLRETURN (*)(SQLHSTMT, SQLCHAR *, SQLINTEGER);
using SqlPutDataFn = SQLRETURN (*)(SQLHSTMT, SQLPOINTER, SQLLEN);
using SqlRowCountFn = SQLRETURN (*)(SQLHSTMT, SQLLEN *);
using SqlSetConnectOptionFn = SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLULEN);
using SqlSetCursorNameFn = SQLRETURN (*)(SQLHSTMT, SQLCHAR *, SQLSMALLINT);
using SqlSetScrollOptionsFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLUSMALLINT);
using SqlSetStmtOptionFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLULEN);
using SqlSpecialColumnsFn = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLCHAR *, SQLSMALLINT, SQLCHAR *,
                                          SQLSMALLINT, SQLCHAR *, SQLSMALLINT, SQLUSMALLINT,
                                          SQLUSMALLINT);
using SqlStatisticsFn = SQLRETURN (*)(SQLHSTMT, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT,
                                      SQLCHAR *, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT);
using SqlTransactFn = SQLRETURN (*)(SQLHENV, SQLHDBC, SQLUSMALLINT);

// Statement options, free options, fetch types, parameters.
constexpr SQLUSMALLINT SQL_QUERY_TIMEOUT = 0;
constexpr SQLUSMALLINT SQL_MAX_ROWS = 1;
constexpr SQLUSMALLINT SQL_CURSOR_TYPE = 6;
constexpr SQLUSMALLINT SQL_CONCURRENCY = 7;
// Rows one SQLExtendedFetch brings. Bound arrays must hold that many values, so StartBlock
// allocates them first, and EndBlock goes back to 1 before it binds the single buffers again.
constexpr SQLUSMALLINT SQL_ROWSET_SIZE = 9;
constexpr SQLULEN SQL_CONCUR_READ_ONLY = 1;
constexpr SQLULEN SQL_CONCUR_VALUES = 4;
constexpr SQLULEN SQL_CURSOR_DYNAMIC = 2;
constexpr SQLULEN SQL_CURSOR_STATIC = 3;
// Closes the cursor but keeps the prepared statement and its bindings.
constexpr SQLUSMALLINT SQL_CLOSE = 0;
constexpr SQLUSMALLINT SQL_UNBIND = 2;
constexpr SQLUSMALLINT SQL_RESET_PARAMS = 3;
// Numbers repeat between these groups: 3 is also SQL_RESET_PARAMS and SQL_COLUMN_LENGTH. Only the
// argument a constant is passed in gives it its meaning, and the compiler cannot notice a mix-up.
constexpr SQLUSMALLINT SQL_FETCH_LAST = 3;
constexpr SQLUSMALLINT SQL_FETCH_PRIOR = 4;
constexpr SQLUSMALLINT SQL_FETCH_ABSOLUTE = 5;
constexpr SQLUSMALLINT SQL_FETCH_RELATIVE = 6;
constexpr SQLSMALLINT SQL_PARAM_INPUT = 1;
// Numeric attributes such as this and SQL_COLUMN_MONEY are answered through the SQLLEN pointer, so
// DescribeColumn passes no text buffer.
constexpr SQLUSMALLINT SQL_COLUMN_LENGTH = 3;
constexpr SQLUSMALLINT SQL_COLUMN_MONEY = 9;
// Drivers may also answer that they do not know. DescribeColumn compares with this value only, so
// unknown counts as nullable.
constexpr SQLSMALLINT SQL_NO_NULLS = 0;
constexpr SQLUSMALLINT SQL_INDEX_ALL = 1;
constexpr SQLUSMALLINT SQL_QUICK = 0;

// Information types of the cursor.
constexpr SQLUSMALLINT SQL_FETCH_DIRECTION = 8;
constexpr SQLUSMALLINT SQL_SERVER_NAME = 13;
constexpr SQLUSMALLINT SQL_CURSOR_COMMIT_BEHAVIOR = 23;
constexpr SQLUSMALLINT SQL_CURSOR_ROLLBACK_BEHAVIOR = 24;
constexpr SQLUSMALLINT SQL_SCROLL_OPTIONS = 44;
// Masks like these are read into 32-bit variables, while the SQL_CB_ answers below are 16 bits
// wide; the variable given to SQLGetInfo must have the matching width.
constexpr uint32_t SQL_FD_FETCH_NEXT = 0x01;
constexpr uint32_t SQL_FD_FETCH_PRIOR = 0x08;
constexpr uint32_t SQL_SO_DYNAMIC = 0x04;
constexpr uint32_t SQL_SO_STATIC = 0x10;
constexpr int16_t SQL_CB_DELETE = 0;
constexpr int16_t SQL_CB_PRESERVE = 2;

// A fetched row's status in a block.
constexpr SQLUSMALLINT SQL_ROW_SUCCESS = 0;
// The row failed although the block fetch may have succeeded; DeliverBlockRow then answers
// SQL_ERROR for this row alone.
constexpr SQLUSMALLINT SQL_ROW_ERROR = 5;
constexpr SQLUSMALLINT SQL_ROW_SUCCESS_WITH_INFO = 6;

// SQL data types and C types.
enum : SQLSMALLINT {
  // native_odbc_type answers with these same numbers, so native and ODBC columns report alike; its
  // 100 to 102 lie outside this list.
  SQL_LONGVARBINARY = -4,
  SQL_VARBINARY = -3,
  SQL_BINARY = -2,
  SQL_LONGVARCHAR = -1,
  SQL_CHAR = 1,
  SQL_NUMERIC = 2,
  SQL_DECIMAL = 3,
  SQL_INTEGER = 4,
  SQL_SMALLINT = 5,
  SQL_FLOAT = 6,
  SQL_REAL = 7,
  SQL_DOUBLE = 8,
  SQL_DATE = 9,
  SQL_TIME = 10,
  SQL_TIMESTAMP = 11,
  SQL_VARCHAR = 12,
  SQL_BIGINT = -5,
  SQL_TINYINT = -6,
};
enum : SQLSMALLINT {
  SQL_C_BINARY = -2,
  SQL_C_CHAR = 1,
  SQL_C_LONG = 4,
  SQL_C_SHORT = 5,
  SQL_C_FLOAT = 7,
  SQL_C_DOUBLE = 8,
  SQL_C_DATE = 9,
  SQL_C_TIME = 10,
  SQL_C_TIMESTAMP = 11,
  // The SQL type's -5 moved by the signed offset of -20.
  SQL_C_SBIGINT = -25,
};

// The driver writes straight into these structures, so field order and widths are fixed. This one
// and SqlTime take 6 bytes, the sizes buffer_plans gives them.
struct SqlDate {
  SQLSMALLINT year;
  SQLUSMALLINT month;
  SQLUSMALLINT day;
};
struct SqlTime {
  SQLUSMALLINT hour;
  SQLUSMALLINT minute;
  SQLUSMALLINT second;
};
// Six two-byte fields put fraction at offset 12 without padding, 16 bytes in all. Half a second is
// a fraction of 500000000.
struct SqlTimestamp {
  SQLSMALLINT year;
  SQLUSMALLINT month;
  SQLUSMALLINT day;
  SQLUSMALLINT hour;
  SQLUSMALLINT minute;
  SQLUSMALLINT second;
  uint32_t fraction;  // nanoseconds
};

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool odbc_succeeded(SQLRETURN result) { return result == 0 || result == 1; }

#endif
