// The module's own MD5 (RFC 1321) and RC4, and the scrambler of the password that goes to the
// printer in the job header. RC4 is weak; it stays for the security levels and devices that
// require it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/types.h"

struct PDF_MD5_CONTEXT {
  DWORD state[4];
  DWORD count[2];  // bits, low word first
  BYTE buffer[64];
};

void PdfMd5Init(PDF_MD5_CONTEXT* context);
void PdfMd5Update(PDF_MD5_CONTEXT* context, const BYTE* data, DWORD length);
// Writes the 16-byte digest and clears the context.
void PdfMd5Final(PDF_MD5_CONTEXT* context, BYTE out[16]);
// False without data (a NULL pointer) or output.
bool PdfMd5(const BYTE* data, DWORD length, BYTE out[16]);

// RC4 of length bytes (key schedule, then the keystream XOR-ed in); out may equal data.
// Returns length; 0 for an empty key or missing buffers.
DWORD Rc4Crypt(const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length, BYTE* out);

// The 256-byte starting state of the password scrambler: a permutation of 0..255 that the
// printer shares. It is a setting (process-wide, not synchronised) so that a deployment whose
// devices use another table can set it; the default is the module's own table.
std::array<BYTE, 256>& PasswordScrambleTable();
// False (table unchanged) unless table is a permutation of 0..255.
bool SetPasswordScrambleTable(const std::array<BYTE, 256>& table);

// Runs the RC4 keystream generator from the scramble table and XORs it into text; returns 1
// (0 for missing buffers). The output has the input's length.
int ScramblePassword(const BYTE* text, DWORD length, BYTE* out);

// Clears key material so that the stores are kept.
void PdfSecureWipe(void* data, std::size_t length);
