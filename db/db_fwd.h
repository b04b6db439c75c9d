// Names of the database classes for headers that need no more: the
// classes' own headers clash with X's macros (DestroyAll, Status), so
// code that includes X sees only these.
#ifndef VORLA_DB_DB_FWD_H
#define VORLA_DB_DB_FWD_H

class DbConnection;
class DbCursor;
class DbFile;
class DbSession;
class DbStatus;
struct DbStmtHandle;

using DbMonitorCallback = int (*)(int event, void *user_data);

#endif
