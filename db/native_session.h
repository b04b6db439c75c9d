// The native back end's session (back-end type 1) in its least form: it
// sets nothing up and makes no connection (code 10), until the native SQL
// client arrives.
#ifndef VORLA_DB_NATIVE_SESSION_H
#define VORLA_DB_NATIVE_SESSION_H

#include "db/db_classes.h"

class NativeDbSession : public DbSession {
 public:
  ~NativeDbSession() override;
  DbConnection *NewConnection() override;
  // No databases: 100, count 0.
  int16_t ListDatabases(int32_t *count, char ***names) override;
  int16_t BackendType() override { return DB_BACKEND_TYPE_NATIVE; }
};

#endif
