// The information box at attach when the engine file is missing, answered in a child process.
#include "velmora_fixture.h"

namespace {

// Runs in the child, in the working directory the parent chose.
TEST(VelmoraStartupScenario, DISABLED_LoadFromWorkingDirectory) {
  std::string error;
  host_runtime::SupportLibrary library = host_runtime::LoadSupportLibrary(VelmoraPath(), kVelmoraListEntry, &error);
  ASSERT_NE(library.info, nullptr) << error;  // start-up goes on after the box
  EXPECT_EQ(library.info->formatVersion, 20000101u);
  host_runtime::UnloadSupportLibrary(library);
}

struct StartupCase {
  bool engineFilePresent;
  size_t boxes;
};

TEST(VelmoraStartup, ShowsTheMissingEngineFileBoxAndLoadsAnyway) {
  for (const StartupCase& c : {StartupCase{false, 1}, StartupCase{true, 0}}) {
    const std::string directory = test_support::MakeTempDirectory("velmora-startup");
    if (c.engineFilePresent) {
      ASSERT_TRUE(test_support::WriteFileBytes(directory + "\\node.dll"));
    }
    test_support::ChildOptions options =
        test_support::ScenarioOfThisExecutable("VelmoraStartupScenario.DISABLED_LoadFromWorkingDirectory");
    options.workingDirectory = directory;
    const test_support::ChildResult child = test_support::RunChild(options);
    test_support::RemoveTree(directory);

    ASSERT_TRUE(child.started);
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u) << "engine file present: " << c.engineFilePresent;
    ASSERT_EQ(child.boxes.size(), c.boxes) << "engine file present: " << c.engineFilePresent;
    if (c.boxes == 0) continue;
    EXPECT_EQ(child.boxes[0].title, "温馨提示");
    EXPECT_EQ(child.boxes[0].text, "文件：" + test_support::ThisExecutableDirectory() + "\\node.dll不存在！");
    EXPECT_EQ(child.boxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_EQ(child.boxes[0].icon, MB_ICONINFORMATION);
  }
}

}  // namespace
