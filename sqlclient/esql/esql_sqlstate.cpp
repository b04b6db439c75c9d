// SQLSTATE values of status codes, from the mapping file beside the
// message files, and of the warnings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/memory.h"
#include "locale/client_fs.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/values/sqlval_msgfile.h"

namespace {

// Translates status codes to SQLSTATE values through a table read from a file. The first lookup
// loads the table into sqlstate_map, after checking the header and the order of the codes; later
// lookups search it in memory. Message numbers of warnings come from a built-in list instead.
// esql_set_sqlstate applies the lookup to the current status and the first diagnostics record.
constexpr char kMagic[] = "qtox00";
constexpr int kMagicSize = 6;
// The 6 bytes of kMagic and a 4-byte entry count.
constexpr int kHeaderSize = 10;
// 4 bytes of code, 4 of message number and 5 state characters without a NUL.
constexpr int kEntrySize = 13;

// Differs from the file's layout in field order and in the NUL, so entries are decoded field by
// field, not read whole.
struct SqlstateMapEntry {
  int32_t code;
  char state[ESQL_STATE_SIZE];
  int32_t msgno;
};

// Loaded once per process; a failed load is tried again next time.
struct SqlstateMap {
  SqlstateMapEntry *entries;
  size_t count;
  // Kept apart from count, since a valid file may hold no entries: the map is then loaded and each
  // code gets "QD000".
  bool loaded;
};
SqlstateMap sqlstate_map = {nullptr, 0, false};

struct WarningMessage {
  const char *state;
  int message;
};
const WarningMessage kWarningMessages[] = {
    {"01000", 36001}, {"01I01", 36106}, {"01004", 36004}, {"01003", 36003}, {"01I03", 36108},
    {"01I09", 36114}, {"01I04", 36109}, {"01I07", 36111}, {"01I06", 36112}, {"01I05", 36110},
    {"01I08", 36113}, {"01006", 36006}, {"01007", 36117},
};

// Big-endian, put together unsigned so that no shift reaches a sign bit: FF FF FE 33 becomes -461.
int32_t be32(const unsigned char *p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                              (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}

// Reads entries until the count or the first short read; false when the
// codes do not descend, which the search relies on.
bool read_entries(int fd, SqlstateMapEntry *entries, size_t wanted, size_t *count) {
  unsigned char bytes[kEntrySize];
  size_t n = 0;
  for (; n < wanted && read(fd, bytes, kEntrySize) == kEntrySize; ++n) {
    entries[n].code = be32(bytes);
    entries[n].msgno = be32(bytes + 4);
    std::memcpy(entries[n].state, bytes + 8, 5);
    entries[n].state[5] = '\0';
    // Equal neighbours pass; only a rise is refused.
    if (n > 0 && entries[n].code > entries[n - 1].code) return false;
  }
  *count = n;
  return true;
}

// 0, or the error to set: -461 no file, -498 not a mapping file, -406.
int load_from(int fd) {
  unsigned char header[kHeaderSize];
  struct stat status;
  if (read(fd, header, kHeaderSize) != kHeaderSize ||
      std::memcmp(header, kMagic, kMagicSize) != 0 || fstat(fd, &status) != 0)
    return -498;
  // The count cannot exceed what the file holds.
  const uint32_t stated = static_cast<uint32_t>(be32(header + kMagicSize));
  // A file of 49 bytes has room for (49 - 10) / 13 = 3 entries, even if its header states 1000;
  // the smaller number is used.
  const int64_t room = (static_cast<int64_t>(status.st_size) - kHeaderSize) / kEntrySize;
  const size_t wanted = room < int64_t{stated} ? static_cast<size_t>(room) : size_t{stated};
  // Room for at least one entry is requested, so an empty table does not become a zero-size
  // allocation whose null would look like lack of memory.
  auto *entries = static_cast<SqlstateMapEntry *>(
      mem_alloc_zero_quiet(sizeof(SqlstateMapEntry) * (wanted > 0 ? wanted : 1)));
  if (entries == nullptr) return -406;
  size_t count = 0;
  if (!read_entries(fd, entries, wanted, &count)) {
    mem_free_and_null(&entries);
    return -498;
  }
  // The map takes over the entries only here, so a failed load leaves it as it was.
  sqlstate_map = {entries, count, true};
  return 0;
}

bool load_map(EsqlState *state) {
  if (sqlstate_map.loaded) return true;
  const char *path = sqlval_msgfile_path("qtoxmsg.pam", nullptr);
  // A null or empty path counts as a missing file and gives -461.
  const int fd = path != nullptr && path[0] != '\0' ? gl_fs_open(path, O_RDONLY) : -1;
  const int error = fd < 0 ? -461 : load_from(fd);
  if (fd >= 0) close(fd);
  // esql_set_error would compute a SQLSTATE, come back to this function and try the load again;
  // the plain form does not.
  if (error != 0) esql_set_error_plain(error, state);
  return error == 0;
}

// The entries descend by code: a larger code lies earlier.
const SqlstateMapEntry *find_code(int32_t code) {
  // Searches the range from low up to, but not including, high. With codes 0, -100, -200 and -200
  // wanted, mid is 1; -100 is larger, so low becomes 2 and the next step finds it.
  size_t low = 0;
  size_t high = sqlstate_map.count;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    const SqlstateMapEntry *entry = &sqlstate_map.entries[mid];
    if (entry->code == code) return entry;
    if (entry->code > code)
      low = mid + 1;
    else
      high = mid;
  }
  return nullptr;
}

int warning_message(const char *sqlstate) {
  for (const WarningMessage &w : kWarningMessages)
    if (std::strcmp(w.state, sqlstate) == 0) return w.message;
  return -1;
}

void copy_state(char *out, const char *sqlstate) {
  std::strncpy(out, sqlstate, ESQL_STATE_SIZE - 1);
  out[ESQL_STATE_SIZE - 1] = '\0';
}

}  // namespace

// The code is looked up before the warning is considered, so a warning's state is used only if the
// table has an entry for code 0; without one the result is "QD000".
int sqlstate_for_code(char *out, int32_t code, const char *warn_state, EsqlState *state) {
  if (!load_map(state)) return -1;
  const SqlstateMapEntry *entry = find_code(code);
  if (entry == nullptr) {
    copy_state(out, "QD000");
    return 0;
  }
  if (code != 0 || warn_state == nullptr || warn_state[0] == '\0') {
    copy_state(out, entry->state);
    return entry->msgno;
  }
  copy_state(out, warn_state);
  return warning_message(warn_state);
}

// Clearing `loaded` along with the pointer is what makes the next lookup load again instead of
// searching freed entries.
void sqlstate_map_release() {
  mem_free_and_null(&sqlstate_map.entries);
  sqlstate_map = {nullptr, 0, false};
}

int esql_set_sqlstate(EsqlState *state) {
  if (state == nullptr || state->diag == nullptr) return -1;
  return sqlstate_for_code(esql_sqlstate, esql_sqlcode, state->diag->items[0].state, state) < 0 ? -1
                                                                                                : 0;
}
