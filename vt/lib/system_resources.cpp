/*
 * Holds resources in one shared instance: Initialize must run before Register can add anything,
 * and Terminate gives the instance up, after which Initialize can make a new one.
 */
#include "vt/lib/system_resources.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtSystemResources)

VtSystemResources *VtSystemResources::instance = nullptr;

int VtSystemResources::Initialize() {
  if (instance != nullptr) return VT_OK;
  instance = vt_new<VtSystemResources>();
  if (instance == nullptr) return VT_NO_MEMORY;
  return VT_OK;
}

int VtSystemResources::Register(const VtResourceCreator *creator) {
  if (instance == nullptr) return VT_NOTHING_DONE;
  VtObject *made = creator->create();
  if (made == nullptr) return VT_NO_MEMORY;
  VtPosition position = nullptr;
  const int status = instance->resources.AddHead(made, &position);
  made->Release();
  return status;
}

void VtSystemResources::Terminate() {
  if (instance == nullptr) return;
  VtSystemResources *held = instance;
  // Cleared before the release, so anything the teardown calls already finds no instance.
  instance = nullptr;
  held->Release();
}
