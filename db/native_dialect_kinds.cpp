// Each server kind's own answers: labels, DBMS names, set-up, isolation
// levels and the explain switch.
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/native_catalog.h"
#include "db/native_dialect.h"
#include "foundation/format_text.h"
#include "sqlclient/sqlca.h"

namespace {

// The one option bit SetOptionFlags sends to the server; the other bits are only stored.
constexpr int kExplainBit = 2;
constexpr size_t kVersionRoom = 64;

// The full server's texts by version and feature level: {label, DBMS}.
struct FullTexts {
  uint16_t label;
  uint16_t dbms;
};

// Level counts only below major 8, and levels 1 and 2 read alike. Major 7 at level 2 gives the
// MSG_FULL7 pair, while major 9 at level 2 gives the same MSG_FULL pair as major 7 at level 0.
FullTexts full_texts(int32_t major, int32_t level) {
  if (major >= 8) return {MSG_FULL_LABEL, MSG_FULL_DBMS};
  if (major < 6)
    return level > 0 ? FullTexts{MSG_FULL5_ONLINE_LABEL, MSG_FULL5_PROCEDURES_DBMS}
                     : FullTexts{MSG_FULL5_LABEL, MSG_FULL5_DBMS};
  return level > 0 ? FullTexts{MSG_FULL7_LABEL, MSG_FULL7_DBMS}
                   : FullTexts{MSG_FULL_LABEL, MSG_FULL_DBMS};
}

}  // namespace

// Gateways

GatewayServerKind::GatewayServerKind(DbConnection *connection, const NativeServerOps *ops,
                                     char warn1, char warn2, const char *sqlerrm)
    : DbServerKind(connection, ops, warn1, warn2) {
  // Set after the base constructor has run, so it holds 1 whatever the warning characters say.
  transactions_ = 1;
  // At most 71 bytes are copied into a zeroed array, so the text stays terminated and VersionText
  // reads zeros past a short one.
  std::strncpy(identification_, sqlerrm, sizeof identification_ - 1);
}

int16_t GatewayServerKind::LiteralText(const void *, int16_t, int16_t, int16_t, char *, size_t) {
  return Fail(DB_ERR_NOT_OFFERED, -3);
}

uint16_t GatewayServerKind::DbmsNameText() const { return MSG_GATEWAY_DBMS; }

// Called from Init rather than the constructor, where a derived kind's override would not yet be
// reached.
DbResult *GatewayServerKind::NewCatalog() {
  return db_new<GatewayCatalogResult>(connection_, ops_);
}

// Built once from characters 3 to 7 of the identification, then served from version_. The major
// number passes through atoi, which drops a leading zero: "07" becomes 7.
int16_t GatewayServerKind::VersionText(char *buf, size_t size) {
  if (version_ == nullptr) {
    char major_text[16];
    const char *id = identification_;
    format_text(major_text, sizeof major_text, Text(MSG_GATEWAY_MAJOR), id[3], id[4]);
    const int32_t major = std::atoi(major_text);
    char version[kVersionRoom];
    format_text(version, sizeof version, Text(MSG_GATEWAY_VERSION), major, id[5], id[6], id[7]);
    version_ = db_strdup(version);
    if (version_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  }
  // With size 0 nothing is written, as size - 1 would wrap to a huge count. A longer version is
  // cut and the answer is still 0.
  if (size > 0) {
    std::strncpy(buf, version_, size - 1);
    buf[size - 1] = '\0';
  }
  return 0;
}

int16_t GatewayServerKind::Init() {
  if (TakeDbmsName(DbmsNameText()) != 0) return -1;
  isolation_ = DB_ISOLATION_REPEATABLE_READ;
  catalog_ = NewCatalog();
  if (catalog_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  // A negative status goes back unchanged, and FinishInit is then not reached.
  const int16_t status = ops_->begin_catalog_call(connection_);
  if (status < 0) return status;
  return FinishInit();
}

const char *ShortNameGatewayServerKind::Label() { return Text(MSG_SHORT_GATEWAY_LABEL); }

uint16_t ShortNameGatewayServerKind::DbmsNameText() const { return MSG_SHORT_GATEWAY_DBMS; }

DbResult *ShortNameGatewayServerKind::NewCatalog() {
  return db_new<ShortNameGatewayCatalogResult>(connection_, ops_);
}

// The basic server

int16_t BasicServerKind::VersionText(char *buf, size_t size) {
  return CachedQuery(&version_, MSG_VERSION_QUERY, buf, size);
}

const char *BasicServerKind::Label() { return Text(MSG_BASIC_LABEL); }

int16_t BasicServerKind::InfoCode3(int16_t *out) {
  *out = 0;
  return 0;
}

int16_t BasicServerKind::InfoCode4(int16_t *out) {
  *out = 3;
  return 0;
}

// 15 with a monitor that can cancel; 7 with the plain one or before Init has made any.
int16_t BasicServerKind::InfoCode2(int16_t *out) {
  *out = static_cast<int16_t>(7 + (monitor_ != nullptr && monitor_->CanCancel() ? 8 : 0));
  return 0;
}

int16_t BasicServerKind::InfoCode0(int16_t *out) {
  *out = 1;
  return 0;
}

int16_t BasicServerKind::Init() {
  if (TakeDbmsName(MSG_BASIC_DBMS) != 0) return -1;
  isolation_ = DB_ISOLATION_DIRTY_READ;
  monitor_ = db_new<NativeDbMonitor>();
  catalog_ = db_new<DbCatalogResult>(connection_, ops_);
  if (monitor_ == nullptr || catalog_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  return FinishInit();
}

int16_t BasicServerKind::SetOptionFlags(int16_t flags) {
  const bool was = (option_flags_ & kExplainBit) != 0;
  const bool wanted = (flags & kExplainBit) != 0;
  // With the explain bit unchanged no statement runs. Going from 2 to 3, for example, just stores
  // 3.
  if (was == wanted) {
    option_flags_ = flags;
    return Fail(DB_ERR_SUCCESS, 0);
  }
  ops_->set_explain(connection_, wanted ? 1 : 0);
  // The outcome is read from sqlca, so no other client call may come between the statement and
  // this line.
  const int16_t result = ops_->status_from_sqlca(connection_);
  // After a failure the old flags stay, so the same request runs the statement again next time.
  if (result >= 0) option_flags_ = flags;
  return result;
}

// Dirty read is all a basic server has, and it needs no statement.
int16_t BasicServerKind::SetIsolation(int32_t value) {
  const int16_t checked = CheckIsolation(value);
  // Known levels other than dirty read leave with the -3 of CheckIsolation, unknown ones with -1.
  // Only value 1 goes on, and the success below replaces the code the check set.
  if (checked == -1 || value != DB_ISOLATION_DIRTY_READ) return checked;
  isolation_ = value;
  return Fail(DB_ERR_SUCCESS, 0);
}

// The full server

const char *FullServerKind::Label() {
  // Needs the version and level that Init stores; until then both are 0 and select
  // MSG_FULL5_LABEL.
  return Text(full_texts(major_version_, feature_level_).label);
}

int16_t FullServerKind::InfoCode3(int16_t *out) {
  *out = feature_level_ == 1 ? 3 : feature_level_ == 2 ? 4 : 1;
  return 0;
}

// Statements are prepared but never executed. A failed prepare is itself the answer, not an error
// for the caller, and level 2 is tried only once level 1 has prepared.
int32_t FullServerKind::ProbeFeatureLevel() {
  char statement[64];
  format_text(statement, sizeof statement, Text(MSG_QUERY_STATEMENT_NAME), connection_->Id());
  if (ops_->prepare(connection_, statement, Text(MSG_LEVEL1_PROBE)) != 0) return 0;
  // Both probes use one statement name, so the first is freed before the name is prepared again.
  ops_->free_statement(connection_, statement);
  if (ops_->prepare(connection_, statement, Text(MSG_LEVEL2_PROBE)) != 0) return 1;
  ops_->free_statement(connection_, statement);
  return 2;
}

int16_t FullServerKind::Init() {
  // 1. The version's leading number.
  char version[kVersionRoom] = {};
  int32_t kind = 0;
  const int16_t status = GetInfo(18, version, sizeof version, &kind);
  if (status < 0) return -1;
  // atoi stops at the first non-digit, so "7.31" gives 7. Text without a leading number gives 0,
  // which selects the texts for majors below 6.
  major_version_ = std::atoi(version);
  // 2. The isolation the database starts in.
  // (sqlwarn2 as the database statement left it: the probe clears it.)
  isolation_ = autocommit_ == 0 ? DB_ISOLATION_REPEATABLE_READ
               : transactions_  ? DB_ISOLATION_COMMITTED_READ
                                : DB_ISOLATION_DIRTY_READ;
  // 3. The feature level.
  feature_level_ = ProbeFeatureLevel();
  // 4 and 5.
  if (TakeDbmsName(full_texts(major_version_, feature_level_).dbms) != 0) return -1;
  monitor_ = db_new<NativeDbMonitor>();
  catalog_ = db_new<FullCatalogResult>(connection_, ops_);
  if (monitor_ == nullptr || catalog_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  return FinishInit();
}

int16_t FullServerKind::SetIsolation(int32_t value) {
  const int16_t checked = CheckIsolation(value);
  // The mask 139 is 128 + 8 + 2 + 1, so 4 and 16 pass the check as known values but are answered
  // with -3 here.
  if (checked == -1 || (IsolationOptions() & value) == 0) return checked;
  // Levels follow the numbering of nesql_set_isolation, not the size of the program's values: 8
  // becomes 4, and 128, the only value left for the last branch, becomes 3.
  const int level = value == DB_ISOLATION_DIRTY_READ        ? 1
                    : value == DB_ISOLATION_COMMITTED_READ  ? 2
                    : value == DB_ISOLATION_REPEATABLE_READ ? 4
                                                            : 3;
  return ApplyIsolation(value, level);
}
