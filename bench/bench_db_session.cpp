/*
 * Keeps one database session open across benchmarks, remembering its back end and source so that a
 * repeated request returns at once; a changed request closes the old session before connecting
 * again.
 */
#include "bench/bench_db_session.h"

#include "db/db_backend.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"

namespace {

// Back end and source of the open connection; empty source when none.
int open_backend = DB_BACKEND_NONE;
std::string open_source;

void load_once() {
  static bool loaded = false;
  if (loaded) return;
  msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr));
  loaded = true;
}

}  // namespace

bool bench_db_use(int backend, const std::string &source) {
  // The back end selected now is compared too, since other code may have switched it since the
  // connection was recorded.
  if (!open_source.empty() && open_backend == backend && open_source == source &&
      db_backend_type() == backend)
    return true;
  // Clearing the record first means a failure below leaves no stale match, so the next call tries
  // again.
  bench_db_release();
  load_once();
  char error[256] = {};
  if (db_select_backend(backend, error, sizeof error) < 0) return false;
  if (db_connect(source.c_str(), "", "", 0) < 0) return false;
  open_backend = backend;
  open_source = source;
  return true;
}

void bench_db_release() {
  db_close_session();
  open_backend = DB_BACKEND_NONE;
  open_source.clear();
}
