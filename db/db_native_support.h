// Two small services of the database layer for the native back end: the
// hand-over of connection credentials and the reset of a fetch's
// truncation warning.
#ifndef VORLA_DB_DB_NATIVE_SUPPORT_H
#define VORLA_DB_DB_NATIVE_SUPPORT_H

// Receives the user, the password and the connection string's further
// values at each native connect (all null at disconnect); keeps nothing.
void db_credentials_hook(const char *user, const char *password, const char *const *values,
                         int count);
// Clears sqlwarn4 after a fetch, and sqlwarn0 when no other warning is left.
void db_clear_fetch_warning();

#endif
