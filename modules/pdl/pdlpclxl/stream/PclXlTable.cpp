/*
 * Turns enum values back into their names and checks attribute types by expanding the header's
 * tables into switches; a value outside its table, such as one cast from a stray byte, gives "?"
 * or false.
 */
#include "PclXlTable.h"

const char* XlTypeName(XlType t) {
  switch (t) {
#define V(name, tag) \
  case XlType::name: return #name;
    PCLXL_DATA_TYPES(V)
#undef V
  }
  return "?";
}

const char* XlAttrName(XlAttr a) {
  switch (a) {
#define V(name, id, type, type2) \
  case XlAttr::name: return #name;
    PCLXL_ATTRIBUTES(V)
#undef V
  }
  return "?";
}

const char* XlOpName(XlOp op) {
  switch (op) {
#define V(name, byte) \
  case XlOp::name: return #name;
    PCLXL_OPERATORS(V)
#undef V
  }
  return "?";
}

bool XlAttrTakes(XlAttr a, XlType t) {
  switch (a) {
#define V(name, id, type, type2) \
  case XlAttr::name: return t == XlType::type || t == XlType::type2;
    PCLXL_ATTRIBUTES(V)
#undef V
  }
  return false;
}
