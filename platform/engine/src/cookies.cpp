/*
 * Turns Set-Cookie lines into stored cookies and stored cookies back into request headers. Store
 * splits a line into name, value and attributes, fills in a missing domain or path from the URL,
 * and replaces a cookie with the same identity. HeaderFor puts each stored cookie through the
 * domain, path and secure tests and joins those that pass, in storage order. Both take host and
 * path from the same URL helpers, so defaults and later lookups agree.
 */
#include "cookies.h"

#include <cstdio>
#include <cstdlib>

#include "text.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool DomainMatches(const std::string& host, std::string domain) {
  if (!domain.empty() && domain[0] == '.') domain = domain.substr(1);
  if (host == domain) return true;
  return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
}

bool PathMatches(const std::string& path, const std::string& cookiePath) {
  if (cookiePath.empty() || cookiePath == "/") return true;
  if (path.compare(0, cookiePath.size(), cookiePath) != 0) return false;
  // The prefix must end at a path boundary: "/foo" covers "/foo" and "/foo/bar" but not "/foobar".
  // The index is in range because equal length was accepted first.
  return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

// The expiry date of an "expires=" attribute, as seconds since 1970 (0 when unreadable).
int ParseExpires(const std::string& text) {
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  int day = 0, year = 0, h = 0, m = 0, s = 0;
  char month[4] = {};
  const char* p = text.c_str();
  while (*p && (*p < '0' || *p > '9')) p++;
  // Suppressed separators do not count, so day, month and year make 3; a missing time leaves
  // midnight.
  if (sscanf(p, "%d%*[ -]%3s%*[ -]%d %d:%d:%d", &day, month, &year, &h, &m, &s) < 3) return 0;
  int mon = -1;
  for (int i = 0; i < 12; i++)
    if (Lower(month) == kMonths[i]) mon = i;
  if (mon < 0) return 0;
  if (year < 100) year += 2000;
  // Days from 1970-01-01 to the date (proleptic Gregorian calendar).
  int y = year - (mon < 2);
  int era = y / 400;
  int yoe = y - era * 400;
  // The year is counted from March so that a leap day falls at its end. For 2 January 1970, y is
  // 1969 and doy is 306 + 1 = 307; doe becomes 135081 and days comes to 1.
  int doy = (153 * (mon + (mon > 1 ? -2 : 10)) + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long days = (long long)era * 146097 + doe - 719468;
  return (int)(days * 86400 + h * 3600 + m * 60 + s);
}

// Host and path parts of an http(s) or file URL.
std::string UrlHost(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::string();
  size_t start = scheme + 3;
  size_t end = url.find_first_of(":/?#", start);
  return Lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

std::string UrlPath(const std::string& url) {
  size_t scheme = url.find("://");
  size_t start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
  if (start == std::string::npos) return "/";
  size_t end = url.find_first_of("?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

void CookieJar::Store(const std::string& url, const std::string& line) {
  Cookie cookie;
  size_t at = 0;
  bool first = true;
  bool expired = false;
  // Admits at == size, so a trailing ';' yields one empty part, which matches no attribute.
  while (at <= line.size()) {
    size_t semi = line.find(';', at);
    std::string part = Trim(line.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    size_t eq = part.find('=');
    std::string key = Trim(part.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : Trim(part.substr(eq + 1));
    if (first) {
      if (key.empty()) return;
      cookie.name = key;
      cookie.value = value;
      first = false;
    } else {
      std::string attribute = Lower(key);
      if (attribute == "domain") cookie.domain = Lower(value);
      if (attribute == "path") cookie.path = value;
      if (attribute == "secure") cookie.secure = true;
      if (attribute == "httponly") cookie.httpOnly = true;
      if (attribute == "expires") cookie.expires = ParseExpires(value);
      if (attribute == "max-age" && atoi(value.c_str()) <= 0) expired = true;
    }
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  if (cookie.domain.empty()) cookie.domain = UrlHost(url);
  if (cookie.path.empty()) {
    std::string path = UrlPath(url);
    size_t slash = path.rfind('/');
    // "/shop/cart.html" defaults to "/shop", "/index.html" to "/".
    cookie.path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
  // Name, domain and path together identify a cookie. The old entry goes even when the new one is
  // expired, which is how max-age=0 deletes; otherwise the new one joins at the end.
  for (size_t i = 0; i < cookies.size(); i++) {
    const Cookie& c = cookies[i];
    if (c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path) {
      cookies.erase(cookies.begin() + i);
      break;
    }
  }
  if (!expired) cookies.push_back(cookie);
}

std::string CookieJar::HeaderFor(const std::string& url) const {
  std::string host = UrlHost(url);
  std::string path = UrlPath(url);
  bool secure = url.compare(0, 8, "https://") == 0;
  std::string header;
  for (const Cookie& c : cookies) {
    if (!DomainMatches(host, c.domain) || !PathMatches(path, c.path) || (c.secure && !secure)) continue;
    if (!header.empty()) header += "; ";
    header += c.name + "=" + c.value;
  }
  return header;
}

void CookieJar::ClearAll() { cookies.clear(); }

// A cookie whose expiry date could not be read has expires 0 as well, so it goes with the session
// cookies.
void CookieJar::ClearSession() {
  std::vector<Cookie> kept;
  for (const Cookie& c : cookies)
    if (c.expires != 0) kept.push_back(c);
  cookies.swap(kept);
}
