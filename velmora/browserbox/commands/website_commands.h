// The commands of category "website": text encodings (no engine), and the
// engine's network jobs, strings, version, process-wide proxy and debug option.
#pragma once

#include "browserbox/convention/command_frame.h"

namespace website {

// Encodings (69-77)
void A2W(const CommandArgs& in, CommandResult& out);               // WkeA2W
// These declarations have the same shape as settings_command::SetViewProxy, which is given to
// RunCommand as a template argument. The result parameter is part of that shape even where a
// command returns nothing.
void A2WPoint(const CommandArgs& in, CommandResult& out);          // WkeA2W_Point
void ToGb2312(const CommandArgs& in, CommandResult& out);          // WkeToGB2312
void ToGb2312Ptr(const CommandArgs& in, CommandResult& out);       // WkeToGB2312_Ptr
void ToUtf8(const CommandArgs& in, CommandResult& out);            // WkeToUTF8
void UrlEncodeCommand(const CommandArgs& in, CommandResult& out);  // WKEUrl编码
void UrlDecodeCommand(const CommandArgs& in, CommandResult& out);  // WKEUrl解码
void W2A(const CommandArgs& in, CommandResult& out);               // WkeW2A
void W2APoint(const CommandArgs& in, CommandResult& out);          // WkeW2A_Point

// Network jobs, requests and responses (78, 79, 84-101)
void GetPostBody(const CommandArgs& in, CommandResult& out);
void GetUrlByJob(const CommandArgs& in, CommandResult& out);
// In the wke API, a hooked job has its response data gathered and handed to the load-end callback.
void HookRequest(const CommandArgs& in, CommandResult& out);
// Goes together with ContinueJob: in the wke API, a job held for asynchronous commit waits until
// it is continued.
void HoldJobToAsynCommit(const CommandArgs& in, CommandResult& out);
void CreateWebUrlRequest(const CommandArgs& in, CommandResult& out);
void ChangeRequestUrl(const CommandArgs& in, CommandResult& out);
void ContinueJob(const CommandArgs& in, CommandResult& out);
void GetHttpHeaderField(const CommandArgs& in, CommandResult& out);
void GetMimeType(const CommandArgs& in, CommandResult& out);
void GetRequestMethod(const CommandArgs& in, CommandResult& out);
void GetHttpStatusCode(const CommandArgs& in, CommandResult& out);
void GetResponseUrl(const CommandArgs& in, CommandResult& out);
void GetExpectedContentLength(const CommandArgs& in, CommandResult& out);
void CancelRequest(const CommandArgs& in, CommandResult& out);
void AddHttpHeaderFieldToUrlRequest(const CommandArgs& in, CommandResult& out);
void SetHttpHeaderField(const CommandArgs& in, CommandResult& out);
void SetHttpHeaderFieldW(const CommandArgs& in, CommandResult& out);
void SetMimeType(const CommandArgs& in, CommandResult& out);
void SetUrl(const CommandArgs& in, CommandResult& out);
void SetData(const CommandArgs& in, CommandResult& out);

// Version, strings, proxy and debug option (80-83, 102-105)
void GetVersion(const CommandArgs& in, CommandResult& out);
void GetVersionString(const CommandArgs& in, CommandResult& out);
// Reads an engine string object, not a script value; script::ToText is the command for those.
void GetString(const CommandArgs& in, CommandResult& out);
void GetStringW(const CommandArgs& in, CommandResult& out);
// Applies to the whole process, whereas settings_command::SetViewProxy first looks up a browser
// box and sets the proxy of that view only.
void SetProxy(const CommandArgs& in, CommandResult& out);
// Shares its name with the EngineView operation behind settings_command::kSetDebugConfig, which
// works on one box's view; the namespace tells them apart.
void SetDebugConfig(const CommandArgs& in, CommandResult& out);
void SetString(const CommandArgs& in, CommandResult& out);
void SetStringW(const CommandArgs& in, CommandResult& out);

}  // namespace website
