// One table per record type says which text key fills which field, how it is read and what its
// default is. The compiler fills records from it and mdxtool decodes records with it, so a
// field is described once.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

enum class MdFieldKind : BYTE {
  U8,      // low byte of a number
  Flag,    // one byte, 1 when the number is nonzero
  U16,     // low 16 bits of a number
  I16,     // low 16 bits of a number, shown signed
  U32,     // 32-bit number
  Mm10,    // decimal fraction in mm, stored as u16 trunc(v x 10 + 0.5)
  Fixed4,  // decimal fraction, stored as i32 trunc(v x 10000 + 0.5)
  Bits,    // the low `width` bits of a number, at `shift` in the u32 at `offset`
};

struct MdField {
  std::string key;   // text key; list element in `element`
  WORD offset;       // from the record start
  MdFieldKind kind;
  BYTE element = 0;
  BYTE shift = 0;
  BYTE width = 1;
  LONG defNumber = 0;    // default of the number kinds
  float defFloat = 0.f;  // default of Mm10 and Fixed4, in the text's unit
};

// The fixed fields of a record type, in the order the compiler reads their keys; empty for
// types whose layout is not key-per-field. BASE_FEATURES gives its whole table.
const std::vector<MdField>& ModelRecordFields(SHORT type);

// Name of a field for dumps: the key, with "[i]" for list elements of multi-element keys.
std::string MdFieldName(const MdField& field);

// Stores a number or fraction into the field's bytes of a record.
void MdStoreNumber(BYTE* record, const MdField& field, LONG value);
void MdStoreFloat(BYTE* record, const MdField& field, float value);
// Reads the field back as a number (signed kinds sign-extended).
LONG MdLoadField(const BYTE* record, const MdField& field);

// trunc(v x scale + 0.5) in single precision, held to the 32-bit range.
LONG MdScaleFraction(float value, float scale);
