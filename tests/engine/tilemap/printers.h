#pragma once
// Readable values in failure messages for the cell types and the tables of cases.

#include <ostream>

#include "engine/tilemap/grid.h"

namespace engine {

inline void PrintTo(Vec3Int c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
}

inline void PrintTo(const CellBounds& b, std::ostream* os) {
  *os << "{origin ";
  PrintTo(b.origin, os);
  *os << ", size ";
  PrintTo(b.size, os);
  *os << "}";
}

inline void PrintTo(Vec3 v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace engine
