/*
 * Sets up the chart library's single application object and then installs the glue's hooks;
 * chart_glue_init runs the two steps in that order.
 */
#include "charts/vt_application.h"

#include "charts/chart_glue.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/library_startup.h"

namespace {

VtClassInfo *const kParents[] = {&VtObject::classInfo, nullptr};

// Lives from start-up to exit; its class record is never unlinked.
VtApplication *instance = nullptr;

}  // namespace

VT_CONCRETE(VtApplication)

int VtApplication::Compare(const VtObject *) const { return VT_NOT_SUPPORTED; }

void vt_application_startup() {
  VtChartLibraryStartup();
  if (instance != nullptr) return;
  RegisterClassInfo(&VtApplication::classInfo, "VtApplication", 1, kParents,
                    VtApplication::Factory);
  // A function-local static is built when control first gets here, so its class record is
  // registered by then.
  static VtApplication application;
  instance = &application;
}

VtApplication *vt_application() { return instance; }

void chart_glue_init() {
  vt_application_startup();
  chart_glue_install_hooks();
}
