// Tracking the mouse over drawing objects in worksheet windows: the state
// a press sets, the per-state drag and release steps, and the drawing
// tools' runs with their feedback in highlight (XOR) mode. One tracking
// record serves the process: a run never overlaps another. Points are
// {v, h}, rectangles {top, left, bottom, right}, inclusive, in the
// coordinates of the current worksheet window's axes.
#ifndef VORLA_OBJECTS_FRAMES_OBJTRACK_H
#define VORLA_OBJECTS_FRAMES_OBJTRACK_H

#include <cstdint>

#include "objects/frames/tool_geometry.h"

// The drag in progress.
enum : int32_t {
  TRACK_IDLE = 0,       // no tool
  TRACK_TOOL_IDLE = 1,  // idle with a tool
  TRACK_RESIZE = 2,
  TRACK_MOVE = 3,
  TRACK_BAND = 4,  // rubber rectangle: the arrow's marquee or a rectangle tool
  TRACK_ARC = 5,
  TRACK_LINE = 6,
  TRACK_POLYGON = 7,
  TRACK_OVAL = 8,
  TRACK_CONTROL = 9,  // a sheet control tracks the mouse
  TRACK_VERTEX = 11,
  TRACK_LINE_END = 12,
  TRACK_DOUBLE_CLICK = 13,
  TRACK_POINT = 14,
  TRACK_CHART = 15,
  TRACK_DONE = 16,  // the press did all there was to do
};

// Bits of the event flags of a press, motion or release.
enum : uint16_t {
  TRACK_KEY_CONTROL = 0x0001,  // snaps to cell edges
  TRACK_KEY_SHIFT = 0x0002,
  TRACK_DOUBLE = 0x0004,
  TRACK_FURTHER_CLICK = 0x0008,
  TRACK_CLICK = 0x0010,  // released near the press, soon after it
  TRACK_REPEAT = 0x0020,
  TRACK_BUTTON_1 = 0x0040,
  TRACK_BUTTON_3 = 0x0100,
  TRACK_BUTTON_2 = 0x0200,
  TRACK_KEY_ALT = 0x0400,
};

// The built-in tools, as the tool sets number them; a creating tool's
// object kind is its number.
enum {
  TOOL_NONE = 0,
  TOOL_ARROW = 1,
  TOOL_TEXT = 2,
  TOOL_BUTTON = 3,
  TOOL_CHART = 4,
  TOOL_LINE = 5,
  TOOL_ARC = 6,
  TOOL_OVAL = 7,
  TOOL_BOX = 8,
  TOOL_POLYGON = 9,
  TOOL_POINT = 10,
};

// The polygon tool's vertex limit.
constexpr int POLYGON_TOOL_POINTS = 100;

struct RubberRect {
  int32_t rect[4];    // as shown
  int32_t anchor[2];  // the press point the band is spanned from
  int16_t shown;
};

struct RubberLine {
  int32_t fixed[2];
  int32_t end[2];
  int16_t shown;
};

struct ArcRun {
  int32_t start[2];
  int32_t end[2];
  int16_t mode;  // 0 undecided; 1 leaves the start horizontally, 2 vertically
  int16_t shown;
};

struct OvalRun {
  int32_t first[2];
  int32_t second[2];
  int16_t shown;
};

struct PolygonRun {
  int32_t (*points)[2];  // owned, POLYGON_TOOL_POINTS; kept for the process
  int16_t count;
};

// A resize, line-end drag or move of the selected objects.
struct ReshapeRun {
  int32_t selection[4];  // the selected unlocked objects' union at the press
  ResizeAxis vertical;
  ResizeAxis horizontal;
  int16_t line_order;  // line ends: the corner order, as the line's direction bits
  int32_t press[2];    // moves: the press point
  int32_t offset[2];   // moves: from the press point to the selection's top-left
  int32_t size[2];     // moves: the selection's height and width
};

// Bits of VertexRun::conditions.
enum : int16_t {
  VERTEX_NO_PREVIOUS = 0x1,  // vertex 0 of an open shape
  VERTEX_NO_NEXT = 0x2,      // the last vertex of an open shape
  VERTEX_SMOOTHED = 0x4,
  VERTEX_FEW_POINTS = 0x8,  // three points or fewer
};
// The feedback's points: the vertex and three neighbours each side.
constexpr int VERTEX_RING = 7;

struct DrawObject;

// A polygon vertex being dragged.
struct VertexRun {
  DrawObject *polygon;
  int32_t frame[4];  // the polygon's frame at the press
  int16_t index;
  int32_t offset[2];  // from the pressed point to the vertex
  int32_t ring[VERTEX_RING][2];
  int16_t ring_index[VERTEX_RING];
  int32_t centre[2];  // where the vertex is shown
  int16_t shown;
  int16_t conditions;  // VERTEX_*
};

struct ObjectTracking {
  int32_t state;     // TRACK_*
  uint16_t flags;    // TRACK_* bits of the event being handled
  int32_t clamp[4];  // where the pointer is confined during a run
  RubberRect band;
  RubberLine line;
  ArcRun arc;
  OvalRun oval;
  PolygonRun polygon;
  int32_t point[2];  // the point tool's press
  ReshapeRun reshape;
  VertexRun vertex;
  // Raised around a release step: a tool made the object being created.
  int16_t tool_creation_pending;
};

// The process's tracking record.
ObjectTracking *objtrack();

// The current tool's number (TOOL_*), and non-zero when its item runs a
// script of its own.
int objtrack_tool();
int objtrack_tool_scripted();

// Per-state drag step at the point: 0 in state 0, else 1.
int objtrack_drag_step(const int32_t point[2]);
// Per-state release step: 0 when no tracking ran, else 1 (the polygon
// tool keeps its state while the shape goes on).
int objtrack_release_step(int32_t v, int32_t h);

#endif
