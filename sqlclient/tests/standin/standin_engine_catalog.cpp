// The system catalog of a database as temporary views over SQLite's own
// schema: tables with owner, type letter and a number of 100 or more for
// the user's; columns with their type and length words; indexes with
// their key columns signed by direction; constraints; privilege letters;
// the session's user and the server's version.
#include <string>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

// standin_coltype(declared, notnull) and standin_collength(declared).
void column_word(sqlite3_context *context, int argc, sqlite3_value **argv) {
  const char *declared = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
  int type = 13, length = 255;
  if (eng_parse_type(declared, &type, &length) != 0) {
    // Set again because the failed parse may have changed either one.
    type = 13;
    length = 255;
  }
  // Both SQL functions run this code; the number of arguments tells them apart, one for the length
  // and two for the type.
  if (argc == 1) {
    sqlite3_result_int(context, length);
    return;
  }
  // The flag is added to the type code: a NOT NULL column of type 13 gives 0x10D, or 269.
  if (sqlite3_value_int(argv[1]) != 0) type |= 0x100;
  sqlite3_result_int(context, type);
}

// An SQL string literal of the text, its quotes doubled: a'b becomes 'a''b'.
std::string quoted(const std::string &text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string index_parts() {
  std::string parts;
  for (int n = 1; n <= 16; ++n) {
    parts +=
        ", coalesce((select case when x.\"desc\" then -(x.cid + 1) else x.cid + 1 end"
        " from pragma_index_xinfo(i.name) x where x.key and x.seqno = " +
        std::to_string(n - 1) + "), 0) as part" + std::to_string(n);
  }
  return parts;
}

std::string catalog_sql(const std::string &user) {
  static const char *const kSystem[] = {"systables",   "syscolumns", "sysindexes",
                                        "systabauth",  "syscolauth", "sysconstraints",
                                        "syssessions", "sysversion"};
  std::string owner = quoted(user);
  // System tables get the numbers 1 to 8. The bound of the loop is written out and has to follow
  // the length of kSystem.
  std::string tables = "create temp view systables as select ";
  for (int i = 0; i < 8; ++i) {
    if (i > 0) tables += " union all select ";
    tables += "'" + std::string(kSystem[i]) + "' as tabname, 'talmoran' as owner, " +
              std::to_string(i + 1) + " as tabid, 'T' as tabtype, 0 as nrows, " +
              "null as created, 0 as version";
  }
  // A union takes its column names from the first select, so the order here must match it. The
  // first schema row gets number 100, which the other views test for; indexes use up rowids too,
  // so numbers can have gaps. The escape makes the underscore literal: sqlite_sequence is left
  // out, while a table named sqlitelog stays.
  tables += " union all select name || '', " + owner +
            ", 99 + rowid, standin_tabtype(type, sql), standin_nrows(name, type), null, 0"
            " from main.sqlite_master where type in ('table', 'view')"
            " and name not like 'sqlite\\_%' escape '\\';";
  // These views read the schema when queried, so later changes to tables show up. colno is cid +
  // 1, the numbering the index parts use. Indexes made by CREATE INDEX have origin 'c' and are not
  // listed as constraints.
  return tables +
         "create temp view syscolumns as select p.name || '' as colname, t.tabid as tabid,"
         " p.cid + 1 as colno, standin_coltype(p.type, p.\"notnull\") as coltype,"
         " standin_collength(p.type) as collength"
         " from systables t, pragma_table_info(t.tabname) p where t.tabid >= 100;"
         "create temp view sysindexes as select i.name || '' as idxname, t.owner as owner,"
         " t.tabid as tabid, case when i.\"unique\" then 'U' else 'D' end as idxtype,"
         " 'N' as clustered" +
         index_parts() +
         " from systables t, pragma_index_list(t.tabname) i"
         " where t.tabid >= 100 and t.tabtype = 'T';"
         "create temp view sysconstraints as select i.name || '' as constrname,"
         " t.owner as owner, t.tabid as tabid,"
         " case i.origin when 'pk' then 'P' else 'U' end as constrtype, i.name || '' as idxname"
         " from systables t, pragma_index_list(t.tabname) i"
         " where t.tabid >= 100 and i.origin in ('pk', 'u');"
         "create temp view systabauth as select t.owner as grantor, t.owner as grantee,"
         " t.tabid as tabid, 'SU-IDXAR' as tabauth from systables t where t.tabid >= 100;"
         "create temp view syscolauth as select t.owner as grantor, t.owner as grantee,"
         " t.tabid as tabid, c.colno as colno, 'SUR' as colauth"
         " from systables t, syscolumns c where c.tabid = t.tabid;"
         "create temp view syssessions as select " +
         owner +
         " as username;"
         "create temp view sysversion as select '9.40' as version;";
}

}  // namespace

int eng_create_catalog(StandinEngine *e) {
  // Functions and temporary views belong to this one connection, so each newly opened database
  // needs them again. The argument counts 2 and 1 given here are what column_word goes by.
  sqlite3_create_function(e->db, "standin_coltype", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          column_word, nullptr, nullptr);
  sqlite3_create_function(e->db, "standin_collength", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                          nullptr, column_word, nullptr, nullptr);
  eng_register_synonyms(e->db);
  eng_register_row_counts(e->db);
  std::string sql = catalog_sql(e->user);
  // sqlite3_exec runs the statements in order and stops at the first that fails; the views created
  // before it remain.
  if (sqlite3_exec(e->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return 0;
  eng_sqlite_error(e, e->db);
  return -1;
}
