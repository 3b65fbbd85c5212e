// Waits of the tests: each has a deadline, and its failure names what it waited for.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test_support {

// Checks `done` every 20 ms until it holds or `timeoutMs` have passed.
testing::AssertionResult WaitUntil(const std::string& what, DWORD timeoutMs, const std::function<bool()>& done);

}  // namespace test_support
