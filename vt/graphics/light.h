// The light set of a 3D chart: an ambient level, infinite lights (each a
// direction and an intensity) and the shade of face edges. Intensities,
// ambient and edge shade keep a 16.16 copy, which shading uses; every
// setter recomputes it. The host's light records mirror the light list
// one for one in a block the set owns and rebuilds on every change.
#ifndef VORLA_VT_GRAPHICS_LIGHT_H
#define VORLA_VT_GRAPHICS_LIGHT_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/array.h"
#include "vt/base/object.h"
#include "vt/graphics/vector3f.h"

// The host's record of one light (48 bytes, little-endian).
struct LightRecord {
  double x;          // -direction.x
  double y;          // -direction.y
  double z;          // direction.z
  double intensity;  // intensity x 100
  int32_t unitY;     // unitDirection.y x -16384
  int32_t unitX;     // unitDirection.x x -16384
  int32_t unitZ;     // unitDirection.z x 16384
  uint8_t unused[4];
};
static_assert(sizeof(LightRecord) == 48);

// The host's record of a light set inside the old chart record. `lights`
// is the set's own block, valid until the set changes or is destroyed.
struct LightSetRecord {
  double ambient;
  int16_t flags;  // 128: edges on
  int16_t count;
  LightRecord *lights;
};

class VtInfLight3 : public VtObject {
  VT_CLASS(VtInfLight3)

 public:
  VtInfLight3() : VtInfLight3(VtVector3f(0, 0, 1), 1) {}
  VtInfLight3(const VtVector3f &direction, float intensity);

  void SetDirection(const VtVector3f &d);
  // Clamped to -1..1.
  void SetIntensity(float value);
  const VtVector3f &GetDirection() const { return direction; }
  const VtVector3f &GetUnitDirection() const { return unitDirection; }
  float GetIntensity() const { return intensity; }
  int GetIntensityFixed() const { return intensityFixed; }

  void ToLightRecord(LightRecord &record) const;
  void FromLightRecord(const LightRecord &record);

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // 0 for equal intensities and matching directions, else 1.
  virtual int CompareContents(const VtInfLight3 *other) const;

 private:
  VtVector3f direction;  // as last set, for the host record only
  VtVector3f unitDirection;
  float intensity = 0;
  int intensityFixed = 0;
};

class VtLight3 : public VtObject {
  VT_CLASS(VtLight3)

 public:
  VtLight3() : VtLight3(0.15f, 0.5f, -1) {}
  // Below full ambient light the set starts with one light along +z;
  // without memory for it the set takes full ambient light instead.
  VtLight3(float ambient, float edgeShade, int edgesOn);
  ~VtLight3() override;

  void SetAmbient(float value);
  void SetEdgeShade(float value);
  void SetEdgesOn(int flag);
  // 1101 for a zero direction or intensity, 1100 without memory.
  int AddLight(const VtVector3f &direction, float intensity);
  // 1102 when no light matches the direction and exact intensity.
  int RemoveLight(const VtVector3f &direction, float intensity);
  int ModifyLight(const VtVector3f &direction, float intensity, const VtVector3f &newDirection,
                  float newIntensity);
  int RemoveLightAt(int index);
  void Clear();
  int Assign(const VtLight3 &other);

  VtInfLight3 *GetLight(int index) const;
  int GetLightCount() const { return lights.GetSize(); }
  float GetAmbient() const { return ambient; }
  int GetAmbientFixed() const { return ambientFixed; }
  float GetEdgeShade() const { return edgeShade; }
  // -1 while edges are off.
  int GetEdgeShadeFixed() const { return edgeShadeFixed; }
  void SetEdgeShadeFixed(int shade) { edgeShadeFixed = shade; }
  int GetEdgesOn() const { return edgesOn; }
  // The brightness (0 to 65536) of a face whose unit normal is `normal`.
  int Shade(const VtVector3f &normal) const;

  void ToLightSetRecord(LightSetRecord &record) const;
  void FromLightSetRecord(const LightSetRecord &record);

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  virtual int CompareContents(const VtLight3 *other) const;

 private:
  int find_light(const VtVector3f &direction, float intensity) const;
  // A new light in slot index (the array's status, or 1100).
  int put_light(int index, const VtVector3f &direction, float intensity);
  void rebuild_host_lights();
  int drop_slot(int index);

  VtArray lights;
  float ambient = 0;
  int ambientFixed = 0;
  float edgeShade = 0;
  int edgeShadeFixed = -1;
  int edgesOn = 0;
  LightRecord *hostLights = nullptr;
  int hostCount = 0;  // records the block holds
};

#endif
