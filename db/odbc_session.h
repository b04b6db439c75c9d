// The ODBC back end's session (back-end type 2): it owns the ODBC
// environment handle and makes the connections.
#ifndef VORLA_DB_ODBC_SESSION_H
#define VORLA_DB_ODBC_SESSION_H

#include "db/db_classes.h"
#include "db/odbc_status.h"

class OdbcSession : public DbSession {
 public:
  ~OdbcSession() override;

  DbConnection *NewConnection() override;
  // Data-source names, in the reverse order of the driver manager's
  // enumeration; 100 with none.
  int16_t ListDatabases(int32_t *count, char ***names) override;
  int16_t BackendType() override;
  // Fills the function table and allocates the environment.
  int16_t Initialize() override;
  // Not offered: -1.
  int16_t ExecuteDirect(const char *sql) override;

  SQLHENV Environment() const { return environment_; }
  // Builds the status of `kind` (ODBC_STATUS_...) and keeps it.
  void SetOdbcStatus(int kind);

 private:
  SQLHENV environment_ = nullptr;
  OdbcStatusText text_ = {};
};

class OdbcDataSourceName : public DbObject {
 public:
  char name[33] = {};
};

#endif
