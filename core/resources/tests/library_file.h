// The built resource library opened as a data file, as the printer data opens it, for the
// tests that read its resources.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/config.h"
#include "platform/loader.h"
#include "platform/resources.h"

namespace rctest {

class LibraryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    module_ = LoadLibraryExW(u"QWRC31RT.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }
  // A resource's bytes; empty when it is missing.
  std::string Bytes(WORD id, const char* type) {
    HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (info == nullptr) return {};
    const char* p = static_cast<const char*>(LockResource(LoadResource(module_, info)));
    return p != nullptr ? std::string(p, SizeofResource(module_, info)) : std::string();
  }
  HMODULE module_ = nullptr;
};

}  // namespace rctest
