// What every server kind shares: the probe that chooses the kind, the
// information answers, the cached user and version texts and the
// isolation checks.
#include "db/native_dialect.h"

#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/native_catalog.h"
#include "foundation/format_text.h"
#include "sqlclient/sqlca.h"

namespace {

// With this code from the probe, probe_kind looks for a gateway's tag in the error text instead of
// reading the warnings.
constexpr int32_t kGatewayReached = -29054;
constexpr int kTagLength = 3;
enum { ANSWER_TEXT = 1, ANSWER_SHORT = 2, ANSWER_INT = 3 };

// Copies a text answer with its NUL, cut to size - 1: 0, or 1 when cut.
int16_t copy_text(const char *text, void *out, size_t size) {
  auto *buf = static_cast<char *>(out);
  const size_t length = std::strlen(text);
  // Needs a size of at least 1, since size - 1 would wrap at 0; callers check this. "abcdef" into
  // 4 bytes gives "abc" and the answer 1.
  const size_t kept = length < size ? length : size - 1;
  std::memcpy(buf, text, kept);
  buf[kept] = '\0';
  return kept < length ? 1 : 0;
}

void trim_blanks(char *text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// Accepts one isolation value at a time: 0, a combination such as 3, and the unlisted bits 32 and
// 64 are refused.
bool is_isolation_value(int32_t value) {
  switch (value) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 128:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The warnings come from the database statement. 'W' in either one means the database has
// transactions; 'W' in the second also means it has no autocommit.
DbServerKind::DbServerKind(DbConnection *connection, const NativeServerOps *ops, char warn1,
                           char warn2)
    : connection_(connection),
      ops_(ops),
      transactions_(warn1 == 'W' || warn2 == 'W' ? 1 : 0),
      autocommit_(warn2 == 'W' ? 0 : 1) {}

DbServerKind::~DbServerKind() {
  mem_free_and_null(&dbms_name_);
  mem_free_and_null(&user_name_);
  mem_free_and_null(&version_);
  db_destroy(monitor_);
  db_destroy(catalog_);
}

// Turns a missing text into an empty one, so callers can measure and copy it unchecked. The text
// may sit in a shared buffer, so use or copy it before asking for another.
const char *DbServerKind::Text(uint16_t number) const {
  const char *text = connection_->MessageText(number);
  return text != nullptr ? text : "";
}

// Also used for success: it stores the status code and hands the result back, so both can be set
// in one return.
int16_t DbServerKind::Fail(int16_t code, int16_t result) {
  connection_->SetStatusCode(code);
  return result;
}

// After a failure the name is null, and GetInfo then answers with an empty text.
int16_t DbServerKind::TakeDbmsName(uint16_t number) {
  mem_free_and_null(&dbms_name_);
  dbms_name_ = db_strdup(Text(number));
  return dbms_name_ == nullptr ? Fail(DB_ERR_NO_MEMORY, -1) : 0;
}

// The default for a kind with no such answer: -3 says not offered, apart from the -1 of a failure.
int16_t DbServerKind::LiteralText(const void *, int16_t, int16_t, int16_t, char *, size_t) {
  return Fail(DB_ERR_NOT_OFFERED, -3);
}

int16_t DbServerKind::VersionText(char *, size_t) { return Fail(DB_ERR_NOT_OFFERED, -3); }

const char *DbServerKind::Label() { return Text(MSG_GATEWAY_LABEL); }

int16_t DbServerKind::InfoCode3(int16_t *out) {
  *out = 2;
  return 0;
}

int16_t DbServerKind::InfoCode4(int16_t *out) {
  *out = 1;
  return 0;
}

int16_t DbServerKind::InfoCode2(int16_t *out) {
  *out = 0;
  return 0;
}

int16_t DbServerKind::InfoCode0(int16_t *out) {
  *out = 0;
  return 0;
}

// Asks the server once and answers later calls from *cache. A failed query drops the cache, so the
// next call asks again.
int16_t DbServerKind::CachedQuery(char **cache, uint16_t query, char *buf, size_t size) {
  if (*cache == nullptr) {
    const size_t room = static_cast<size_t>(MaxOwnerNameLength()) + 1;
    *cache = static_cast<char *>(mem_alloc_zero(room));
    if (*cache == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    // The query is copied out of the message buffer before it runs. GetInfo passes work_ as buf
    // too, which works because the query is done with it before the answer is copied there.
    copy_text(Text(query), work_, sizeof work_);
    const int16_t status = ops_->query_first_value(connection_, work_, *cache, room);
    if (status < 0) {
      mem_free_and_null(cache);
      return status;
    }
  }
  // A size of 0 only fills the cache.
  if (size > 0) copy_text(*cache, buf, size);
  return 0;
}

int16_t DbServerKind::UserName(char *buf, size_t size) {
  return CachedQuery(&user_name_, MSG_USER_QUERY, buf, size);
}

int16_t DbServerKind::SetOptionFlags(int16_t flags) {
  // A request with this bit is refused whole, and the earlier flags stay: 3 is refused, 1 is
  // stored.
  if ((flags & 2) != 0) return Fail(DB_ERR_NOT_OFFERED, -3);
  option_flags_ = flags;
  return Fail(DB_ERR_SUCCESS, 0);
}

// Never answers 0. It tells a known value that is not offered, -3, from an unknown one, -1, and
// SetIsolation builds on that difference.
int16_t DbServerKind::CheckIsolation(int32_t value) {
  return is_isolation_value(value) ? Fail(DB_ERR_NOT_OFFERED, -3) : Fail(DB_ERR_NUMBERED_TEXT, -1);
}

int16_t DbServerKind::ApplyIsolation(int32_t value, int level) {
  // The level already in force is not sent again.
  if (value == isolation_) return Fail(DB_ERR_SUCCESS, 0);
  ops_->set_isolation(connection_, level);
  const int16_t result = ops_->status_from_sqlca(connection_);
  // Remembered only after the server accepted it; otherwise a retry of the same value would be
  // skipped as already set.
  if (result >= 0) isolation_ = value;
  return result;
}

// Values outside the kind's options keep the check's answer.
int16_t DbServerKind::SetIsolation(int32_t value) {
  const int16_t checked = CheckIsolation(value);
  // Unknown values end with -1, and known ones outside IsolationOptions() with -3. Only a value in
  // the options reaches the server.
  if (checked == -1 || (IsolationOptions() & value) == 0) return checked;
  // Repeatable read is sent as level 4, and every other value that gets here as level 3.
  return ApplyIsolation(value, value == DB_ISOLATION_REPEATABLE_READ ? 4 : 3);
}

int16_t DbServerKind::FinishInit() {
  if (monitor_ == nullptr || monitor_->CanCancel() == 0) {
    db_destroy(monitor_);
    monitor_ = db_new<DbMonitor>();
    if (monitor_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  }
  if (catalog_ == nullptr || catalog_->IsAvailable() == 0) {
    db_destroy(catalog_);
    catalog_ = db_new<NoCatalogResult>(connection_, ops_);
    if (catalog_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  }
  return Fail(DB_ERR_SUCCESS, 0);
}

// Each case fills one of text, short_answer or int_answer, and the end copies it out with its form
// in *kind. A text that had to be cut returns 1 with the truncated status; an unknown type returns
// -3.
int16_t DbServerKind::GetInfo(uint16_t info_type, void *out, size_t size, int32_t *kind) {
  if (size == 0) return Fail(DB_ERR_UNSUPPORTED, -1);
  int16_t short_answer = 0;
  int32_t int_answer = 0;
  const char *text = nullptr;
  int16_t status = 0;
  switch (info_type) {
    case 2:
      text = ops_->full_name(connection_);
      break;
    case 8:
      short_answer = 63;
      break;
    case 16:
      text = ops_->database_name(connection_);
      break;
    case 17:
      text = dbms_name_ != nullptr ? dbms_name_ : "";
      break;
    case 18:
    case 47:
      status = info_type == 18 ? VersionText(work_, sizeof work_) : UserName(work_, sizeof work_);
      // The server may pad these answers with blanks, which are taken off before the length is
      // compared with size.
      trim_blanks(work_);
      text = work_;
      break;
    case 23:
      int_answer = CursorCommitBehavior();
      break;
    case 24:
      int_answer = CursorRollbackBehavior();
      break;
    case 29:
      text = "\"";
      break;
    case 30:
    case 35:
      short_answer = MaxNameLength();
      break;
    case 31:
      short_answer = MaxCursorNameLength();
      break;
    case 32:
      short_answer = MaxOwnerNameLength();
      break;
    case 38:
      text = OuterJoins() != 0 ? "Y" : "N";
      break;
    case 44:
      int_answer = ScrollOptions();
      break;
    case 46:
      short_answer = transactions_;
      break;
    case 72:
      int_answer = IsolationOptions();
      break;
    default:
      return Fail(DB_ERR_NOT_OFFERED, -3);
  }
  if (status < 0) return status;
  // Must list exactly the cases that set int_answer. A number left out here would be answered from
  // short_answer, which is still 0.
  const bool is_int = info_type == 23 || info_type == 24 || info_type == 44 || info_type == 72;
  *kind = text != nullptr ? ANSWER_TEXT : is_int ? ANSWER_INT : ANSWER_SHORT;
  if (text != nullptr) {
    Fail(DB_ERR_SUCCESS, 0);
    return copy_text(text, out, size) != 0 ? Fail(DB_ERR_TRUNCATED, 1) : 0;
  }
  // Numbers are never cut: a buffer too small for the whole value is an error.
  if (size < (is_int ? sizeof int_answer : sizeof short_answer))
    return Fail(DB_ERR_UNSUPPORTED, -1);
  if (is_int)
    std::memcpy(out, &int_answer, sizeof int_answer);
  else
    std::memcpy(out, &short_answer, sizeof short_answer);
  return Fail(DB_ERR_SUCCESS, 0);
}

namespace {

// The kind the probe's answer names; null (with *result set) when none.
DbServerKind *probe_kind(DbConnection *connection, const NativeServerOps *ops, const char warn[4],
                         int16_t *result) {
  const char *probe = connection->MessageText(MSG_PROBE);
  // Running the probe overwrites sqlca, so the earlier warnings come in as the copy in warn, while
  // sqlerrm is read below as the probe left it.
  const int32_t code = ops->execute_immediate(connection, probe != nullptr ? probe : "");
  DbServerKind *kind = nullptr;
  if (code == kGatewayReached) {
    // The hook's texts may share one buffer: each tag is copied.
    char gateway[kTagLength + 1] = {};
    char short_gateway[kTagLength + 1] = {};
    const char *text = connection->MessageText(MSG_GATEWAY_TAG);
    // Copies at most three characters into four zeroed bytes, so the tag always ends in a NUL.
    if (text != nullptr) std::strncpy(gateway, text, kTagLength);
    text = connection->MessageText(MSG_SHORT_GATEWAY_TAG);
    if (text != nullptr) std::strncpy(short_gateway, text, kTagLength);
    // An empty tag is passed over, since it would match an empty error text. The constructor gets
    // the whole error text, not just the tag.
    if (gateway[0] != '\0' && std::strncmp(sqlca.sqlerrm, gateway, kTagLength) == 0) {
      kind = db_new<GatewayServerKind>(connection, ops, warn[1], warn[2], sqlca.sqlerrm);
    } else if (short_gateway[0] != '\0' &&
               std::strncmp(sqlca.sqlerrm, short_gateway, kTagLength) == 0) {
      kind = db_new<ShortNameGatewayServerKind>(connection, ops, warn[1], warn[2], sqlca.sqlerrm);
    } else {
      // A gateway answered but neither tag fits, so no kind is made and the result is -3 instead
      // of a guess.
      connection->SetStatusCode(DB_ERR_NOT_OFFERED);
      *result = -3;
      return nullptr;
    }
  } else if (warn[3] == 'W') {
    kind = db_new<FullServerKind>(connection, ops, warn[1], warn[2]);
  } else {
    kind = db_new<BasicServerKind>(connection, ops, warn[1], warn[2]);
  }
  // Only a failed allocation gets here with null; the unmatched gateway has already returned.
  if (kind == nullptr) {
    connection->SetStatusCode(DB_ERR_NO_MEMORY);
    *result = -1;
  }
  return kind;
}

}  // namespace

// Call it directly after the database statement, while its warnings are still in sqlca. On success
// *out holds the new kind for the caller; a failed probe leaves *out unchanged, and a failed Init
// sets it to null.
int16_t select_database_class(DbServerKind **out, DbConnection *connection,
                              const NativeServerOps *ops) {
  // 1. The warnings the database statement left.
  const char warn[4] = {' ', sqlca.sqlwarn[1], sqlca.sqlwarn[2], sqlca.sqlwarn[3]};
  // 2 to 5. The probe chooses the kind, which sets itself up.
  int16_t result = 0;
  DbServerKind *kind = probe_kind(connection, ops, warn, &result);
  if (kind == nullptr) return result;
  // The kind answers the connection while it sets itself up: its catalog
  // probe runs inside the connection's isolation switch.
  *out = kind;
  // Only -1 counts as failure here; any other answer from Init keeps the kind.
  if (kind->Init() == -1) {
    *out = nullptr;
    // Destroyed after *out is cleared, so the connection cannot reach a kind that is going away.
    db_destroy(kind);
    return -1;
  }
  // 6. A database without autocommit starts with no transaction open.
  if (kind->AutoCommit() == 0 && kind->Transactions() == 1) connection->Transaction(2);
  // 7.
  connection->SetStatusCode(DB_ERR_SUCCESS);
  *out = kind;
  return 0;
}
