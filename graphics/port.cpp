#include "graphics/port.h"

Port *current_port = nullptr;

void device_set_port(WindowRecord *window) {
  if (dev_ops == nullptr || dev_ops->set_port == nullptr) {
    current_port = nullptr;
    return;
  }
  dev_ops->set_port(window != nullptr ? win_port(window) : nullptr);
}
