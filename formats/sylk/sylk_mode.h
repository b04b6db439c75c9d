// The SYLK notation of number formats, held while a SYLK file is read or
// written.
#ifndef VORLA_FORMATS_SYLK_SYLK_MODE_H
#define VORLA_FORMATS_SYLK_SYLK_MODE_H

#include "docfile/format_convert.h"

struct SylkModeGuard {
  bool saved = number_format_sylk_mode;
  SylkModeGuard() {
    number_format_sylk_mode = true;
    format_colors_refresh();
  }
  ~SylkModeGuard() { number_format_sylk_mode = saved; }
  SylkModeGuard(const SylkModeGuard &) = delete;
  SylkModeGuard &operator=(const SylkModeGuard &) = delete;
};

#endif
