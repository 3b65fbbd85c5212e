/*
 * Answers late-bound COM calls and writes each one down as text. A caller first turns a member
 * name into an id with GetIDsOfNames and then passes that id to Invoke, which looks the name up
 * again, records the call and fills in the canned answer. Both steps rely on the order of one name
 * table. Reference counting is only a count: reaching zero does not delete the object, so its
 * owner must outlive the callers.
 */
#include "recording_request.h"

#include <windows.h>
#include <oleauto.h>

namespace {

// A member's id is its index here plus one, so "SetTimeouts" is 1 and "Abort" is 12.
const wchar_t* const kMembers[] = {L"SetTimeouts", L"SetProxy", L"Open", L"Option", L"SetCredentials",
                                   L"SetRequestHeader", L"Send", L"WaitForResponse", L"ResponseBody", L"GetAllResponseHeaders",
                                   L"Status", L"Abort"};

std::string Gbk(const wchar_t* text, UINT length) {
  // A UTF-16 unit takes at most two bytes in GBK. The extra byte keeps the buffer non-empty for an
  // empty text, where the conversion returns 0 and the result shrinks to "".
  std::string out(length * 2 + 1, '\0');
  int n = WideCharToMultiByte(936, 0, text, static_cast<int>(length), &out[0], static_cast<int>(out.size()),
                              nullptr, nullptr);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Show(const VARIANT& v) {
  switch (V_VT(&v)) {
    // The length comes from the BSTR itself, so a zero character inside the text does not cut it
    // short.
    case VT_BSTR: return "\"" + Gbk(V_BSTR(&v), SysStringLen(V_BSTR(&v))) + "\"";
    case VT_I4: return std::to_string(V_I4(&v));
    case VT_BOOL: return V_BOOL(&v) ? "true" : "false";
    case VT_ARRAY | VT_UI1: {
      void* data = nullptr;
      SafeArrayAccessData(V_ARRAY(&v), &data);
      std::string bytes(static_cast<char*>(data), V_ARRAY(&v)->rgsabound[0].cElements);
      SafeArrayUnaccessData(V_ARRAY(&v));
      return "bytes:" + bytes;
    }
    default: return "vt" + std::to_string(V_VT(&v));
  }
}

}  // namespace

HRESULT RecordingRequest::QueryInterface(REFIID iid, void** out) {
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT RecordingRequest::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT RecordingRequest::GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) {
  for (DISPID i = 0; i < static_cast<DISPID>(sizeof kMembers / sizeof kMembers[0]); ++i) {
    if (lstrcmpW(names[0], kMembers[i]) == 0) {
      ids[0] = i + 1;
      return S_OK;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT RecordingRequest::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO*, UINT*) {
  // The id must be one that GetIDsOfNames gave out; it is used as an index without a range check.
  std::wstring wide = kMembers[id - 1];
  std::string call = Gbk(wide.c_str(), static_cast<UINT>(wide.size()));
  UINT named = (flags & DISPATCH_PROPERTYPUT) ? 1 : 0;
  std::string args;
  // COM passes arguments last to first, so walking down restores the written order. In a property
  // write rgvarg[0] is the new value and is left out here: index 6 with value 1 on Option becomes
  // "Option[6]=1".
  for (UINT i = params->cArgs; i-- > named;) args += (args.empty() ? "" : ", ") + Show(params->rgvarg[i]);
  if (named)
    call += "[" + args + "]=" + Show(params->rgvarg[0]);
  else if (!(flags & DISPATCH_PROPERTYGET) || params->cArgs)
    call += "(" + args + ")";
  calls.push_back(call);
  if (!result) return S_OK;
  // Members without a branch below return an empty variant.
  VariantInit(result);
  if (wide == L"ResponseBody") {
    // The array passes to the caller with the result, which has to clear the variant to free it.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(responseBody.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    memcpy(data, responseBody.data(), responseBody.size());
    SafeArrayUnaccessData(array);
    V_VT(result) = VT_ARRAY | VT_UI1;
    V_ARRAY(result) = array;
  } else if (wide == L"GetAllResponseHeaders") {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocString(responseHeaders.c_str());
  } else if (wide == L"WaitForResponse") {
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = VARIANT_TRUE;
  } else if (wide == L"Status") {
    V_VT(result) = VT_R8;
    V_R8(result) = status;
  }
  return S_OK;
}
