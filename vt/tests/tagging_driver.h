// A recording render driver that notes each chart item a drawing opens:
// its tag code and the selection it names.
#ifndef VORLA_VT_TESTS_TAGGING_DRIVER_H
#define VORLA_VT_TESTS_TAGGING_DRIVER_H

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "vt/chart/item_tag.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/render_log.h"

namespace vt_test {

class TaggingDriver : public PickingDriver {
 public:
  using PickingDriver::PickingDriver;
  void SetPickTargetPart(VtPickTarget *target, intptr_t part) override {
    if (target == vt_chart_tag_sink()) {
      const auto *tag = reinterpret_cast<const VtChItemTag *>(part);
      opened.emplace_back(tag->tagCode, tag->selection);
      if (calls != nullptr) openedAt.push_back(calls->calls.size());
    }
    PickingDriver::SetPickTargetPart(target, part);
  }
  bool Opened(int code, const VtChartItemSelection *selection) const {
    return std::find(opened.begin(), opened.end(), std::make_pair(code, selection)) != opened.end();
  }
  // The calls the device got from the opening of the item with `code`
  // and `selection` to the next item's opening, for each time it opened;
  // needs `calls`.
  std::vector<DeviceCallLog> CallsOf(int code, const VtChartItemSelection *selection) const {
    std::vector<DeviceCallLog> out;
    for (size_t i = 0; calls != nullptr && i < opened.size(); i++) {
      if (opened[i] != std::make_pair(code, selection)) continue;
      const size_t end = i + 1 < openedAt.size() ? openedAt[i + 1] : calls->calls.size();
      out.insert(out.end(), calls->calls.begin() + static_cast<std::ptrdiff_t>(openedAt[i]),
                 calls->calls.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
  }
  std::vector<std::pair<int, const VtChartItemSelection *>> opened;
  // Where in `calls` each opening came.
  std::vector<size_t> openedAt;
  const RenderLog *calls = nullptr;
};

}  // namespace vt_test

#endif
