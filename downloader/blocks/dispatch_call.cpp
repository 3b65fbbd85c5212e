/*
 * Wraps late-bound COM automation: a Variant owns each value, and DispatchObject reaches members
 * by name through IDispatch. Call, Get and Put differ in the flags and operands they hand to
 * Invoke, which looks the name up again on every call and builds the argument block. A result
 * lands in a caller's Variant, to be read through Text, ByteArray or Number. COM must already be
 * initialised on the thread that calls CreateInstance.
 */
#include "blocks/dispatch_call.h"

#include <oleauto.h>

#include <cstring>

#include <vector>

Variant::Variant(const std::wstring& text) {
  VariantInit(&value_);
  V_VT(&value_) = VT_BSTR;
  // Allocating by length keeps NUL characters inside the text, and Text() reads it back by the
  // same stored length.
  V_BSTR(&value_) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

Variant::Variant(int value) {
  VariantInit(&value_);
  V_VT(&value_) = VT_I4;
  V_I4(&value_) = value;
}

Variant::Variant(bool value) {
  VariantInit(&value_);
  V_VT(&value_) = VT_BOOL;
  // Automation's true is -1 (all bits set), not 1, so the C++ value is mapped and not cast.
  V_BOOL(&value_) = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void Variant::Bytes(Variant& target, const ByteSet& bytes) {
  // Out() clears the old value first, so the target is left empty if the array cannot be made.
  VARIANT* out = target.Out();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!array) return;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  V_VT(out) = VT_ARRAY | VT_UI1;
  // The target owns the array from here on; its VariantClear destroys it.
  V_ARRAY(out) = array;
}

std::wstring Variant::Text() const {
  if (V_VT(&value_) != VT_BSTR || !V_BSTR(&value_)) return std::wstring();
  return std::wstring(V_BSTR(&value_), SysStringLen(V_BSTR(&value_)));
}

ByteSet Variant::ByteArray() const {
  if (V_VT(&value_) != (VT_ARRAY | VT_UI1) || !V_ARRAY(&value_)) return ByteSet();
  SAFEARRAY* array = V_ARRAY(&value_);
  LONG lower = 0, upper = -1;
  // Both bounds are inclusive: 0 and 4 mean 5 bytes. An empty array has an upper bound one below
  // the lower and gives an empty result.
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)) || upper < lower)
    return ByteSet();
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return ByteSet();
  ByteSet bytes(static_cast<const char*>(data), static_cast<size_t>(upper - lower + 1));
  SafeArrayUnaccessData(array);
  return bytes;
}

double Variant::Number() const {
  VARIANT asDouble;
  VariantInit(&asDouble);
  // The conversion goes into a separate VARIANT, so the held value keeps its type; a text "200"
  // reads as 200. A VT_R8 owns no memory and needs no clearing.
  if (FAILED(VariantChangeType(&asDouble, const_cast<VARIANT*>(&value_), 0, VT_R8))) return 0;
  return V_R8(&asDouble);
}

DispatchObject::DispatchObject(IDispatch* object) : object_(object) {
  if (object_) object_->AddRef();
}

DispatchObject::~DispatchObject() {
  if (object_) object_->Release();
}

bool DispatchObject::CreateInstance(const wchar_t* progId) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return false;
  IDispatch* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&object))))
    return false;
  // The old object is let go only once the new one exists, so a failed call leaves the wrapper as
  // it was. The reference from CoCreateInstance is taken over without another AddRef.
  if (object_) object_->Release();
  object_ = object;
  return true;
}

HRESULT DispatchObject::Invoke(const wchar_t* name, WORD flags, std::initializer_list<const Variant*> arguments,
                               const Variant* value, Variant* result) {
  if (!object_) return E_POINTER;
  DISPID member;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(hr)) return hr;
  // Automation takes its arguments last first; a property's new value comes before all of them.
  // The copies are shallow: the Variants keep owning what they hold.
  std::vector<VARIANT> reversed;
  if (value) reversed.push_back(value->Get());
  // Arguments {a, b, c} become c, b, a; a Put with value v and index i becomes v, i.
  for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) reversed.push_back((*it)->Get());
  // A property put must mark its new value as a named argument with this id. With one index that
  // makes two arguments in all, one of them named.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), value ? &putId : nullptr,
                       static_cast<UINT>(reversed.size()), value ? 1u : 0u};
  // The result must not be one of the arguments: Out() clears it while the shallow copies still
  // point at its contents. No exception details are requested, so a failure shows only as the
  // HRESULT.
  return object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result->Out() : nullptr,
                         nullptr, nullptr);
}

HRESULT DispatchObject::Call(const wchar_t* name, std::initializer_list<const Variant*> arguments,
                             Variant* result) {
  return Invoke(name, DISPATCH_METHOD, arguments, nullptr, result);
}

HRESULT DispatchObject::Get(const wchar_t* name, Variant& result, std::initializer_list<const Variant*> indexes) {
  return Invoke(name, DISPATCH_PROPERTYGET, indexes, nullptr, &result);
}

HRESULT DispatchObject::Put(const wchar_t* name, const Variant& value,
                            std::initializer_list<const Variant*> indexes) {
  return Invoke(name, DISPATCH_PROPERTYPUT, indexes, &value, nullptr);
}
