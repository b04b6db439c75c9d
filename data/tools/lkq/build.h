// The generator's jobs: the registry, the locale objects and the
// conversion objects that a list file names.
#ifndef VORLA_DATA_TOOLS_LKQ_BUILD_H
#define VORLA_DATA_TOOLS_LKQ_BUILD_H

#include <string>

namespace lkq {

struct BuildPaths {
  std::string locales;   // the locale sources
  std::string charmaps;  // the charmaps (NAME or NAME.gz)
  std::string out;       // the lkq folder written
};

// Runs every line of the list; false with a message on the first failure.
bool build_from_list(const std::string &list_path, const BuildPaths &paths, std::string &error);

}  // namespace lkq

#endif
