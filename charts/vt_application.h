// The chart library's host application: one static instance for the
// whole run, registered by class name like every library class. Its set-up
// runs the library's one explicit registration list first, so that every
// class, painter and method set is known before the first chart is made.
#ifndef VORLA_CHARTS_VT_APPLICATION_H
#define VORLA_CHARTS_VT_APPLICATION_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/object.h"

class VtApplication : public VtObject {
  VT_CLASS(VtApplication)

 public:
  VtApplication() = default;

  // Applications are neither equal nor ordered: no caller compares them.
  bool IsEqual(const VtObject *) const override { return false; }
  int Compare(const VtObject *) const override;

  // Nothing reads them; both start at -1.
  int32_t first = -1;
  int32_t second = -1;
};

// Runs the library start-up (its registration list), registers the
// application's class record and builds the one instance. Once per run;
// later calls only let the library rebuild what a shutdown freed.
void vt_application_startup();
// The one instance, null before start-up.
VtApplication *vt_application();

#endif
