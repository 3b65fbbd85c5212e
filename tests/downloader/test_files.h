#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Fixture files for the download tests, written where the loopback servers serve them.

// Byte i of every fixture: depends on i, so a moved, doubled or missing range shows.
uint8_t FixtureByte(int64_t i);
// Environment variable of the test run; empty when unset.
std::string Env(const char* name);
// A Unix path as Wine's Z: drive sees it.
std::string WinePath(const std::string& unixPath);
// Writes a fixture file of `size` bytes under $TEST_WWW_DIR; returns its URL path, "/" and a name
// made from `name` that is unique to this test process.
std::string ServeFixture(const std::string& name, int64_t size);
// A fixture of `size` zero bytes, left sparse so that even a large one costs no time or disk;
// returns its URL path as ServeFixture does.
std::string ServeZeros(const std::string& name, int64_t size);
// Deletes every fixture file this process has served.
void RemoveServedFixtures();
std::string NginxUrl(const std::string& urlPath);
// Empty when `path` holds exactly the fixture bytes of `size`, else what differs.
std::string CompareWithFixture(const std::string& path, int64_t size);
// The Range headers nginx logged for one URL path, in log order.
std::vector<std::string> LoggedRanges(const std::string& urlPath);
void WriteWholeFileForTest(const std::string& path, const std::string& bytes);
std::string ReadWholeFileForTest(const std::string& path);
