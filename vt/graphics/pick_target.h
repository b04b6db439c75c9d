// What a pick can find: the pick driver is told which target the next
// primitives belong to and calls OnPicked on the one nearest its point.
// An object target hands out counted references to VtObjects as parts.
#ifndef VORLA_VT_GRAPHICS_PICK_TARGET_H
#define VORLA_VT_GRAPHICS_PICK_TARGET_H

#include <cstdint>

class VtPickTarget {
 public:
  virtual ~VtPickTarget() = default;
  // Turns a key into a part; 0 in `part` by default. 0.
  virtual int AcquirePart(intptr_t, intptr_t *part) {
    *part = 0;
    return 0;
  }
  virtual void ReleasePart(intptr_t) {}
  virtual void OnPicked(intptr_t part) = 0;
};

class VtObjectPickTarget : public VtPickTarget {
 public:
  // The key is a VtObject, which gains a reference and is the part. 0.
  int AcquirePart(intptr_t key, intptr_t *part) override;
  // Releases the part's reference.
  void ReleasePart(intptr_t part) override;
  void OnPicked(intptr_t part) override { OnObjectPicked(part); }
  virtual void OnObjectPicked(intptr_t part) = 0;
};

#endif
