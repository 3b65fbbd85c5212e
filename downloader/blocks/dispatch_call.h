#pragma once
#include <oaidl.h>

#include <initializer_list>
#include <string>

#include "blocks/byte_set.h"

// One automation value that owns what it holds (a BSTR, a SAFEARRAY).
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  Variant(const std::wstring& text);
  Variant(int value);
  Variant(bool value);
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  // A one-dimensional array of bytes, the form a binary request body takes.
  static void Bytes(Variant& target, const ByteSet& bytes);

  const VARIANT& Get() const { return value_; }
  VARIANT* Out() {
    VariantClear(&value_);
    return &value_;
  }
  // The value as text, bytes or a number; empty or 0 when it cannot be read so.
  std::wstring Text() const;
  ByteSet ByteArray() const;
  double Number() const;

 private:
  VARIANT value_;
};

// Late-bound calls on an automation object by member name; arguments in their natural order.
class DispatchObject {
 public:
  explicit DispatchObject(IDispatch* object = nullptr);  // takes its own reference
  ~DispatchObject();
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  // Makes a new instance of a registered automation object; false when that fails.
  bool CreateInstance(const wchar_t* progId);
  bool IsValid() const { return object_ != nullptr; }
  IDispatch* Object() const { return object_; }  // still this wrapper's reference

  HRESULT Call(const wchar_t* name, std::initializer_list<const Variant*> arguments, Variant* result = nullptr);
  HRESULT Get(const wchar_t* name, Variant& result, std::initializer_list<const Variant*> indexes = {});
  HRESULT Put(const wchar_t* name, const Variant& value, std::initializer_list<const Variant*> indexes = {});

 private:
  HRESULT Invoke(const wchar_t* name, WORD flags, std::initializer_list<const Variant*> arguments,
                 const Variant* value, Variant* result);

  IDispatch* object_ = nullptr;
};
