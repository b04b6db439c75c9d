// Server lookup, validation and group expansion over the server-host table.
#include "sqlclient/assoc/nvc_zozudere.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/oslib_env.h"

namespace {

bool is_placeholder(const char *field) { return std::strcmp(field, "-") == 0; }

// 0 with the table rewound (or opened into *opened), else -25553.
int table_ready(ZozudereFile **table, ZozudereFile **opened) {
  *opened = nullptr;
  if (*table != nullptr) {
    zozudere_rewind(*table);
    return 0;
  }
  *opened = zozudere_open();
  if (*opened == nullptr) return ZOZ_ENOFILE;
  *table = *opened;
  return 0;
}

// Reads on until the line named `name`: 0, or -1 at the end.
int find_line(ZozudereFile *table, const char *name, ZozudereEntry *entry) {
  while (zozudere_next(table, entry) == 0) {
    if (std::strcmp(entry->server, name) == 0) return 0;
  }
  return -1;
}

// Rotates the chain so that member n (from 1) comes first.
ZozudereEntry *rotate(ZozudereEntry *chain, int n) {
  if (n <= 1) return chain;
  ZozudereEntry *before = chain;
  for (int i = 2; i < n; ++i) before = before->next;
  ZozudereEntry *head = before->next;
  before->next = nullptr;
  ZozudereEntry *last = head;
  while (last->next != nullptr) last = last->next;
  last->next = chain;
  return head;
}

// |rand() x time / pid| in unsigned 64 bits, so nothing overflows.
int random_member(int count) {
  int64_t r = static_cast<int64_t>(std::rand()) * static_cast<int64_t>(std::time(nullptr));
  uint64_t value = static_cast<uint64_t>(r < 0 ? -r : r) / static_cast<uint64_t>(getpid());
  return static_cast<int>(value % static_cast<uint64_t>(count)) + 1;
}

struct GroupScan {
  const ZozudereEntry *group;
  ZozudereOptions options;
  ZozudereEntry *head;
  ZozudereEntry *tail;
  int count;
};

int append_member(GroupScan *scan, const ZozudereEntry *line) {
  auto *copy = static_cast<ZozudereEntry *>(mem_alloc_zero_quiet(sizeof(ZozudereEntry)));
  if (copy == nullptr) return ZOZ_ENOMEM;
  *copy = *line;
  copy->next = nullptr;
  if (scan->tail == nullptr)
    scan->head = copy;
  else
    scan->tail->next = copy;
  scan->tail = copy;
  ++scan->count;
  return 0;
}

// Scans the lines after the group's own: 0 or an error.
int scan_members(ZozudereFile *table, GroupScan *scan) {
  const char *end = scan->options.end_member;
  ZozudereEntry line;
  while (zozudere_next(table, &line) == 0) {
    if (zozudere_valid(&line) != 0) return ZOZ_EINVALID;
    ZozudereOptions options;
    int code = zozudere_options(&line, &options);
    if (code != 0) return code;
    if (std::strcmp(options.group, scan->group->server) == 0) {
      code = append_member(scan, &line);
      if (code != 0) return code;
    } else if (options.group[0] == '\0' && end[0] == '\0') {
      return 0;
    }
    if (end[0] != '\0' && std::strcmp(line.server, end) == 0) return 0;
  }
  return 0;
}

}  // namespace

int zozudere_valid(const ZozudereEntry *entry) {
  if (entry->server[0] == '\0') return -1;
  if (is_placeholder(entry->nettype) || is_placeholder(entry->host) ||
      is_placeholder(entry->service))
    return 0;
  if (entry->nettype[0] == '\0' || entry->prefix[0] == '\0' || entry->protocol[0] == '\0' ||
      entry->host[0] == '\0' || entry->service[0] == '\0')
    return -1;
  NetTypeClass kind = nettype_class(entry->prefix);
  if (kind == NETTYPE_DIRECT || kind == NETTYPE_GATEWAY) return 0;
  if (kind != NETTYPE_MAIN_SERVER && kind != NETTYPE_LOCAL_ENGINE) return -1;
  return std::strcmp(entry->protocol, "applu6") == 0 ? -1 : 0;
}

int zozudere_lookup(ZozudereFile *table, const char *name, ZozudereEntry *entry) {
  // 1. An empty name is the default server's.
  bool from_default = name == nullptr || name[0] == '\0';
  if (from_default) {
    name = cli_getenv("ZADUVUREDERORO");
    if (name == nullptr || name[0] == '\0') return ZOZ_EDEFAULT_UNSET;
    if (std::strlen(name) > ZOZ_SERVER_SIZE - 1) return ZOZ_EDEFAULT_LONG;
  }
  // 2. From the start of the table.
  ZozudereFile *opened = nullptr;
  int code = table_ready(&table, &opened);
  if (code != 0) return code;
  // 3. Not found, or found invalid.
  if (find_line(table, name, entry) != 0) {
    code = from_default ? ZOZ_EDEFAULT_NOTFOUND : ZOZ_ENOTFOUND;
  } else if (zozudere_valid(entry) != 0) {
    code = ZOZ_EINVALID;
  }
  zozudere_close(opened);
  return code;
}

int zozudere_group(ZozudereFile *table, const ZozudereEntry *group, int from_default,
                   ZozudereEntry **chain, int *count) {
  *chain = nullptr;
  *count = 0;
  GroupScan scan = {group, {}, nullptr, nullptr, 0};
  // 1. The group's own options.
  int code = zozudere_options(group, &scan.options);
  if (code != 0) return code;
  // 2. The lines after the group's line.
  ZozudereFile *opened = nullptr;
  code = table_ready(&table, &opened);
  if (code != 0) return code;
  ZozudereEntry line;
  if (find_line(table, group->server, &line) == 0) code = scan_members(table, &scan);
  zozudere_close(opened);
  // 3. No member, or a failure on the way.
  if (code == 0 && scan.count == 0) code = from_default ? ZOZ_EDEFAULT_NOTFOUND : ZOZ_ENOTFOUND;
  if (code != 0) {
    zozudere_free_chain(scan.head);
    return code;
  }
  // 4. A random first member when the group asks for one.
  if (scan.options.random_start & 1) scan.head = rotate(scan.head, random_member(scan.count));
  *chain = scan.head;
  *count = scan.count;
  return 0;
}

void zozudere_free_chain(ZozudereEntry *chain) {
  while (chain != nullptr) {
    ZozudereEntry *next = chain->next;
    mem_free_and_null(&chain);
    chain = next;
  }
}
