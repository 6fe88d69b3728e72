/*
 * Turns model, paper and setting values into text ids, item lists and corrected values, without
 * touching a window or a stored setting. The functions share no state, so each result depends on
 * the arguments alone. PunchItems and PunchValue belong together: the first builds the hole list,
 * the second pulls a stored value into what the finisher can punch, so a change to the values of
 * one has to be made in the other.
 */
#include "FinishingLists.h"

#include <initializer_list>

namespace finishing {

namespace {

bool In(int v, std::initializer_list<int> set) {
  for (int s : set) {
    if (s == v) return true;
  }
  return false;
}

// The values of two, three and four holes: without positions, or at the edge of the current one.
void HoleValues(bool positions, WORD current, WORD out[3]) {
  // With positions the values go up by 3 for each hole count at the same edge. A current 9 gives
  // 6, 9, 12, so a change from three to four holes gives 12 and keeps the edge. A current 0 or 2
  // gives 5, 8, 11.
  if (!positions) {
    out[0] = 2, out[1] = 3, out[2] = 4;
  } else if (In(current, {6, 9, 12})) {
    out[0] = 6, out[1] = 9, out[2] = 12;
  } else if (In(current, {7, 10, 13})) {
    out[0] = 7, out[1] = 10, out[2] = 13;
  } else {
    out[0] = 5, out[1] = 8, out[2] = 11;
  }
}

}  // namespace

WORD PageTemplate(BYTE type, DWORD major, bool western) {
  const WORD older = major >= 5 ? 11151 : 11152;
  switch (type) {
    case 1: case 13: case 41: return 11163;
    case 17: return 11153;
    case 18: return 11156;
    case 192: return 11154;
    case 193: return 11155;
    case 9: return major > 5 ? 11150 : older;
    default: return major > 5 && western ? 11150 : older;
  }
}

std::vector<Item> PunchItems(const PunchChoice& c) {
  WORD v[3];
  HoleValues(c.positions, c.current, v);
  const Item two{kTwoHole, v[0]}, three{kThreeHole, v[1]}, four{kFourHole, v[2]};
  switch (c.finisherPunch) {
    case 1: return {two};
    case 4: return {four};
    case 2: case 3: {
      // PunchValue lets 0 through for finisher 2, so this entry survives the correction.
      if (c.finisherPunch == 2 && c.automatic) return {{kAuto, 0}};
      const Item other = c.finisherPunch == 2 ? three : four;
      // The paper narrows the list only while punching and an edge are both on.
      if (!c.punchOn || !c.edgeOn) return {two, other};
      const bool shortEdge = c.edge == 2 || c.edge == 3, longEdge = c.edge == 0 || c.edge == 1;
      const WORD p = c.paperPunch;
      // Paper choice 1 on edge 2 under the punch rule leaves two holes only.
      if (p == 2 || ((p == 1 || p == 3) && c.punchRule && shortEdge)) return {two};
      if (p == 4 || (p == 3 && c.punchRule && longEdge)) return {other};
      return {two, other};
    }
    default: return {};
  }
}

WORD PunchValue(WORD finisherPunch, bool positions, WORD value) {
  switch (finisherPunch) {
    case 1:
      if (!positions) return 2;
      return In(value, {5, 6, 7}) ? value : WORD{5};
    case 2:
      if (value == 0) return 0;
      // Plain and positioned values both pass. Value 12 becomes 2 here and, with positions, 5 on
      // the next line.
      if (!In(value, {2, 3, 5, 6, 7, 8, 9, 10})) value = 2;
      if (positions && value == 2) return 5;
      if (positions && value == 3) return 8;
      return value;
    case 3:
      if (!In(value, {2, 4, 5, 6, 7, 11, 12, 13})) value = 2;
      if (positions && value == 2) return 5;
      if (positions && value == 4) return 11;
      return value;
    case 4:
      if (!positions) return 4;
      return In(value, {11, 12, 13}) ? value : WORD{11};
    default: return value;
  }
}

std::vector<Item> EdgeItems(bool punchRule, int direction) {
  const bool portrait = direction == 1;
  std::vector<Item> items;
  if (punchRule) {
    items.push_back({WORD(portrait ? 6343 : 6347), 0});
    items.push_back({WORD(portrait ? 6344 : 6348), 1});
  }
  items.push_back({WORD(portrait ? 6345 : 6349), 2});
  items.push_back({WORD(portrait ? 6346 : 6350), 3});
  items.push_back({kCustomEdge, 4});
  return items;
}

WORD PaperHint(int paper, bool upperRight, bool landscape) {
  // Upper right in portrait and upper left in landscape give 978, the other two cases 977.
  if (paper == 1 || paper == 9) return upperRight != landscape ? 978 : 977;
  if (In(paper, {3, 4, 5, 8, 12, 14})) {
    if (upperRight) return landscape ? 979 : 978;
    return landscape ? 978 : 979;
  }
  if (paper == 13) {
    if (upperRight) return landscape ? 977 : 979;
    return landscape ? 979 : 977;
  }
  return 979;
}

int StapleMaximum(bool enableStapleCount, const MD_FINISHER* f, WORD paperValue) {
  if (!enableStapleCount || f == nullptr || f->StapleCount == 0) return 0;
  return In(paperValue, {1, 9, 13}) ? f->MAXStapleA : f->MAXStapleB;
}

std::pair<WORD, WORD> CornerTexts(bool edgeOn, WORD word, int cls) {
  WORD left = kUpperLeft, right = kUpperRight;
  if (!edgeOn) return {left, right};
  // Bits 0-7 hold the edge code, 10-11 the direction, 12-13 and 14-15 the custom code for portrait
  // and landscape. 0x0401 is edge 1 in portrait: it matches the second row, and class 1 then
  // renames the left corner to lower right.
  const int e = word & 0xFF, d = (word >> 10) & 0x3, a = (word >> 12) & 0x3, b = (word >> 14) & 0x3;
  auto matches = [&](int e1, int e2, int aValue, int bValue) {
    if (d == 1) return e == e1 || (e == 4 && a == aValue);
    if (d == 2) return e == e2 || (e == 4 && b == bValue);
    return false;
  };
  // Each row: the edge codes in portrait and landscape, and the custom codes that equal them.
  if (matches(0, 2, 0, 2)) {
    if (cls == 3) right = kLowerLeft;
  } else if (matches(1, 3, 1, 3)) {
    if (cls == 1 || cls == 2) {
      left = kLowerRight;
    } else if (cls == 3) {
      left = kUpperRight;
      right = kLowerRight;
    }
  } else if (matches(2, 0, 2, 0)) {
    if (cls == 1 || cls == 2) left = kUpperRight;
  } else if (matches(3, 1, 3, 1)) {
    if (cls != 0) {
      left = kLowerLeft;
      right = kLowerRight;
    }
  }
  return {left, right};
}

}  // namespace finishing
