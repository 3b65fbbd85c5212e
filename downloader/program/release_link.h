#pragma once
#include <string>

// The page title goes into a URL path, so only a plain version token may: ASCII letters, digits,
// ".", "-", "_" and "+", not empty and not starting with ".".
bool IsVersionToken(const std::string& title);

// prefix + version + "/orvane.security.zip"; empty when the title is not a version token.
std::string FormReleaseLink(const std::string& prefix, const std::string& title);
