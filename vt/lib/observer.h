// Observer links: a second base of chart objects that must learn of each
// other's changes. Each observation is a tie held in two slots, one among
// the subject's observers and one among the observer's subjects; each tie
// knows both slots, so that either end leaves in constant time however many
// partners the other has. No link keeps another alive. Notify calls every
// observer's Update in slot order, stepping over slots emptied by a
// Detach; the default Update passes the notification on to the link's own
// observers.
#ifndef VORLA_VT_LIB_OBSERVER_H
#define VORLA_VT_LIB_OBSERVER_H

#include <cstdint>

#include "vt/lib/ptr_array.h"

struct VtClassInfo;

class VtObserverLink {
 public:
  VtObserverLink() = default;
  VtObserverLink(const VtObserverLink &) = delete;
  VtObserverLink &operator=(const VtObserverLink &) = delete;
  virtual ~VtObserverLink();
  virtual void Notify(int what, intptr_t data, const VtClassInfo *sender);
  virtual void Update(VtObserverLink *subject, const VtClassInfo *sender, int what, intptr_t data);

  // This link starts observing `subject`. 0, or VT_NO_MEMORY with both lists
  // as they were.
  int Attach(VtObserverLink *subject);
  // VT_NOT_FOUND when this link was not among the subject's observers.
  int Detach(VtObserverLink *subject);
  void DetachSubjects();
  void DetachObservers();

 private:
  struct Tie;
  Tie *FindTie(VtObserverLink *subject);
  static void Untie(Tie *tie);

  VtPtrArray observers;  // ties whose subject is this link
  VtPtrArray subjects;   // ties whose observer is this link
};

#endif
