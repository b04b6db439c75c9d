// Point containment by the even-odd rule over a path's rings, and the
// union of overlapping rings of a VtPath2f into one outline, so that a
// shape built of overlapping outlines (a stroked wide or dashed line) fills
// and frames without seams. Both rings of a union are expected to run in
// the same direction, as rings built by the same code do.
#ifndef VORLA_VT_LIB_POLYGON_H
#define VORLA_VT_LIB_POLYGON_H

#include "vt/lib/path.h"

// -1 when the horizontal ray from p towards +x crosses the edge b-c, with
// a the vertex before b and d the one after c; 0 otherwise. A ray through
// a vertex the outline passes on counts once, one touching a local top or
// bottom twice or not at all.
int EdgeCrossing(VtPoint2f p, VtPoint2f a, VtPoint2f b, VtPoint2f c, VtPoint2f d);
// -1 when p lies inside the given sub-path, or with firstOnly 0 inside the
// rings from it to the chain's end taken together (even-odd); else 0.
int IsInside(const VtPath2i &path, VtPoint2f p, int firstOnly);
int IsInside(const VtPath2f &path, VtPoint2f p, int firstOnly);

// Merges ring b into ring a when they overlap: a takes the union's
// outer outline (keeping its paint) and b is cleared; each hole the union
// encloses becomes a ring of its own linked directly behind a, running
// the other way, so that the rings fill the union by the even-odd rule. A
// ring inside the other is dropped, unless it runs the other way: then it
// is a hole and stays. Intersection vertices get the corner bit when `corner` is
// nonzero. 0; VT_NO_MEMORY without memory; VT_NOTHING_DONE when the outline walk does not
// close or the rings cross more often than their edges can (degenerate
// rings: a and b keep their vertices, intersection points added).
int UniteRings(VtPath2f *a, VtPath2f *b, int corner);
// Merges every pair of overlapping rings of the chain, removing the rings
// merged away. A ring that joins an outline is first taken out of the
// outline's holes that it reaches (a piece wholly within a hole stays
// there as a ring of its own). The chain never ends with more rings than
// it began with, a failed merge included: holes beyond that are filled
// in. 0, or VT_NO_MEMORY for any failure (rings merged before stay so).
int MergeSubPaths(VtPath2f *path, int corner);

#endif
