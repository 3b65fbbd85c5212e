/*
 * Turns the bytes of a page into wide text, and that text into the pieces held in a Document:
 * title, inline scripts, refresh request and visible text. ParseDocument makes one lower-cased
 * copy of the page and passes both to the helpers, which search the copy and cut results from the
 * original at the same offsets. No tree is built; each helper scans the text for tags by itself.
 * DecodeEntities runs on text already cut out, so decoded angle brackets are not taken for tags.
 */
#include "document.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "text.h"

namespace {

struct NamedEntity {
  const wchar_t* name;
  wchar_t value;
};
const NamedEntity kEntities[] = {
    {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", 0xA0},
    {L"copy", 0xA9}, {L"reg", 0xAE}, {L"middot", 0xB7}, {L"mdash", 0x2014}, {L"ndash", 0x2013},
    {L"hellip", 0x2026}, {L"ldquo", 0x201C}, {L"rdquo", 0x201D}, {L"lsquo", 0x2018}, {L"rsquo", 0x2019},
};

// Changes one character for one, so an offset found in the lowered copy is valid in the original.
std::wstring LowerW(std::wstring s) {
  for (wchar_t& c : s) c = (wchar_t)towlower(c);
  return s;
}

void AppendCodePoint(std::wstring& out, unsigned long cp) {
  if (cp == 0 || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp >= 0x10000) {
    // Split into a surrogate pair, as wchar_t holds 16 bits on Windows: 0x1F600 less 0x10000 is
    // 0xF600, giving 0xD83D and 0xDE00.
    cp -= 0x10000;
    out += (wchar_t)(0xD800 + (cp >> 10));
    out += (wchar_t)(0xDC00 + (cp & 0x3FF));
  } else {
    out += (wchar_t)cp;
  }
}

std::wstring CollapseBlanks(const std::wstring& text) {
  std::wstring out;
  bool blank = false;
  for (wchar_t c : text) {
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f') {
      // A blank run is just remembered here and written as one space before the next character, so
      // leading and trailing runs vanish. The no-break space is not in the list and survives.
      blank = !out.empty();
      continue;
    }
    if (blank) out += L' ';
    blank = false;
    out += c;
  }
  return out;
}

// The content of the first <tag ...>...</tag>, searched without regard to case.
bool ElementContent(const std::wstring& html, const std::wstring& lower, const wchar_t* tag, size_t from,
                    std::wstring& content, size_t& end) {
  std::wstring open = std::wstring(L"<") + tag;
  std::wstring close = std::wstring(L"</") + tag;
  size_t at = from;
  while ((at = lower.find(open, at)) != std::wstring::npos) {
    // The character after the name must end it, so a longer tag name with the same start is passed
    // over. End of text counts as '>', but the search for a real one below then fails.
    wchar_t next = at + open.size() < lower.size() ? lower[at + open.size()] : L'>';
    if (next == L'>' || next == L' ' || next == L'\t' || next == L'\r' || next == L'\n' || next == L'/') break;
    at += open.size();
  }
  if (at == std::wstring::npos) return false;
  size_t start = lower.find(L'>', at);
  if (start == std::wstring::npos) return false;
  size_t stop = lower.find(close, start + 1);
  // An unclosed element runs to the end of the text; end is then the text's size, which stops
  // ParseDocument's script loop.
  if (stop == std::wstring::npos) stop = lower.size();
  content = html.substr(start + 1, stop - start - 1);
  size_t closeEnd = lower.find(L'>', stop);
  end = closeEnd == std::wstring::npos ? lower.size() : closeEnd + 1;
  return true;
}

// The visible text: tags dropped, head, script and style skipped.
std::wstring VisibleText(const std::wstring& html, const std::wstring& lower) {
  static const wchar_t* kSkipped[] = {L"head", L"script", L"style", L"title"};
  std::wstring out;
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] != L'<') {
      out += html[i++];
      continue;
    }
    size_t close = lower.find(L'>', i);
    if (close == std::wstring::npos) break;
    bool skipped = false;
    for (const wchar_t* tag : kSkipped) {
      std::wstring open = std::wstring(L"<") + tag;
      if (lower.compare(i, open.size(), open) == 0) {
        wchar_t next = i + open.size() < lower.size() ? lower[i + open.size()] : L'>';
        // Keeps a header element from being skipped as head.
        if (next != L'>' && next != L' ' && next != L'\t' && next != L'\r' && next != L'\n') continue;
        size_t end = lower.find(std::wstring(L"</") + tag, close);
        i = end == std::wstring::npos ? html.size() : lower.find(L'>', end);
        i = i == std::wstring::npos ? html.size() : i + 1;
        skipped = true;
        break;
      }
    }
    if (skipped) continue;
    // Each dropped tag leaves a space so that words on either side of it stay apart;
    // CollapseBlanks removes the surplus.
    out += L' ';
    i = close + 1;
  }
  return CollapseBlanks(DecodeEntities(out));
}

const wchar_t kBlanks[] = L" \t\r\n\f";
// wcschr also finds the terminating null, so a zero character has to be ruled out first.
bool IsBlank(wchar_t c) { return c != 0 && wcschr(kBlanks, c) != nullptr; }

std::wstring Trimmed(const std::wstring& text) {
  size_t from = text.find_first_not_of(kBlanks);
  if (from == std::wstring::npos) return std::wstring();
  return text.substr(from, text.find_last_not_of(kBlanks) - from + 1);
}

// The value of the attribute `name` in the text of one tag (`lower` is that text lower-cased):
// quoted or bare, entities decoded.
bool AttributeValue(const std::wstring& tag, const std::wstring& lower, const std::wstring& name,
                    std::wstring& value) {
  for (size_t at = lower.find(name); at != std::wstring::npos; at = lower.find(name, at + 1)) {
    // A blank must come before the name, so "data-content" is not read as "content".
    if (at == 0 || !IsBlank(lower[at - 1])) continue;
    size_t i = lower.find_first_not_of(kBlanks, at + name.size());
    if (i == std::wstring::npos || lower[i] != L'=') continue;
    i = lower.find_first_not_of(kBlanks, i + 1);
    if (i == std::wstring::npos) return false;
    size_t end;
    if (lower[i] == L'"' || lower[i] == L'\'') {
      end = lower.find(lower[i], i + 1);
      i++;
    } else {
      end = lower.find_first_of(L" \t\r\n\f/>", i);
    }
    value = DecodeEntities(tag.substr(i, (end == std::wstring::npos ? lower.size() : end) - i));
    return true;
  }
  return false;
}

// The first <meta http-equiv="refresh"> of the page, whose content is "<seconds>" or
// "<seconds>; url=<address>" (a comma for the semicolon, the address quoted or not).
void FindRefresh(const std::wstring& html, const std::wstring& lower, Document& doc) {
  for (size_t at = lower.find(L"<meta"); at != std::wstring::npos; at = lower.find(L"<meta", at + 1)) {
    size_t close = lower.find(L'>', at);
    if (close == std::wstring::npos) return;
    std::wstring tag = html.substr(at, close - at), tagLower = lower.substr(at, close - at);
    std::wstring equiv, content;
    if (!AttributeValue(tag, tagLower, L"http-equiv", equiv) || LowerW(Trimmed(equiv)) != L"refresh" ||
        !AttributeValue(tag, tagLower, L"content", content))
      continue;
    content = Trimmed(content);
    // A refresh without a leading digit is passed over, and a later meta may still supply one.
    if (content.empty() || !iswdigit(content[0])) continue;
    doc.hasRefresh = true;
    doc.refreshSeconds = (int)wcstol(content.c_str(), nullptr, 10);
    size_t rest = content.find_first_of(L";,");
    std::wstring url = rest == std::wstring::npos ? std::wstring() : Trimmed(content.substr(rest + 1));
    // For "5; url='next.html'" url is "url='next.html'" here and afterName is "='next.html'"; the
    // steps below strip the '=' and then the quotes, leaving next.html. The min keeps substr in
    // range when url has fewer than three characters.
    std::wstring afterName = Trimmed(url.substr(std::min<size_t>(3, url.size())));
    if (LowerW(url.substr(0, 3)) == L"url" && !afterName.empty() && afterName[0] == L'=')
      url = Trimmed(afterName.substr(1));
    if (url.size() >= 2 && (url[0] == L'"' || url[0] == L'\'') && url.back() == url[0])
      url = url.substr(1, url.size() - 2);
    doc.refreshUrl = url;
    return;
  }
}

// Returns 0 for an unknown or empty name, which sends DecodePage on to its next source.
unsigned CodePageOfCharset(std::string charset) {
  charset = Lower(charset);
  if (charset == "utf-8" || charset == "utf8") return CP_UTF8;
  if (charset == "gbk" || charset == "gb2312" || charset == "cp936" || charset == "x-gbk") return 936;
  if (charset == "gb18030") return 54936;
  if (charset == "big5") return 950;
  if (charset == "shift_jis") return 932;
  if (charset == "iso-8859-1" || charset == "latin1") return 28591;
  if (charset == "windows-1252") return 1252;
  return 0;
}

// The value after "charset=" in text, up to a quote, blank, ';' or '>'.
std::string CharsetIn(const std::string& text) {
  std::string lower = Lower(text);
  size_t at = lower.find("charset=");
  if (at == std::string::npos) return std::string();
  at += 8;
  while (at < lower.size() && (lower[at] == '"' || lower[at] == '\'')) at++;
  size_t end = at;
  while (end < lower.size() && strchr("\"'; >/\t\r\n", lower[end]) == nullptr) end++;
  return lower.substr(at, end - at);
}

}  // namespace

// Makes one pass and does not rescan its output: "&amp;lt;" becomes "&lt;".
std::wstring DecodeEntities(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != L'&') {
      out += text[i];
      continue;
    }
    size_t semi = text.find(L';', i);
    // At most 11 characters may stand between '&' and ';'; otherwise the '&' is plain text.
    if (semi == std::wstring::npos || semi - i > 12) {
      out += text[i];
      continue;
    }
    std::wstring name = text.substr(i + 1, semi - i - 1);
    bool decoded = false;
    if (!name.empty() && name[0] == L'#') {
      bool hex = name.size() > 1 && (name[1] == L'x' || name[1] == L'X');
      std::wstring digits = name.substr(hex ? 2 : 1);
      wchar_t* end = nullptr;
      unsigned long cp = digits.empty() ? 0 : wcstoul(digits.c_str(), &end, hex ? 16 : 10);
      // The whole number must be consumed, so "&#12x;" stays as written.
      if (!digits.empty() && end && *end == 0) {
        AppendCodePoint(out, cp);
        decoded = true;
      }
    } else {
      for (const NamedEntity& e : kEntities) {
        if (name == e.name) {
          out += e.value;
          decoded = true;
          break;
        }
      }
    }
    if (decoded) {
      i = semi;
    } else {
      // Copies just the '&' and resumes right after it, so "&x&lt;" still gives "&x<".
      out += text[i];
    }
  }
  return out;
}

std::wstring DecodePage(const std::string& bytes, const std::string& contentType) {
  unsigned codePage = CodePageOfCharset(CharsetIn(contentType));
  // A known charset in the content type wins over one named in the first 2048 bytes; UTF-8 is the
  // fallback.
  if (!codePage) codePage = CodePageOfCharset(CharsetIn(bytes.substr(0, 2048)));
  if (!codePage) codePage = CP_UTF8;
  // Cuts off the byte order mark so it does not become the first character of the page.
  size_t skip = (codePage == CP_UTF8 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
  return FromCodePage(bytes.substr(skip), codePage);
}

Document ParseDocument(const std::wstring& html) {
  Document doc;
  doc.html = html;
  std::wstring lower = LowerW(html);
  std::wstring content;
  size_t end = 0;
  if (ElementContent(html, lower, L"title", 0, content, end)) {
    doc.hasTitle = true;
    doc.title = CollapseBlanks(DecodeEntities(content));
  }
  size_t from = 0;
  while (ElementContent(html, lower, L"script", from, content, end)) {
    // ElementContent does not return where the tag began, so the opening tag is searched backward
    // from the element's end.
    size_t open = lower.rfind(L"<script", end);
    size_t openEnd = lower.find(L'>', open);
    bool external = lower.substr(open, openEnd - open).find(L"src=") != std::wstring::npos;
    if (!external) doc.scripts.push_back(content);
    from = end;
  }
  FindRefresh(html, lower, doc);
  doc.text = VisibleText(html, lower);
  return doc;
}
