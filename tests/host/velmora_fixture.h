// velmora.dll loaded into the host stand-in, from a working directory of the
// test's own that holds an engine file (an empty one: nothing here binds the engine).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host_runtime.h"
#include "support/child_process.h"

// Carriage returns separate the fields. The GUID, the numbers 1 and 2 and the last field repeat
// what the library's own record reports, so a change there has to be made here too.
constexpr char kVelmoraListEntry[] = "velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\rvelmora浏览框支持库";

inline std::string VelmoraPath() { return test_support::ThisExecutableDirectory() + "\\velmora.dll"; }

class VelmoraInWorkingDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    previousDirectory_ = previous;
    directory_ = test_support::MakeTempDirectory("velmora-host");
    ASSERT_FALSE(directory_.empty());
    ASSERT_TRUE(test_support::WriteFileBytes(EngineFile()));
    // The engine file is written before this directory becomes current, so a test that loads the
    // library finds one there and no information box holds it up.
    SetCurrentDirectoryA(directory_.c_str());
    host_runtime::ResetHost();
  }
  void TearDown() override {
    host_runtime::UnloadSupportLibrary(library_);
    host_runtime::DestroyIdeMainWindow();
    host_runtime::ResetHost();
    // Leaving the directory has to come before RemoveTree, since Windows does not remove a
    // process's current directory.
    SetCurrentDirectoryA(previousDirectory_.c_str());
    test_support::RemoveTree(directory_);
  }
  std::string EngineFile() const { return directory_ + "\\node.dll"; }
  // Kept out of SetUp so that a test can first create the IDE window or set the program type.
  void Load() {
    std::string error;
    library_ = host_runtime::LoadSupportLibrary(VelmoraPath(), kVelmoraListEntry, &error);
    ASSERT_NE(library_.info, nullptr) << error;
  }

  std::string previousDirectory_;
  std::string directory_;
  host_runtime::SupportLibrary library_;
};
