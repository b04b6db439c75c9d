// The render family: drivers through which a chart draws everything that
// may lie in a 3D scene. The base owns the view, the light, the stack of
// saved model transforms and flat shading, and builds the 3D primitives
// from a few operations it leaves to the concrete driver. Nothing is drawn
// here: every result ends as a 2D call on the device driver underneath.
//
// Intensities are 16.16: 0x10000 full light, 0 black, negative a face
// turned away from the viewer.
#ifndef VORLA_VT_GRAPHICS_RENDER_DRIVER_BASE_H
#define VORLA_VT_GRAPHICS_RENDER_DRIVER_BASE_H

#include "vt/graphics/draw_driver.h"
#include "vt/graphics/light.h"
#include "vt/graphics/view3.h"

class VtArc2f;
class VtBrush;
class VtContourCursor;
class VtMarker;
class VtPath2f;
class VtPath3f;
class VtPen;

// One saved model transform: the three composed matrices a push changes,
// as they were before it, so that a pop costs three copies.
struct VtRenderState {
  VtRenderState *previous = nullptr;
  VtTransform3 orientation;
  VtTransform3 viewing;
  VtTransform3 full;
  int intensity = 0;    // of the pushed model's plane z = 0, -1 turned away
  int facesViewer = 0;  // the pushed x and y axes run along the screen's
};

// The faces of the unit cube: x = 0, y = 0, z = 0, x = 1, y = 1, z = 1;
// index 6 is any other polygon, shaded from its own first three points.
constexpr int kVtFaceCount = 6;
constexpr int kVtAnyFace = 6;

class VtRenderDriverBase : public VtDrawDriver {
 public:
  explicit VtRenderDriverBase(VtBaseTextDriver *text);
  ~VtRenderDriverBase() override;

  // Text in the scene: scaled by how the model's y (or x) axis is drawn
  // on the screen unless noScale.
  using VtDrawDriver::GetFontMetrics;
  const VtFontMetrics *GetFontMetrics() override { return GetFontMetrics(0); }
  const VtFontMetrics *GetFontMetrics(int noScale);
  float MeasureText(const char *text, int noScale, int arg) override;
  float MeasureString(const VtString &text, int noScale, int arg) override;

  // The 2D operations carried into the scene as real 3D (drawing mode 2).
  int DrawRectF(const VtRect2f &rect, const VtBrush &brush, const VtPen &pen) override;
  int DrawEllipse(const VtSegment2f &ellipse, const VtBrush &brush, const VtPen &pen) override;
  int DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) override;
  int DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen, int closed) override;
  // The text turned counter-clockwise by `angle` degrees in the current
  // model plane; `flags` the alignment of the draw drivers.
  int DrawTextF(const char *text, VtPoint2f position, int flags, int angle) override;
  // Nothing drawn. -1.
  int DrawPicture(intptr_t, int, const VtRect2i &) override { return -1; }

  virtual int DrawGlyphOutline(VtContourCursor &outline, int size);
  virtual void SetView2D(VtPoint2f origin, VtPoint2f deviceOrigin, VtPoint2f resolution);
  // Both answer the view's previous 3D flag.
  virtual int Disable3D(int popAll);
  virtual VtViewTransform3 *GetViewTransform() { return view; }
  // The view's fit of the data box into the target: the fit's answer.
  virtual int SetView3D(const VtView3 &newView, const VtRect2f &target, float minExtent,
                        VtBox3f *margins, VtBox3f &dataBox, VtBox3f &outerBox);
  virtual int Enable3D(int popAll);
  virtual void UpdateDeviceMapping(VtPoint2f origin, VtPoint2f deviceOrigin, VtPoint2f resolution,
                                   int recompose);
  // Copies the light and refreshes the six face intensities. 1, or 0
  // after posting the copy's status.
  virtual int SetLight(const VtLight3 &newLight);
  virtual VtDeviceDriver *GetDeviceDriver() = 0;
  virtual int GetTextMode(int) { return 0; }
  virtual void SetTextMode(int) {}
  // The point mapped, then the default marker: nothing drawn, 0.
  virtual int DrawMarker3D(VtPoint3f point, const VtMarker &marker);
  // A marker at a point of the current plane (a legend's key), drawn as
  // the scene's markers are.
  int DrawMarker(VtPoint2i point, const VtMarker &marker) override;
  virtual int GetFaceIntensity(int index) { return faceIntensity[index]; }
  // The intensity of the triangle, -1 when it faces away; with
  // visibilityOnly 1 for a visible one. `reversed` turns its winding.
  virtual int ShadeTriangle(VtPoint3f a, VtPoint3f b, VtPoint3f c, int visibilityOnly,
                            int reversed);
  // The plane's intensity whichever way it faces.
  virtual int ShadePlane(VtPoint3f a, VtPoint3f b, VtPoint3f c);
  virtual int ShadeModelPlane(int faceIndex);
  virtual int ShadeFace(const VtPath3f &polygon, int faceIndex);
  virtual int DrawLine3D(VtPoint3f a, VtPoint3f b, const VtPen &pen) = 0;
  virtual int DrawPolyline3D(const VtPath3f &polygon, const VtPen &pen) = 0;
  virtual int DrawLineRibbon(const VtPath2f &path, float depth, const VtPen &line,
                             const VtPen &outline);
  virtual int DrawUnitCube(const VtBrush &brush, const VtPen &pen) = 0;
  virtual int DrawBox(const VtBox3f &box, const VtBrush &brush, const VtPen &pen);
  virtual int DrawUnitSector(const VtBrush &brush, const VtPen &pen, float sweep, float topRadius,
                             int step, int startCap, int endCap, int allEdges) = 0;
  virtual int DrawSector(const VtArc2f &arc, float height, const VtBrush &brush, const VtPen &pen,
                         float topScale, int step, int startCap, int endCap, int allEdges);
  virtual int DrawRevolvedSector(const VtPath2f &profile, const VtBrush &brush, const VtPen &pen,
                                 float start, float sweep, int step, int startCap, int endCap) = 0;
  virtual int DrawFace(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
                       int faceIndex);
  virtual int FillFace(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
                       int intensity);
  virtual int FillProjected(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
                            int intensity, VtPath2i &projected) = 0;
  virtual int DrawRibbons(const VtPath2f &chain, float depth, const VtBrush &brush,
                          const VtPen &pen, int caps) = 0;
  // The text along the model x axis from the model origin.
  virtual int DrawTextPlane(const char *text);

  // 0, or 1100 with nothing changed. Every push that answered 0 is
  // matched by one pop.
  int PushTransform(const VtTransform3 &t, int faceIndex);
  void PopTransform();
  void PopAllTransforms();
  VtPoint2f TransformPoint2(VtPoint2f p) const;
  VtPoint2f ProjectPoint3(VtPoint3f p) const;
  // ProjectPoint3 in a 3D view, else TransformPoint2: every 2D
  // primitive's points go through here.
  VtPoint2f MapPoint(VtPoint3f p) const;
  void SetAmbient(float ambient);
  // 0 plain 2D, 1 the plane faces the viewer (drawn as 2D), 2 real 3D,
  // 3 the plane is turned away (nothing drawn).
  int GetDrawMode() const;
  // The top state's intensity; full light with the stack empty.
  int GetStateIntensity() const { return stateTop != nullptr ? stateTop->intensity : 0x10000; }
  const VtRenderState *GetState() const { return stateTop; }
  VtLight3 &GetLight() { return light; }
  // Shares another driver's view (not owned).
  void ShareView(VtViewTransform3 *shared) { view = shared; }

 protected:
  // The intensity for a 2D shape in the current plane: full light in 2D,
  // the plane's with a transform pushed, else the polygon's own.
  int PlaneIntensity(const VtPath3f &polygon);
  // The lighting of a world-frame unit normal.
  int LightNormal(const VtVector3f &normal) const;
  // Lighting of the triangle's normal in the world frame.
  int ShadeWorld(VtPoint3f a, VtPoint3f b, VtPoint3f c);
  float SceneScale(VtPoint3f along) const;
  // Posts the status and answers 0.
  int Fail(int code);

  int faceIntensity[kVtFaceCount] = {};
  VtViewTransform3 ownView;
  VtViewTransform3 *view;
  VtLight3 light;
  VtRenderState *stateTop = nullptr;
  VtFontMetrics scaledMetrics;
};

// Appends the n points after P0 of the quadratic curve P0-P1-P2 by forward
// differences; the last is P2 up to rounding. 0 or 1100.
int FlattenQuadratic2(VtPath2i &path, VtPoint2f p0, VtPoint2f p1, VtPoint2f p2, int n);
int FlattenQuadratic3(VtPath3f &path, VtPoint3f p0, VtPoint3f p1, VtPoint3f p2, int n);

#endif
