/*
 * Runs script text by splitting the whole source into tokens and then evaluating it while parsing,
 * without building a tree. RunScript drives both steps, and the Evaluator has one method per
 * precedence level, each calling the next tighter one. Names and members travel as Ref until Get
 * reads them, so the same parse can serve reading, assigning and calling. Errors are carried by
 * es->throwing, which ends the statement loop and is turned into the state's last exception by
 * RunScript. A bad token stops the script before anything runs, but a grammar error comes up only
 * when reached: "a = 1; b = ;" sets a first.
 */
#include "script_eval.h"

#include <cwctype>

#include "text.h"

namespace {

// For a string token, text holds the decoded contents without quotes. A number token leaves text
// empty and uses number.
struct Token {
  enum Kind { kEnd, kNumber, kString, kName, kPunct } kind = kEnd;
  std::wstring text;
  double number = 0;
  size_t offset = 0;
};

// Every character from 0x80 up counts as a letter, so non-ASCII names work without a table.
// Tokenize tests for white space first.
bool NameStart(wchar_t c) { return iswalpha(c) || c == L'_' || c == L'$' || c >= 0x80; }
bool NamePart(wchar_t c) { return NameStart(c) || iswdigit(c); }

// Splits the source into tokens; false (with the offending offset) on a bad one.
bool Tokenize(const std::wstring& s, std::vector<Token>& out, size_t& bad) {
  size_t i = 0;
  while (i < s.size()) {
    wchar_t c = s[i];
    if (iswspace(c)) {
      i++;
    } else if (c == L'/' && i + 1 < s.size() && s[i + 1] == L'/') {
      while (i < s.size() && s[i] != L'\n') i++;
    } else if (c == L'/' && i + 1 < s.size() && s[i + 1] == L'*') {
      size_t end = s.find(L"*/", i + 2);
      // A block comment that is never closed swallows the rest of the source without an error.
      i = end == std::wstring::npos ? s.size() : end + 2;
    } else if (iswdigit(c) || (c == L'.' && i + 1 < s.size() && iswdigit(s[i + 1]))) {
      Token t{Token::kNumber, L"", 0, i};
      wchar_t* end = nullptr;
      if (c == L'0' && i + 1 < s.size() && (s[i + 1] == L'x' || s[i + 1] == L'X'))
        t.number = (double)wcstoull(s.c_str() + i + 2, &end, 16);
      else
        t.number = wcstod(s.c_str() + i, &end);
      // The conversion reports where it stopped, so the literal's length need not be worked out:
      // "1e3" is one token worth 1000, and "0x1F" is read in base 16 from after the prefix and
      // gives 31.
      i = (size_t)(end - s.c_str());
      out.push_back(t);
    } else if (NameStart(c)) {
      Token t{Token::kName, L"", 0, i};
      while (i < s.size() && NamePart(s[i])) t.text += s[i++];
      out.push_back(t);
    } else if (c == L'"' || c == L'\'') {
      Token t{Token::kString, L"", 0, i};
      i++;
      while (i < s.size() && s[i] != c) {
        wchar_t ch = s[i++];
        if (ch == L'\\' && i < s.size()) {
          wchar_t e = s[i++];
          switch (e) {
            case L'n': ch = L'\n'; break;
            case L't': ch = L'\t'; break;
            case L'r': ch = L'\r'; break;
            case L'0': ch = L'\0'; break;
            case L'u':
            case L'x': {
              size_t n = e == L'u' ? 4 : 2;
              ch = (wchar_t)wcstoul(s.substr(i, n).c_str(), nullptr, 16);
              i += n;
              break;
            }
            default: ch = e;
          }
        }
        t.text += ch;
      }
      if (i >= s.size()) {
        bad = t.offset;
        return false;
      }
      i++;
      out.push_back(t);
    } else if (wcschr(L".,()[]{};=+-*/:!?", c)) {
      // Punctuation is always one character long, so "a == b" arrives with two "=" tokens. The
      // first reads as an assignment and the second then fails as "Unexpected token =".
      Token t{Token::kPunct, std::wstring(1, c), 0, i};
      i++;
      out.push_back(t);
    } else {
      bad = i;
      return false;
    }
  }
  // This closing token lets the evaluator look at the current token without a bounds check.
  out.push_back(Token{Token::kEnd, L"", 0, s.size()});
  return true;
}

// Where a value comes from, so that it can be assigned to.
struct Ref {
  // kGlobal uses name alone, kMember uses base and name, kValue uses value. The default 0 is not a
  // handle the value store made, so Find rejects it.
  enum Kind { kValue, kGlobal, kMember } kind = kValue;
  jsValue value = 0;
  jsValue base = 0;
  std::string name;
};

Ref ValueRef(jsValue value) {
  Ref r;
  r.value = value;
  return r;
}

// Works for one run over one token list. It keeps no scopes: every declared name goes to the
// global object or to a setter the program bound.
class Evaluator {
 public:
  Evaluator(ExecState* es, std::vector<Token> tokens) : es_(es), t_(std::move(tokens)) {}

  // Statements need no separator, since the loop just starts the next one where the last stopped:
  // "1 2" gives 2. A lone ";" leaves the last value alone, so "5;" gives 5, while a declaration
  // resets it to undefined.
  jsValue Program() {
    jsValue last = UndefinedValue();
    while (!Failed() && t_[pos_].kind != Token::kEnd) {
      if (IsPunct(L";")) {
        pos_++;
      } else if (IsName(L"var") || IsName(L"let") || IsName(L"const")) {
        pos_++;
        // var, let and const act alike and declare one name each, so a comma after the value is a
        // syntax error.
        if (t_[pos_].kind != Token::kName) return SyntaxError();
        std::string name = ToUtf8(t_[pos_++].text);
        jsValue value = UndefinedValue();
        if (IsPunct(L"=")) {
          pos_++;
          value = Expression();
        }
        if (!Failed()) SetGlobal(es_, name, value);
        last = UndefinedValue();
      } else if (IsName(L"throw")) {
        pos_++;
        jsValue value = Expression();
        if (!Failed()) Throw(es_, value);
      } else if (IsName(L"return")) {
        pos_++;
        // Leaves at once, so the tokens after a return are not even parsed and cannot raise a
        // syntax error.
        return AtStatementEnd() ? UndefinedValue() : Expression();
      } else {
        last = Expression();
      }
    }
    return last;
  }

 private:
  bool Failed() const { return es_->throwing; }
  bool IsPunct(const wchar_t* p) const { return t_[pos_].kind == Token::kPunct && t_[pos_].text == p; }
  bool IsName(const wchar_t* n) const { return t_[pos_].kind == Token::kName && t_[pos_].text == n; }
  bool AtStatementEnd() const { return t_[pos_].kind == Token::kEnd || IsPunct(L";") || IsPunct(L"}"); }

  jsValue SyntaxError() {
    const Token& t = t_[pos_];
    // Number tokens have no text, so they are named by their kind: "(1 2)" reports "Unexpected
    // token number".
    std::wstring what = t.kind == Token::kEnd ? L"end of input" : L"token " + (t.text.empty() ? L"number" : t.text);
    Throw(es_, ErrorValue(L"SyntaxError", L"Unexpected " + what));
    return UndefinedValue();
  }

  // Steps past the token only on a match. If a throw is already pending, the syntax error raised
  // here changes nothing, because Throw keeps the first one.
  bool Expect(const wchar_t* p) {
    if (IsPunct(p)) {
      pos_++;
      return true;
    }
    SyntaxError();
    return false;
  }

  // Reading is where a missing name throws and where a getter bound by the program runs. The check
  // at the top keeps such getters from running after a throw.
  jsValue Get(const Ref& r) {
    if (Failed()) return UndefinedValue();
    switch (r.kind) {
      case Ref::kGlobal: return GetGlobal(es_, r.name);
      case Ref::kMember: return GetProperty(es_, r.base, r.name);
      default: return r.value;
    }
  }

  jsValue Expression() { return Get(Assignment()); }

  // The target is not read, so assigning to a name that does not exist yet raises no
  // ReferenceError. The right side recurses, so "a = b = 3" sets b first and hands 3 on to a. The
  // result is the assigned value and not a fresh read.
  Ref Assignment() {
    Ref target = Additive();
    if (Failed() || !IsPunct(L"=")) return target;
    pos_++;
    jsValue value = Expression();
    if (Failed()) return Ref{};
    if (target.kind == Ref::kGlobal) {
      SetGlobal(es_, target.name, value);
    } else if (target.kind == Ref::kMember) {
      SetProperty(es_, target.base, target.name, value);
    } else {
      Throw(es_, ErrorValue(L"SyntaxError", L"Invalid left-hand side in assignment"));
    }
    return ValueRef(value);
  }

  // Groups from the left and joins text as soon as either side is a string: 1 + 2 + "3" first
  // makes 3 and then "33". The left operand is read before the right one is parsed, so side
  // effects on the right cannot change it.
  Ref Additive() {
    Ref left = Multiplicative();
    while (!Failed() && (IsPunct(L"+") || IsPunct(L"-"))) {
      bool plus = IsPunct(L"+");
      pos_++;
      jsValue a = Get(left);
      jsValue b = Get(Multiplicative());
      if (Failed()) break;
      if (plus && (KindOf(a) == ValueKind::kString || KindOf(b) == ValueKind::kString))
        left = ValueRef(StringValue(ToText(a) + ToText(b)));
      else
        left = ValueRef(DoubleValue(plus ? ToNumber(a) + ToNumber(b) : ToNumber(a) - ToNumber(b)));
    }
    return left;
  }

  // Both operands become numbers first, so "6" / "2" gives 3, and dividing 1 by 0 gives Infinity
  // and no exception.
  Ref Multiplicative() {
    Ref left = Unary();
    while (!Failed() && (IsPunct(L"*") || IsPunct(L"/"))) {
      bool times = IsPunct(L"*");
      pos_++;
      double a = ToNumber(Get(left));
      double b = ToNumber(Get(Unary()));
      if (Failed()) break;
      left = ValueRef(DoubleValue(times ? a * b : a / b));
    }
    return left;
  }

  Ref Unary() {
    if (IsPunct(L"-") || IsPunct(L"+")) {
      bool minus = IsPunct(L"-");
      pos_++;
      double d = ToNumber(Get(Unary()));
      return ValueRef(DoubleValue(minus ? -d : d));
    }
    if (IsPunct(L"!")) {
      pos_++;
      return ValueRef(BoolValue(!ToBoolean(Get(Unary()))));
    }
    if (IsName(L"typeof")) {
      pos_++;
      Ref operand = Unary();
      // Indexed by the result of TypeOf, so the order here must match the numbering of jsType.
      static const wchar_t* kNames[] = {L"number", L"string", L"boolean", L"object", L"function", L"undefined"};
      if (operand.kind == Ref::kGlobal) {  // an undeclared name is "undefined", not an error
        // Only a throw caused by this lookup is cleared; one that was already pending has to
        // survive.
        bool thrownBefore = es_->throwing;
        jsValue v = Get(operand);
        if (!thrownBefore && es_->throwing) {
          es_->throwing = false;
          v = UndefinedValue();
        }
        return ValueRef(StringValue(kNames[TypeOf(v)]));
      }
      return ValueRef(StringValue(kNames[TypeOf(Get(operand))]));
    }
    if (IsName(L"new")) pos_++;  // constructors here are plain calls
    return Postfix();
  }

  // Applies member access and calls from left to right, so "a.b(1)[0]" reads b from a, calls it,
  // then indexes the result.
  Ref Postfix() {
    Ref r = Primary();
    while (!Failed()) {
      if (IsPunct(L".")) {
        pos_++;
        if (t_[pos_].kind != Token::kName) {
          SyntaxError();
          break;
        }
        jsValue base = Get(r);
        r = Ref{Ref::kMember, 0, base, ToUtf8(t_[pos_++].text)};
      } else if (IsPunct(L"[")) {
        pos_++;
        jsValue base = Get(r);
        jsValue key = Expression();
        if (!Expect(L"]")) break;
        // Computed keys become names: a[1 + 1] asks for the member "2", which GetProperty turns
        // back into an index for arrays and strings.
        r = Ref{Ref::kMember, 0, base, ToUtf8(ToText(key))};
      } else if (IsPunct(L"(")) {
        pos_++;
        // The receiver has to be taken before r is overwritten: for obj.f(x) it is obj, for a bare
        // f(x) it is the global object.
        jsValue self = r.kind == Ref::kMember ? r.base : es_->global;
        jsValue callee = Get(r);
        std::vector<jsValue> args;
        // The closing bracket is tested again after each comma, so a trailing comma as in f(1,)
        // adds no argument.
        while (!Failed() && !IsPunct(L")")) {
          args.push_back(Expression());
          if (!IsPunct(L",")) break;
          pos_++;
        }
        if (!Expect(L")")) break;
        r = ValueRef(CallValue(es_, callee, self, args));
      } else {
        break;
      }
    }
    return r;
  }

  Ref Primary() {
    const Token& t = t_[pos_];
    if (t.kind == Token::kNumber) {
      pos_++;
      return ValueRef(DoubleValue(t.number));
    }
    if (t.kind == Token::kString) {
      pos_++;
      return ValueRef(StringValue(t.text));
    }
    if (t.kind == Token::kName) {
      pos_++;
      if (t.text == L"true") return ValueRef(BoolValue(true));
      if (t.text == L"false") return ValueRef(BoolValue(false));
      if (t.text == L"null") return ValueRef(NullValue());
      if (t.text == L"undefined") return ValueRef(UndefinedValue());
      if (t.text == L"this") return ValueRef(es_->global);
      // Left unresolved, so that an assignment or typeof can take the name without reading it.
      return Ref{Ref::kGlobal, 0, 0, ToUtf8(t.text)};
    }
    if (IsPunct(L"(")) {
      pos_++;
      jsValue v = Expression();
      Expect(L")");
      return ValueRef(v);
    }
    if (IsPunct(L"[")) {
      pos_++;
      jsValue array = ArrayValue();
      std::vector<jsValue> elements;
      while (!Failed() && !IsPunct(L"]")) {
        elements.push_back(Expression());
        if (!IsPunct(L",")) break;
        pos_++;
      }
      Expect(L"]");
      Find(array)->elements = elements;
      return ValueRef(array);
    }
    // A brace opens an object literal here even at the start of a statement, as there are no
    // blocks.
    if (IsPunct(L"{")) {
      pos_++;
      jsValue object = ObjectValue();
      while (!Failed() && !IsPunct(L"}")) {
        const Token& key = t_[pos_];
        if (key.kind == Token::kEnd || key.kind == Token::kPunct) {
          SyntaxError();
          break;
        }
        pos_++;
        // Numeric keys are named by value and not by spelling, so {0x10: 1} has the key "16".
        std::string name = key.kind == Token::kNumber ? ToUtf8(ToText(DoubleValue(key.number))) : ToUtf8(key.text);
        if (!Expect(L":")) break;
        jsValue value = Expression();
        if (!Failed()) SetProperty(es_, object, name, value);
        if (!IsPunct(L",")) break;
        pos_++;
      }
      Expect(L"}");
      return ValueRef(object);
    }
    SyntaxError();
    return Ref{};
  }

  ExecState* es_;
  std::vector<Token> t_;
  // Moves only past a token that has been matched and is not kEnd, which keeps it inside the list.
  size_t pos_ = 0;
};

// Without a line break, find gives npos and the whole source is taken.
std::string FirstLine(const std::wstring& source) { return ToUtf8(source.substr(0, source.find(L'\n'))); }

}  // namespace

void RecordException(ExecState* es, jsValue thrown, const std::string& resourceName, const std::wstring& source) {
  es->hasException = true;
  es->message = ToUtf8(ToText(thrown));
  es->sourceLine = FirstLine(source);
  es->resourceName = resourceName;
  es->callstack = "    at " + (resourceName.empty() ? std::string("<anonymous>") : resourceName) + ":1";
  es->info = jsExceptionInfo{};
  // The info struct points into the strings stored on the state. They must all be assigned before
  // this, and the pointers go stale when the next exception is recorded or the state is deleted.
  es->info.message = es->message.c_str();
  es->info.sourceLine = es->sourceLine.c_str();
  es->info.scriptResourceName = es->resourceName.c_str();
  es->info.lineNumber = 1;
  es->info.startPosition = 0;
  es->info.endPosition = (int)source.size();
  es->info.startColumn = 0;
  es->info.endColumn = (int)source.size();
  es->info.callstackString = es->callstack.c_str();
}

jsValue RunScript(ExecState* es, const std::wstring& source, const std::string& resourceName) {
  // A callback can start another script on the same state. Only the outermost run clears the last
  // exception, so a nested run does not wipe it on entry.
  bool outer = es->depth == 0;
  if (outer) es->hasException = false;
  es->depth++;
  std::vector<Token> tokens;
  size_t bad = 0;
  jsValue result = UndefinedValue();
  // If a throw is pending on entry, it belongs to someone else: the evaluator stops at once, and
  // the flag is left set and unrecorded.
  bool thrownBefore = es->throwing;
  if (!Tokenize(source, tokens, bad)) {
    Throw(es, ErrorValue(L"SyntaxError", L"Invalid or unexpected token"));
  } else {
    result = Evaluator(es, std::move(tokens)).Program();
  }
  if (es->throwing && !thrownBefore) {
    RecordException(es, es->thrown, resourceName, source);
    es->throwing = false;
    result = UndefinedValue();
  }
  es->depth--;
  // ReleaseExecState leaves a running state for this point to delete. After the delete nothing may
  // read es, hence the separate return.
  if (es->depth == 0 && es->released) {
    delete es;
    return UndefinedValue();
  }
  return Find(result) ? result : UndefinedValue();
}
