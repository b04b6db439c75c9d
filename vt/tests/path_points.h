// The points of a path's sub-paths as lists that tests compare.
#ifndef VORLA_VT_TESTS_PATH_POINTS_H
#define VORLA_VT_TESTS_PATH_POINTS_H

#include <vector>

#include "vt/lib/path.h"

namespace vt_test {

using Points = std::vector<VtPoint2f>;

// The points of one sub-path in index order.
template <typename Path>
Points points_of(const Path &ring) {
  Points out;
  for (uint32_t i = 0; i < ring.GetCount(); i++) out.push_back(ring.At(i));
  return out;
}

}  // namespace vt_test

#endif
