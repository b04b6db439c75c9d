// One value of a host or SQL type stored into a host variable of another:
// read as an SqlValue, then stored as the target type wants.
#include "sqlclient/esql/esql_convert.h"

#include "sqlclient/esql/esql_hostvar.h"
#include "sqlclient/esql/esql_state.h"

namespace {

constexpr int kFirstUserType = 200;
constexpr int kBadType = -486;

bool usable(int type) { return type != -1 && type < kFirstUserType; }

int fail(int code) {
  esql_set_error(code);
  return code;
}

}  // namespace

int esql_convert(const void *source, int source_type, int source_length, void *dest, int dest_type,
                 int dest_length) {
  if (!usable(source_type) || !usable(dest_type) || source == nullptr || dest == nullptr)
    return fail(kBadType);
  SqlValue value;
  if (esql_host_to_value(source, source_type, &value, source_length, nullptr) != 0)
    return fail(kBadType);
  const int status = esql_value_to_host(&value, dest, dest_type, dest_length, nullptr);
  return status != 0 ? fail(status) : 0;
}
