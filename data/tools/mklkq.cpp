// mklkq: builds the locale library's data files from the system's locale
// sources and charmaps, as data/lkq.txt lists them (its header gives the
// lines).
//
//   mklkq LIST LOCALES_DIR CHARMAPS_DIR OUT_DIR
//       writes OUT_DIR/cm3/registry, OUT_DIR/lc11/... and OUT_DIR/cv9/...
#include <cstdio>
#include <string>

#include "data/tools/lkq/build.h"

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: mklkq LIST LOCALES_DIR CHARMAPS_DIR OUT_DIR\n");
    return 2;
  }
  lkq::BuildPaths paths{argv[2], argv[3], argv[4]};
  std::string error;
  if (!lkq::build_from_list(argv[1], paths, error)) {
    std::fprintf(stderr, "mklkq: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
