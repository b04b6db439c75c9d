#include "vt/lib/observer.h"

#include "vt/base/status.h"

VtObserverLink::~VtObserverLink() {
  DetachObservers();
  DetachSubjects();
}

void VtObserverLink::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  // The slots are walked by index: an observer may detach during the call.
  for (int i = 0; i < observers.GetSize(); i++) {
    auto *observer = static_cast<VtObserverLink *>(observers.GetAt(i));
    if (observer != nullptr) observer->Update(this, sender, what, data);
  }
}

void VtObserverLink::Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t data) {
  Notify(what, data, sender);
}

int VtObserverLink::Attach(VtObserverLink *subject) {
  VtPosition made = nullptr;
  int status = subject->observers.Add(this, &made);
  if (status != VT_OK) return status;
  status = subjects.Add(subject, &made);
  if (status != VT_OK) subject->observers.Remove(this);
  return status;
}

int VtObserverLink::Detach(VtObserverLink *subject) {
  const int status = subject->observers.Remove(this);
  if (status == VT_OK) subjects.Remove(subject);
  return status;
}

void VtObserverLink::DetachSubjects() {
  for (int i = 0; i < subjects.GetSize(); i++) {
    auto *subject = static_cast<VtObserverLink *>(subjects.GetAt(i));
    if (subject != nullptr) subject->observers.Remove(this);
  }
  subjects.RemoveAll();
}

void VtObserverLink::DetachObservers() {
  for (int i = 0; i < observers.GetSize(); i++) {
    auto *observer = static_cast<VtObserverLink *>(observers.GetAt(i));
    if (observer != nullptr) observer->subjects.Remove(this);
  }
  observers.RemoveAll();
}
