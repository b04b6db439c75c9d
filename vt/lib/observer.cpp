#include "vt/lib/observer.h"

#include "foundation/memory.h"
#include "vt/base/status.h"

// One observation and the slot each end keeps it in; slots never move, as
// the lists only empty them.
struct VtObserverLink::Tie {
  VtObserverLink *observer;
  VtObserverLink *subject;
  int observerSlot;  // among the subject's observers
  int subjectSlot;   // among the observer's subjects
};

VtObserverLink::~VtObserverLink() {
  DetachObservers();
  DetachSubjects();
}

void VtObserverLink::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  // The slots are walked by index: an observer may detach during the call.
  for (int i = 0; i < observers.GetSize(); i++) {
    const auto *tie = static_cast<const Tie *>(observers.GetAt(i));
    if (tie != nullptr) tie->observer->Update(this, sender, what, data);
  }
}

void VtObserverLink::Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t data) {
  Notify(what, data, sender);
}

int VtObserverLink::Attach(VtObserverLink *subject) {
  auto *tie = static_cast<Tie *>(mem_alloc_zero(sizeof(Tie)));
  if (tie == nullptr) return VT_NO_MEMORY;
  *tie = Tie{this, subject, 0, 0};
  VtPosition made = nullptr;
  int status = subject->observers.Add(tie, &made);
  if (status == VT_OK) {
    tie->observerSlot = subject->observers.IndexOf(made);
    status = subjects.Add(tie, &made);
    if (status != VT_OK) subject->observers.SetAt(tie->observerSlot, nullptr);
  }
  if (status != VT_OK) {
    mem_free_and_null(&tie);
    return status;
  }
  tie->subjectSlot = subjects.IndexOf(made);
  return VT_OK;
}

// The first tie of this link to `subject`, looked for in the shorter of
// the two lists.
VtObserverLink::Tie *VtObserverLink::FindTie(VtObserverLink *subject) {
  if (subject->observers.GetSize() <= subjects.GetSize()) {
    for (int i = 0; i < subject->observers.GetSize(); i++) {
      auto *tie = static_cast<Tie *>(subject->observers.GetAt(i));
      if (tie != nullptr && tie->observer == this) return tie;
    }
    return nullptr;
  }
  for (int i = 0; i < subjects.GetSize(); i++) {
    auto *tie = static_cast<Tie *>(subjects.GetAt(i));
    if (tie != nullptr && tie->subject == subject) return tie;
  }
  return nullptr;
}

void VtObserverLink::Untie(Tie *tie) {
  tie->subject->observers.SetAt(tie->observerSlot, nullptr);
  tie->observer->subjects.SetAt(tie->subjectSlot, nullptr);
  mem_free_and_null(&tie);
}

int VtObserverLink::Detach(VtObserverLink *subject) {
  Tie *tie = FindTie(subject);
  if (tie == nullptr) return VT_NOT_FOUND;
  Untie(tie);
  return VT_OK;
}

void VtObserverLink::DetachSubjects() {
  for (int i = 0; i < subjects.GetSize(); i++) {
    auto *tie = static_cast<Tie *>(subjects.GetAt(i));
    if (tie != nullptr) Untie(tie);
  }
  subjects.RemoveAll();
}

void VtObserverLink::DetachObservers() {
  for (int i = 0; i < observers.GetSize(); i++) {
    auto *tie = static_cast<Tie *>(observers.GetAt(i));
    if (tie != nullptr) Untie(tie);
  }
  observers.RemoveAll();
}
