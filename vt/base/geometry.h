// The chart's geometry values: points, rectangles and boxes in twips with
// y upward. Plain values, copied by value and never counted; no operation
// allocates. Rectangles and boxes keep their corners in the order given:
// min above max on an axis is a legal value that Normalize repairs.
// Float-to-integer conversions truncate toward zero; float results are
// rounded to float after each operation.
//
// Stored forms carry no class header and no version: a point is its
// coordinates (longs for VtPoint2i, floats as 8-byte doubles otherwise), a
// rectangle or box its min and then its max. Read and Write are the
// contents operations themselves.
#ifndef VORLA_VT_BASE_GEOMETRY_H
#define VORLA_VT_BASE_GEOMETRY_H

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "vt/base/archive.h"
#include "vt/base/vt_memory.h"

// The stored-form slots of a value T stored inline without a version:
// its Read and Write are its own contents operations.
template <typename T>
struct VtInlineForm {
  bool IsPersistent() const { return true; }
  int Read(VtArchive &archive) { return static_cast<T *>(this)->ReadContents(archive); }
  int Write(VtArchive &archive) const {
    return static_cast<const T *>(this)->WriteContents(archive);
  }
};

// Coordinate-wise arithmetic shared by the two plane point types P with
// scalar S; the in-place forms change the left operand and return it.
// Integer sums, differences and products wrap around in 32 bits, as the
// machine's do, rather than being undefined.
template <typename P, typename S>
struct VtPointArithmetic {
  friend P operator+(P p, P q) { return P(add(p.x, q.x), add(p.y, q.y)); }
  friend P operator-(P p, P q) { return P(sub(p.x, q.x), sub(p.y, q.y)); }
  friend P operator-(P p) { return P(neg(p.x), neg(p.y)); }
  friend P operator*(P p, S s) { return P(mul(p.x, s), mul(p.y, s)); }
  friend P operator/(P p, S s) { return P(p.x / s, p.y / s); }
  friend P MultiplyBy(P p, P q) { return P(mul(p.x, q.x), mul(p.y, q.y)); }
  friend P DivideBy(P p, P q) { return P(p.x / q.x, p.y / q.y); }
  friend P &operator+=(P &p, P q) { return p = p + q; }
  friend P &operator-=(P &p, P q) { return p = p - q; }
  friend P &operator*=(P &p, P q) { return p = MultiplyBy(p, q); }
  friend P &operator/=(P &p, P q) { return p = DivideBy(p, q); }
  friend bool operator==(P p, P q) { return p.x == q.x && p.y == q.y; }
  friend bool operator!=(P p, P q) { return !(p == q); }

 private:
  using Wide = std::conditional_t<std::is_integral_v<S>, uint32_t, S>;
  static S add(S a, S b) { return static_cast<S>(static_cast<Wide>(a) + static_cast<Wide>(b)); }
  static S sub(S a, S b) { return static_cast<S>(static_cast<Wide>(a) - static_cast<Wide>(b)); }
  static S mul(S a, S b) { return static_cast<S>(static_cast<Wide>(a) * static_cast<Wide>(b)); }
  // Floats keep the sign of a negated zero.
  static S neg(S a) {
    if constexpr (std::is_integral_v<S>) return sub(S(0), a);
    return -a;
  }
};

class VtPoint2i : public VtPointArithmetic<VtPoint2i, int32_t>, public VtInlineForm<VtPoint2i> {
 public:
  static const VtPoint2i Zero;

  constexpr VtPoint2i() : x(0), y(0) {}
  constexpr VtPoint2i(int32_t x, int32_t y) : x(x), y(y) {}

  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;

  int32_t x;
  int32_t y;
};

class VtPoint2f : public VtPointArithmetic<VtPoint2f, float>, public VtInlineForm<VtPoint2f> {
 public:
  static const VtPoint2f Zero;

  constexpr VtPoint2f() : x(0), y(0) {}
  constexpr VtPoint2f(float x, float y) : x(x), y(y) {}

  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;

  // Replace x and y by their twips from `unit`, resp. in it (the length
  // units of VtUnits: 0 twips, 1 inch, 2 point, 3 mm, 4 cm, 5 the
  // system's); an unknown unit gives 0.
  void ToTwips(int unit);
  void FromTwips(int unit);

  float x;
  float y;
};

class VtPoint3f : public VtInlineForm<VtPoint3f> {
 public:
  constexpr VtPoint3f() : x(0), y(0), z(0) {}
  constexpr VtPoint3f(float x, float y, float z) : x(x), y(y), z(z) {}

  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;

  friend VtPoint3f operator+(VtPoint3f p, VtPoint3f q) {
    return VtPoint3f(p.x + q.x, p.y + q.y, p.z + q.z);
  }
  friend VtPoint3f operator-(VtPoint3f p, VtPoint3f q) {
    return VtPoint3f(p.x - q.x, p.y - q.y, p.z - q.z);
  }
  friend VtPoint3f operator-(VtPoint3f p) { return VtPoint3f(-p.x, -p.y, -p.z); }
  friend VtPoint3f operator*(VtPoint3f p, float s) { return VtPoint3f(p.x * s, p.y * s, p.z * s); }
  friend VtPoint3f operator/(VtPoint3f p, float s) { return VtPoint3f(p.x / s, p.y / s, p.z / s); }
  friend VtPoint3f &operator+=(VtPoint3f &p, VtPoint3f q) { return p = p + q; }
  friend VtPoint3f &operator-=(VtPoint3f &p, VtPoint3f q) { return p = p - q; }
  friend bool operator==(VtPoint3f p, VtPoint3f q) {
    return p.x == q.x && p.y == q.y && p.z == q.z;
  }
  friend bool operator!=(VtPoint3f p, VtPoint3f q) { return !(p == q); }

  // The coordinate along an axis direction (0 x, 1 y, 2 z).
  float &Along(int direction) { return direction == 0 ? x : direction == 1 ? y : z; }
  float Along(int direction) const { return direction == 0 ? x : direction == 1 ? y : z; }

  float x;
  float y;
  float z;
};

inline constexpr VtPoint2i VtPoint2i::Zero{};
inline constexpr VtPoint2f VtPoint2f::Zero{};

// Creation and conversion
constexpr VtPoint2i VtPoint2iXY(int32_t x, int32_t y) { return VtPoint2i(x, y); }
// Truncates each coordinate toward zero (2.9 gives 2, -2.9 gives -2).
VtPoint2i VtPoint2iFromFloat(VtPoint2f p);
constexpr VtPoint2f VtPoint2fXY(float x, float y) { return VtPoint2f(x, y); }
VtPoint2f VtPoint2fFromInt(VtPoint2i p);
constexpr VtPoint2f VtPoint2fFrom3f(VtPoint3f p) { return VtPoint2f(p.x, p.y); }
constexpr VtPoint3f VtPoint3fXYZ(float x, float y, float z) { return VtPoint3f(x, y, z); }
constexpr VtPoint3f VtPoint3fFrom2f(VtPoint2f p) { return VtPoint3f(p.x, p.y, 0); }
VtPoint3f VtPoint3fFrom2i(VtPoint2i p);

// Queries of float points. Distance takes the two differences in double
// precision through the formula language's hypot.
float Distance(VtPoint2f p, VtPoint2f q);
inline float Length(VtPoint2f p) { return Distance(VtPoint2f::Zero, p); }

// A rectangle of two corners of point type P: edges inclusive, corners in
// the order given.
template <typename P>
class VtRectOf : public VtInlineForm<VtRectOf<P>> {
 public:
  constexpr VtRectOf() = default;
  constexpr VtRectOf(P min, P max) : min(min), max(max) {}

  int ReadContents(VtArchive &archive) {
    min.Read(archive);
    return max.Read(archive);
  }
  int WriteContents(VtArchive &archive) const {
    min.Write(archive);
    return max.Write(archive);
  }

  // Integer extents saturate: corners read from a file may lie at the ends
  // of the int range.
  auto Width() const { return Extent(min.x, max.x); }
  auto Height() const { return Extent(min.y, max.y); }
  friend bool operator==(const VtRectOf &r, const VtRectOf &s) {
    return r.min == s.min && r.max == s.max;
  }
  friend bool operator!=(const VtRectOf &r, const VtRectOf &s) { return !(r == s); }
  bool IsNormalized() const { return min.x <= max.x && min.y <= max.y; }
  void Normalize() {
    if (max.x < min.x) swap_values(min.x, max.x);
    if (max.y < min.y) swap_values(min.y, max.y);
  }
  bool Contains(P p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
  // Touching along an edge or at a corner counts.
  bool Intersects(const VtRectOf &s) const {
    return !(min.x > s.max.x || max.x < s.min.x || min.y > s.max.y || max.y < s.min.y);
  }
  // Clips to `s` in place, max corner first; true when a coordinate
  // changed. Disjoint rectangles leave a value that is not normalized, and
  // a NaN coordinate on either side is never replaced.
  bool Intersect(const VtRectOf &s) {
    bool changed = clip_down(max.x, s.max.x);
    changed = clip_down(max.y, s.max.y) || changed;
    changed = clip_up(min.x, s.min.x) || changed;
    return clip_up(min.y, s.min.y) || changed;
  }

  P min;
  P max;

 private:
  template <typename T>
  static T Extent(T low, T high) {
    if constexpr (std::is_integral_v<T>) {
      const int64_t extent = static_cast<int64_t>(high) - static_cast<int64_t>(low);
      return static_cast<T>(std::clamp<int64_t>(extent, std::numeric_limits<T>::min(),
                                                std::numeric_limits<T>::max()));
    } else {
      return high - low;
    }
  }
  template <typename T>
  static void swap_values(T &a, T &b) {
    T held = a;
    a = b;
    b = held;
  }
  template <typename T>
  static bool clip_down(T &value, T limit) {
    if (!(value > limit)) return false;
    value = limit;
    return true;
  }
  template <typename T>
  static bool clip_up(T &value, T limit) {
    if (!(value < limit)) return false;
    value = limit;
    return true;
  }
};

class VtRect2i : public VtRectOf<VtPoint2i> {
 public:
  using VtRectOf::VtRectOf;
};

class VtRect2f : public VtRectOf<VtPoint2f> {
 public:
  using VtRectOf::VtRectOf;
  // Both corners, as VtPoint2f::ToTwips.
  void ToTwips(int unit);
};

class VtBox3f : public VtInlineForm<VtBox3f> {
 public:
  constexpr VtBox3f() = default;
  constexpr VtBox3f(VtPoint3f min, VtPoint3f max) : min(min), max(max) {}

  int ReadContents(VtArchive &archive);
  int WriteContents(VtArchive &archive) const;

  bool IsNormalized() const;
  void Normalize();

  VtPoint3f min;
  VtPoint3f max;
};

constexpr VtRect2i VtRect2iFromPoints(VtPoint2i a, VtPoint2i b) { return VtRect2i(a, b); }
// Both corners truncated; not reordered.
VtRect2i VtRect2iFromFloat(const VtRect2f &r);
constexpr VtRect2f VtRect2fFromPoints(VtPoint2f a, VtPoint2f b) { return VtRect2f(a, b); }
VtRect2f VtRect2fFromInt(const VtRect2i &r);
constexpr VtRect2f VtRect2fFromBox(const VtBox3f &b) {
  return VtRect2f(VtPoint2fFrom3f(b.min), VtPoint2fFrom3f(b.max));
}
constexpr VtBox3f VtBox3fFromPoints(VtPoint3f a, VtPoint3f b) { return VtBox3f(a, b); }
constexpr VtBox3f VtBox3fFromRect(const VtRect2f &r) {
  return VtBox3f(VtPoint3fFrom2f(r.min), VtPoint3fFrom2f(r.max));
}

// Drawing code makes these by the thousand: no hidden members.
static_assert(sizeof(VtPoint2f) == 8 && sizeof(VtRect2f) == 16 && sizeof(VtBox3f) == 24);

// The value form of a stored value: its Write and Read, for chaining.
template <typename V>
requires(!std::derived_from<V, VtObject>) && requires(const V &v, VtArchive &a) { v.Write(a); }
VtArchive &operator<<(VtArchive &archive, const V &value) {
  value.Write(archive);
  return archive;
}
template <typename V>
requires(!std::derived_from<V, VtObject>) && requires(V &v, VtArchive &a) { v.Read(a); }
VtArchive &operator>>(VtArchive &archive, V &value) {
  value.Read(archive);
  return archive;
}

// The pointer form of an optional value: the int -1 and the value form,
// or 0 for none.
template <typename V>
VtArchive &vt_write_optional(VtArchive &archive, const V *value) {
  archive.WriteInt(value != nullptr ? -1 : 0);
  if (value != nullptr && archive.IsGood()) value->Write(archive);
  return archive;
}

// Destroys the value `*slot` holds and reads the pointer form into a new
// one; without memory for it the slot stays null and nothing more is read.
template <typename V>
VtArchive &vt_read_optional(VtArchive &archive, V **slot) {
  vt_delete(*slot);
  *slot = nullptr;
  int present = 0;
  archive.ReadInt(&present);
  if (present == 0 || !archive.IsGood()) return archive;
  *slot = vt_new<V>();
  if (*slot != nullptr) (*slot)->Read(archive);
  return archive;
}

#endif
