// A loaded page as the stand-in understands it: its text, title, visible text and
// inline scripts. No layout, no styles.
#pragma once

#include <string>
#include <vector>

struct Document {
  std::wstring html;          // the whole page, decoded
  bool hasTitle = false;      // a <title> element was found
  std::wstring title;         // its text, entities decoded, blanks collapsed
  std::wstring text;          // the visible text of the body, blanks collapsed
  std::vector<std::wstring> scripts;  // inline <script> bodies, in page order
  // <meta http-equiv="refresh" content="<seconds>[; url=<address>]">: the page asks to be
  // replaced by the address (itself when none is named) after that many seconds.
  bool hasRefresh = false;
  int refreshSeconds = 0;
  std::wstring refreshUrl;
};

// Parses decoded page text.
Document ParseDocument(const std::wstring& html);
// Decodes the page's bytes: the charset of the Content-Type header, else the one a
// <meta> names, else UTF-8.
std::wstring DecodePage(const std::string& bytes, const std::string& contentType);
// Replaces character references (&amp; &#20013; &#x4E2D; ...) by their characters.
std::wstring DecodeEntities(const std::wstring& text);
