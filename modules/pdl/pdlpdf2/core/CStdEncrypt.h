// CStdEncrypt: the Standard security handler (ISO 32000-1 7.6.3; revision 5 as published for
// 256-bit AES): the encryption dictionary and the file key from the setup block's settings.
#pragma once

#include <string>

#include "PdfObject.h"
#include "printer_setup.h"

class CStdEncrypt : public CPdfObject {
 public:
  CStdEncrypt(CPdfWriter* writer, DWORD objectNumber) : CPdfObject(writer, objectNumber) {}
  ~CStdEncrypt() override;

  // Level, permissions and passwords from the block (text of codePage, hashed as the level's
  // encoding makes it: PdfPassword.h); O, U and the file key (and for level 5 UE, OE and Perms).
  // Nothing without a block. False when a password field cannot be read or encoded or a step
  // fails; no key is then available.
  bool SetSecurity(const PRINTER_SETUP_BLOCK* setup, const BYTE documentId[16], UINT codePage);
  // The same from values (the block's reading done): the passwords' bytes as hashed. An empty
  // owner password stands for random bytes, so that no password but a given owner's one opens
  // the document with the owner's rights.
  bool SetSecurity(WORD level, LONG permissions, const std::string& ownerPassword, const std::string& userPassword,
                   const BYTE documentId[16]);
  // A stored password field as the level's bytes.
  static bool ReadPassword(const PRINTER_SETUP_BLOCK* setup, const CHAR* field, UINT codePage, std::string& out);
  // Copies the key when it fits; its length (0: no key).
  DWORD GetFileKey(BYTE* buffer, DWORD size) const;
  DWORD GetMethod() const { return method_; }
  BYTE GetV() const { return v_; }
  BYTE GetR() const { return r_; }
  LONG GetP() const { return p_; }
  const BYTE* GetO() const { return o_; }
  const BYTE* GetU() const { return u_; }
  const BYTE* GetOE() const { return oe_; }
  const BYTE* GetUE() const { return ue_; }
  const BYTE* GetPerms() const { return perms_; }
  DWORD WriteObjectInfo() override;

  static void PadPassword(const std::string& password, BYTE out[32]);

 private:
  bool SetSecurityWith(WORD level, LONG permissions, const std::string& owner, const std::string& user,
                       const BYTE documentId[16]);
  void ComputeOwnerEntry(const std::string& owner, const std::string& user);
  void ComputeFileKey(const std::string& user, const BYTE documentId[16]);
  void ComputeUserEntry(const std::string& user, const BYTE documentId[16]);
  bool ComputeAes256Entries(const std::string& user, const std::string& owner);
  bool ComputePerms();

  char filter_[16] = "Standard";
  BYTE v_ = 0;
  DWORD length_ = 40;
  BYTE r_ = 0;
  BYTE o_[48] = {}, u_[48] = {}, oe_[32] = {}, ue_[32] = {};
  LONG p_ = 0;
  BYTE perms_[16] = {};
  DWORD flags_ = 0;
  BYTE key_[32] = {};
  DWORD keyLength_ = 0;
  DWORD method_ = 0;
};
