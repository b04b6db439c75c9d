/*
 * Maps net type prefixes to classes and back through one table, scanned from the top in both
 * directions.
 */
#include "sqlclient/assoc/nvc_nettype.h"

#include <cstring>

const NetTypeCode nettype_codes[NETTYPE_CODE_COUNT] = {
    {"on", NETTYPE_MAIN_SERVER}, {"ol", NETTYPE_MAIN_SERVER}, {"se", NETTYPE_LOCAL_ENGINE},
    {"dr", NETTYPE_DIRECT},      {"drx", NETTYPE_DIRECT},     {"gd", NETTYPE_GATEWAY},
    {"gi", NETTYPE_GATEWAY},     {"gs", NETTYPE_GATEWAY},     {"gx", NETTYPE_GATEWAY},
};

NetTypeClass nettype_class(const char *prefix) {
  if (prefix == nullptr || prefix[0] == '\0') return NETTYPE_UNKNOWN;
  for (const NetTypeCode &row : nettype_codes) {
    // The whole prefix must match, so "drx" needs its own row beside "dr".
    if (std::strcmp(row.code, prefix) == 0) return row.kind;
  }
  return NETTYPE_UNKNOWN;
}

const char *nettype_code_of(NetTypeClass kind) {
  for (const NetTypeCode &row : nettype_codes) {
    // Row order matters: the main server class yields "on", not "ol", and the gateway class "gd".
    if (row.kind == kind) return row.code;
  }
  return "";
}
