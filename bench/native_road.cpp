#include "bench/native_road.h"

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "bench/bench_db_session.h"
#include "bench/native_bench_db.h"
#include "bench/sqlite_bench_db.h"
#include "bench/standin_client_dir.h"
#include "db/db_backend.h"
#include "db/native_esql.h"

#ifdef VORLA_STANDIN

// The stand-in converts values with the build's locale files: without
// them it would look for them again at every value it sends.
struct StandinLocale {
  StandinLocale() {
    setenv("TALMORANDIR", VORLA_BUILD_DATA_DIR, 1);
    cli_env_release();
  }
};

struct NativeRoadParts {
  StandinLocale locale;
  StandinProcess standin{{"-dir", native_bench_dir()}};
  StandinClientDir client{standin};
};

#else

struct NativeRoadParts {};

#endif

namespace {

std::string working_directory() {
  char path[4096] = {};
  return getcwd(path, sizeof path) != nullptr ? path : ".";
}

}  // namespace

NativeRoad::NativeRoad(NativeRoadKind kind, benchmark::State &state) {
  if (!native_bench_prepare()) {
    state.SkipWithError("the benchmark database could not be made");
    return;
  }
  // parts_ stays null on this road, so the destructor releases no native session.
  if (kind == NATIVE_ROAD_ODBC) {
    open_ = sqlite_bench_prepare("Rows");
    if (!open_) state.SkipWithError("no SQLite ODBC driver");
    return;
  }
#ifdef VORLA_STANDIN
  parts_ = std::make_unique<NativeRoadParts>();
  // The engine on pipes is started in this directory and finds its
  // databases there.
  saved_dir_ = working_directory();
  // An empty saved_dir_ tells the destructor that there is no directory to return to.
  if (chdir(native_bench_dir().c_str()) != 0) saved_dir_.clear();
  open_ = parts_->standin.port() > 0 &&
          bench_db_use(DB_BACKEND_NATIVE,
                       kind == NATIVE_ROAD_TCP ? kNativeTcpSource : kNativePipeSource);
  if (!open_) native_road_fail(state, "no connection to the stand-in", nullptr);
#else
  state.SkipWithError("the stand-in is not built");
#endif
}

NativeRoad::~NativeRoad() {
  // The session and the client's connection end before their server.
  if (parts_ != nullptr) {
    bench_db_release();
    nesql_end_connection();
  }
  if (!saved_dir_.empty() && chdir(saved_dir_.c_str()) != 0) saved_dir_.clear();
}

void native_road_fail(benchmark::State &state, const char *what, DbStmtHandle *handle) {
  char message[512] = {};
  if (db_get_status(handle, nullptr, nullptr, message, sizeof message) != 0)
    db_get_status(nullptr, nullptr, nullptr, message, sizeof message);
  const std::string why = std::string(what) + ": " + message;
  state.SkipWithError(why.c_str());
}

void native_road_ratio(benchmark::State &state, const char *name,
                       std::chrono::steady_clock::time_point start) {
  if (state.iterations() == 0) return;
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  const double seconds = spent.count() / static_cast<double>(state.iterations());
  static std::map<std::string, double> first;
  // emplace keeps an existing entry: after a first road at 2 ms, one at 3 ms reports 1.5, and the
  // first reports no ratio.
  auto [at, added] = first.emplace(name, seconds);
  if (!added && at->second > 0) state.counters["x_first"] = seconds / at->second;
}
