// A view's cookie jar: fed by Set-Cookie answers and wkeSetCookie, read back for
// requests, the cookie getters and the visitor.
#pragma once

#include <string>
#include <vector>

struct Cookie {
  std::string name, value, domain, path;  // UTF-8
  bool secure = false;
  bool httpOnly = false;
  int expires = 0;  // seconds since 1970; 0 for a session cookie
};

struct CookieJar {
  std::vector<Cookie> cookies;

  // Stores one Set-Cookie line received for (or set on) the given URL.
  void Store(const std::string& url, const std::string& setCookieLine);
  // "a=1; b=2" for the cookies a request to url carries; empty when none.
  std::string HeaderFor(const std::string& url) const;
  void ClearAll();
  void ClearSession();
};
