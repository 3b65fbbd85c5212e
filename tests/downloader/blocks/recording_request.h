#pragma once
#include <oaidl.h>

#include <string>
#include <vector>

// An automation object in place of the HTTP request object: it records every call as
// "Name(arg, ...)" (a property write as "Name[index]=value") with texts in GBK, and answers
// ResponseBody, GetAllResponseHeaders and Status with canned values (WaitForResponse with true).
class RecordingRequest : public IDispatch {
 public:
  std::vector<std::string> calls;
  std::string responseBody = "body";
  std::wstring responseHeaders = L"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n";
  double status = 200.0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;

  ULONG References() const { return references_; }

 private:
  ULONG references_ = 1;
};
