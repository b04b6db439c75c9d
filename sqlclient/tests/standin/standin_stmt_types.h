// The statement types the stand-in's engine gives in its descriptions, by
// the words a statement begins with. The client's tests read the same
// table.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_STMT_TYPES_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_STMT_TYPES_H

// Ties the opening words of a statement to the type number a description carries, using constant
// data alone. Several beginnings may share a number: "begin" and "begin work" both give 34, and
// temporary and plain tables both give 14. A lookup that takes the first matching row relies on
// the table's order: "update statistics" gives 37 only because it stands before "update", which
// gives 4. The numbers have gaps, so a new name needs its value written out.
enum StandinStmtType {
  STMT_DATABASE = 1,
  STMT_SELECT = 2,
  STMT_SELECT_INTO = 3,
  STMT_UPDATE = 4,
  STMT_DELETE = 5,
  STMT_INSERT = 6,
  STMT_CREATE_DATABASE = 12,
  STMT_DROP_DATABASE = 13,
  STMT_CREATE_TABLE = 14,
  STMT_DROP_TABLE = 15,
  STMT_CREATE_INDEX = 16,
  STMT_DROP_INDEX = 17,
  STMT_GRANT = 18,
  STMT_REVOKE = 19,
  STMT_ALTER_TABLE = 20,
  STMT_CREATE_VIEW = 24,
  STMT_DROP_VIEW = 25,
  STMT_CREATE_SYNONYM = 28,
  STMT_CLOSE_DATABASE = 31,
  STMT_SET_ISOLATION = 32,
  STMT_SET_EXPLAIN = 33,
  STMT_BEGIN_WORK = 34,
  STMT_COMMIT_WORK = 35,
  STMT_ROLLBACK_WORK = 36,
  STMT_UPDATE_STATISTICS = 37,
  STMT_START_DATABASE = 38,
  STMT_SET_LOCK_MODE = 39,
  STMT_EXECUTE_PROCEDURE = 56,
};

// The words point at string literals, so nobody frees them. A plain comparison needs the statement
// in the same form first: "UPDATE  Statistics" matches only once it is in lower case with its
// blanks folded to one.
struct StandinStmtWords {
  const char *words;  // lower case, one blank between words
  int type;
};

// Longer beginnings before shorter ones that they extend.
inline constexpr StandinStmtWords kStandinStmtTypes[] = {
    {"select", STMT_SELECT},
    {"insert", STMT_INSERT},
    {"update statistics", STMT_UPDATE_STATISTICS},
    {"update", STMT_UPDATE},
    {"delete", STMT_DELETE},
    {"database", STMT_DATABASE},
    {"create database", STMT_CREATE_DATABASE},
    {"drop database", STMT_DROP_DATABASE},
    {"close database", STMT_CLOSE_DATABASE},
    {"start database", STMT_START_DATABASE},
    {"create temp table", STMT_CREATE_TABLE},
    {"create table", STMT_CREATE_TABLE},
    {"drop table", STMT_DROP_TABLE},
    {"create unique index", STMT_CREATE_INDEX},
    {"create index", STMT_CREATE_INDEX},
    {"drop index", STMT_DROP_INDEX},
    {"create view", STMT_CREATE_VIEW},
    {"drop view", STMT_DROP_VIEW},
    {"create synonym", STMT_CREATE_SYNONYM},
    {"alter table", STMT_ALTER_TABLE},
    {"grant", STMT_GRANT},
    {"revoke", STMT_REVOKE},
    {"set isolation", STMT_SET_ISOLATION},
    {"set explain", STMT_SET_EXPLAIN},
    {"set lock mode", STMT_SET_LOCK_MODE},
    {"begin work", STMT_BEGIN_WORK},
    {"begin", STMT_BEGIN_WORK},
    {"commit work", STMT_COMMIT_WORK},
    {"commit", STMT_COMMIT_WORK},
    {"rollback work", STMT_ROLLBACK_WORK},
    {"rollback", STMT_ROLLBACK_WORK},
    {"execute procedure", STMT_EXECUTE_PROCEDURE},
};

#endif
