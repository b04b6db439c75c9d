// A process-wide list of resource objects, each made by a creator and
// held until the list goes.
#ifndef VORLA_VT_LIB_SYSTEM_RESOURCES_H
#define VORLA_VT_LIB_SYSTEM_RESOURCES_H

#include "vt/base/archive.h"
#include "vt/lib/list.h"

// What Register calls to make a resource.
struct VtResourceCreator {
  VtObject *(*create)();
};

class VtSystemResources : public VtObject {
  VT_CLASS(VtSystemResources)

 public:
  // Makes the one instance; 0 when it exists already, VT_NO_MEMORY when it
  // cannot be made.
  static int Initialize();
  // A new resource at the head of the list. VT_NOTHING_DONE before Initialize, VT_NO_MEMORY
  // when the creator gives null.
  static int Register(const VtResourceCreator *creator);
  // Releases the instance with every resource.
  static void Terminate();
  static VtSystemResources *GetInstance() { return instance; }
  const VtList &GetResources() const { return resources; }

 private:
  VtList resources;

  static VtSystemResources *instance;
};

#endif
