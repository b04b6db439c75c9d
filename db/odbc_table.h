// The driver manager's entry points: one table of the process, through
// which every ODBC call of the back end is made. The driver manager
// (iODBC's "libiodbc.so.2") is loaded on first use, so the program runs
// without it.
#ifndef VORLA_DB_ODBC_TABLE_H
#define VORLA_DB_ODBC_TABLE_H

#include "db/odbc_api.h"

// In alphabetical order of the ODBC function names.
struct OdbcFunctionTable {
  SqlAllocConnectFn SQLAllocConnect;
  SqlAllocEnvFn SQLAllocEnv;
  SqlAllocStmtFn SQLAllocStmt;
  SqlBindColFn SQLBindCol;
  SqlBindParameterFn SQLBindParameter;
  SqlStmtFn SQLCancel;
  SqlColAttributesFn SQLColAttributes;
  SqlCatalog4Fn SQLColumnPrivileges;
  SqlCatalog4Fn SQLColumns;
  SqlConnectFn SQLConnect;
  SqlDataSourcesFn SQLDataSources;
  SqlDescribeColFn SQLDescribeCol;
  SqlHdbcFn SQLDisconnect;
  SqlDriverConnectFn SQLDriverConnect;
  SqlErrorFn SQLError;
  SqlStmtFn SQLExecute;
  SqlExtendedFetchFn SQLExtendedFetch;
  SqlStmtFn SQLFetch;
  SqlHdbcFn SQLFreeConnect;
  SqlHenvFn SQLFreeEnv;
  SqlFreeStmtFn SQLFreeStmt;
  SqlGetConnectOptionFn SQLGetConnectOption;
  SqlGetDataFn SQLGetData;
  SqlGetInfoFn SQLGetInfo;
  SqlGetTypeInfoFn SQLGetTypeInfo;
  SqlNativeSqlFn SQLNativeSql;
  SqlCountFn SQLNumParams;
  SqlCountFn SQLNumResultCols;
  SqlParamDataFn SQLParamData;
  SqlPrepareFn SQLPrepare;
  SqlCatalog3Fn SQLPrimaryKeys;
  SqlPutDataFn SQLPutData;
  SqlRowCountFn SQLRowCount;
  SqlSetConnectOptionFn SQLSetConnectOption;
  SqlSetCursorNameFn SQLSetCursorName;
  SqlSetScrollOptionsFn SQLSetScrollOptions;
  SqlSetStmtOptionFn SQLSetStmtOption;
  SqlSpecialColumnsFn SQLSpecialColumns;
  SqlStatisticsFn SQLStatistics;
  SqlCatalog3Fn SQLTablePrivileges;
  SqlCatalog4Fn SQLTables;
  SqlTransactFn SQLTransact;
  int16_t filled;  // 0 empty, 1 filled
  // How an entry point is found in the loaded driver manager: the system
  // loader when null (a test may stand in for a manager lacking one).
  void *(*lookup)(void *library, const char *name);
};

extern OdbcFunctionTable odbc_functions;

// The driver manager's file name.
extern const char *const odbc_driver_manager;

// Fills the table when it is empty and answers its flag: 1 filled, 0 when
// the driver manager or one of its functions could not be found (the table
// then stays empty).
int16_t odbc_table_init(OdbcFunctionTable *table);
// Marks the table empty; the next session fills it again.
void odbc_table_clear(OdbcFunctionTable *table);

#endif
