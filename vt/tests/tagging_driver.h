// A recording render driver that notes each chart item a drawing opens:
// its tag code and the selection it names.
#ifndef VORLA_VT_TESTS_TAGGING_DRIVER_H
#define VORLA_VT_TESTS_TAGGING_DRIVER_H

#include <algorithm>
#include <utility>
#include <vector>

#include "vt/chart/item_tag.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {

class TaggingDriver : public PickingDriver {
 public:
  using PickingDriver::PickingDriver;
  void SetPickTargetPart(VtPickTarget *target, intptr_t part) override {
    if (target == vt_chart_tag_sink()) {
      const auto *tag = reinterpret_cast<const VtChItemTag *>(part);
      opened.emplace_back(tag->tagCode, tag->selection);
    }
    PickingDriver::SetPickTargetPart(target, part);
  }
  bool Opened(int code, const VtChartItemSelection *selection) const {
    return std::find(opened.begin(), opened.end(), std::make_pair(code, selection)) != opened.end();
  }
  std::vector<std::pair<int, const VtChartItemSelection *>> opened;
};

}  // namespace vt_test

#endif
