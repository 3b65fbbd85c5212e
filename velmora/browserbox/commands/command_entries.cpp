#include "browserbox/commands/command_entries.h"

#include "browserbox/commands/callback_commands.h"
#include "browserbox/commands/cookie_commands.h"
#include "browserbox/commands/loading_commands.h"
#include "browserbox/commands/page_commands.h"
#include "browserbox/commands/settings_commands.h"
#include "browserbox/commands/view_state_commands.h"
#include "browserbox/commands/website_commands.h"
#include "browserbox/commands/script_commands.h"

void __cdecl CommandNotYetBuilt(ArgumentValue*, int32_t, ArgumentValue*) {}

namespace {

// One line per command, in command order.
constexpr CommandEntry kEntries[] = {
  loading_command::kRefresh,  // 0 刷新
  RunCommand<script::BindFunction>,  // 1 JS绑定函数
  RunCommand<script::BindGetter>,  // 2 JS绑定取属性
  RunCommand<script::BindSetter>,  // 3 JS绑定置属性
  RunCommand<script::ToBoolean>,  // 4 JS到逻辑
  RunCommand<script::ToDouble>,  // 5 JS到双精度小数
  RunCommand<script::ToText>,  // 6 JS到文本
  RunCommand<script::ToTextW>,  // 7 JS到文本W
  RunCommand<script::ToFloat>,  // 8 JS到小数
  RunCommand<script::ToInt>,  // 9 JS到整数
  RunCommand<script::MakeObject>,  // 10 JS对象
  RunCommand<script::MakeFunction>,  // 11 JS函数
  RunCommand<script::Eval>,  // 12 JS计算表达式
  RunCommand<script::EvalW>,  // 13 JS计算表达式W
  RunCommand<script::False>,  // 14 JS假
  RunCommand<script::Null>,  // 15 JS空
  RunCommand<script::EmptyObject>,  // 16 JS空对象
  RunCommand<script::EmptyArray>,  // 17 JS空数组
  RunCommand<script::CollectGarbage>,  // 18 JS垃圾回收
  RunCommand<script::Boolean>,  // 19 JS逻辑
  RunCommand<script::ThrowException>,  // 20 JS抛出异常
  RunCommand<script::ThrowExceptionUtf8>,  // 21 JS抛出异常_UTF8
  RunCommand<script::Arg>,  // 22 JS取参数
  RunCommand<script::ArgBoolean>,  // 23 JS取参数_逻辑
  RunCommand<script::ArgDouble>,  // 24 JS取参数_双精度
  RunCommand<script::ArgText>,  // 25 JS取参数_文本
  RunCommand<script::ArgTextW>,  // 26 JS取参数_文本W
  RunCommand<script::ArgFloat>,  // 27 JS取参数_小数
  RunCommand<script::ArgInt>,  // 28 JS取参数_整数
  RunCommand<script::ArgCount>,  // 29 JS取参数个数
  RunCommand<script::ArgType>,  // 30 JS取参数类型
  RunCommand<script::TypeOf>,  // 31 JS取类型
  RunCommand<script::GetWebView>,  // 32 JS取浏览器指针
  RunCommand<script::GetGlobal>,  // 33 JS取全局属性
  RunCommand<script::Get>,  // 34 JS取属性
  RunCommand<script::GetData>,  // 35 JS取数据
  RunCommand<script::GetArrayBuffer>,  // 36 JS取数组缓冲区
  RunCommand<script::GetKeys>,  // 37 JS取所有键
  RunCommand<script::GetAt>,  // 38 JS取索引值
  RunCommand<script::GetLength>,  // 39 JS取长度
  RunCommand<script::GetLastError>,  // 40 JS取最后异常错误
  RunCommand<script::GlobalObject>,  // 41 JS全局对象
  RunCommand<script::DeleteObjectProp>,  // 42 JS删除对象属性
  RunCommand<script::IsObject>,  // 43 JS是否对象
  RunCommand<script::IsFunction>,  // 44 JS是否方法
  RunCommand<script::IsFalse>,  // 45 JS是否假
  RunCommand<script::IsBoolean>,  // 46 JS是否逻辑
  RunCommand<script::IsNumber>,  // 47 JS是否数值
  RunCommand<script::IsArray>,  // 48 JS是否数组
  RunCommand<script::IsNull>,  // 49 JS是否为空
  RunCommand<script::IsUndefined>,  // 50 JS是否未定义
  RunCommand<script::IsString>,  // 51 JS是否文本
  RunCommand<script::IsTrue>,  // 52 JS是否真
  RunCommand<script::ArrayBuffer>,  // 53 JS数组缓冲区
  RunCommand<script::Double>,  // 54 JS双精度小数
  RunCommand<script::Call>,  // 55 JS调用函数
  RunCommand<script::CallGlobal>,  // 56 JS调用全局函数
  RunCommand<script::Undefined>,  // 57 JS未定义
  RunCommand<script::String>,  // 58 JS文本
  RunCommand<script::StringW>,  // 59 JS文本W
  RunCommand<script::Float>,  // 60 JS小数
  RunCommand<script::True>,  // 61 JS真
  RunCommand<script::Int>,  // 62 JS整数
  RunCommand<script::IsValidExecState>,  // 63 JS执行状态是否有效
  RunCommand<script::IsJsValueValid>,  // 64 JS值是否有效
  RunCommand<script::SetGlobal>,  // 65 JS置全局属性
  RunCommand<script::Set>,  // 66 JS置属性
  RunCommand<script::SetAt>,  // 67 JS置索引值
  RunCommand<script::SetLength>,  // 68 JS置长度
  RunCommand<website::A2W>,  // 69 WkeA2W
  RunCommand<website::A2WPoint>,  // 70 WkeA2W_Point
  RunCommand<website::ToGb2312>,  // 71 WkeToGB2312
  RunCommand<website::ToGb2312Ptr>,  // 72 WkeToGB2312_Ptr
  RunCommand<website::ToUtf8>,  // 73 WkeToUTF8
  RunCommand<website::UrlEncodeCommand>,  // 74 WKEUrl编码
  RunCommand<website::UrlDecodeCommand>,  // 75 WKEUrl解码
  RunCommand<website::W2A>,  // 76 WkeW2A
  RunCommand<website::W2APoint>,  // 77 WkeW2A_Point
  RunCommand<website::GetPostBody>,  // 78 WKE取POST数据
  RunCommand<website::GetUrlByJob>,  // 79 WKE取URL自工作
  RunCommand<website::GetVersion>,  // 80 WKE取版本
  RunCommand<website::GetVersionString>,  // 81 WKE取版本文本
  RunCommand<website::GetString>,  // 82 WKE取文本
  RunCommand<website::GetStringW>,  // 83 WKE取文本W
  RunCommand<website::HookRequest>,  // 84 WKE网络HOOK请求
  RunCommand<website::HoldJobToAsynCommit>,  // 85 WKE网络保持工作到异步提交
  RunCommand<website::CreateWebUrlRequest>,  // 86 WKE网络创建URL请求
  RunCommand<website::ChangeRequestUrl>,  // 87 WKE网络改变请求URL
  RunCommand<website::ContinueJob>,  // 88 WKE网络继续工作
  RunCommand<website::GetHttpHeaderField>,  // 89 WKE网络取HTTP头字段
  RunCommand<website::GetMimeType>,  // 90 WKE网络取MIMEType
  RunCommand<website::GetRequestMethod>,  // 91 WKE网络取请求方法
  RunCommand<website::GetHttpStatusCode>,  // 92 WKE网络取响应HTTP状态码
  RunCommand<website::GetResponseUrl>,  // 93 WKE网络取响应URL
  RunCommand<website::GetExpectedContentLength>,  // 94 WKE网络取响应预期内容长度
  RunCommand<website::CancelRequest>,  // 95 WKE网络取消请求
  RunCommand<website::AddHttpHeaderFieldToUrlRequest>,  // 96 WKE网络添加HTTP头字段到URL请求
  RunCommand<website::SetHttpHeaderField>,  // 97 WKE网络置HTTP头字段
  RunCommand<website::SetHttpHeaderFieldW>,  // 98 WKE网络置HTTP头字段W
  RunCommand<website::SetMimeType>,  // 99 WKE网络置MIMEType
  RunCommand<website::SetUrl>,  // 100 WKE网络置URL
  RunCommand<website::SetData>,  // 101 WKE网络置数据
  RunCommand<website::SetProxy>,  // 102 WKE置代理
  RunCommand<website::SetDebugConfig>,  // 103 WKE置调试配置
  RunCommand<website::SetString>,  // 104 WKE置文本
  RunCommand<website::SetStringW>,  // 105 WKE置文本W
  cookie_command::kGetCookie,  // 106 Cookie获取
  cookie_command::kGetCookieW,  // 107 Cookie获取W
  cookie_command::kSetCookieEnabled,  // 108 Cookie可用
  cookie_command::kSetCookie,  // 109 Cookie设置
  cookie_command::kIsCookieEnabled,  // 110 Cookie是否可用
  cookie_command::kSetCookieJarPath,  // 111 Cookie置目录
  cookie_command::kSetCookieJarPathW,  // 112 Cookie置目录W
  cookie_command::kSetCookieJarFullPath,  // 113 Cookie置全路径
  cookie_command::kSetCookieJarFullPathW,  // 114 Cookie置全路径W
  loading_command::kPostUrl,  // 115 PostURL
  loading_command::kPostUrlW,  // 116 PostURLW
  page_command::kEditorUndo,  // 117 编辑撤销
  page_command::kEditorCopy,  // 118 编辑复制
  page_command::kEditorCut,  // 119 编辑剪切
  page_command::kEditorUnSelect,  // 120 编辑取消选择
  page_command::kEditorSelectAll,  // 121 编辑全选
  page_command::kEditorDelete,  // 122 编辑删除
  page_command::kEditorPaste,  // 123 编辑粘贴
  page_command::kEditorRedo,  // 124 编辑重做
  page_command::kInsertCss,  // 125 插入CSS
  callback_command::kVisitAllCookie,  // 126 访问所有COOKIE
  loading_command::kGoBack,  // 127 后退
  view_state_command::kWake,  // 128 唤醒
  view_state_command::kSetFocus,  // 129 获取焦点
  page_command::kCapturePage,  // 130 截图
  callback_command::kNetStartUrlRequest,  // 131 开始URL请求
  settings_command::kSetCspCheckEnable,  // 132 跨域检查
  settings_command::kGC,  // 133 垃圾回收
  settings_command::kSetHeadlessEnabled,  // 134 启用Headless
  settings_command::kSetNpapiPluginsEnabled,  // 135 启用Npapi插件
  settings_command::kSetTouchEnabled,  // 136 启用触摸
  settings_command::kSetNavigationToNewWindowEnable,  // 137 启用导航到新窗口
  settings_command::kSetMemoryCacheEnable,  // 138 启用内存缓存
  settings_command::kSetMouseEnabled,  // 139 启用鼠标
  settings_command::kSetDragEnable,  // 140 启用拖拽
  settings_command::kSetDragDropEnable,  // 141 启用拖拽到
  loading_command::kGoForward,  // 142 前进
  loading_command::kGetUrl,  // 143 取URL
  loading_command::kGetUrlUtf8,  // 144 取URL_UTF8
  settings_command::kGetUserAgent,  // 145 取UserAgent
  loading_command::kGetTitle,  // 146 取标题
  loading_command::kGetTitleW,  // 147 取标题W
  view_state_command::kGetHostHwnd,  // 148 取窗口句柄
  view_state_command::kGetHeight,  // 149 取高度
  page_command::kGetScriptContext,  // 150 取脚本上下文
  view_state_command::kGetWidth,  // 151 取宽度
  page_command::kGetFrameUrl,  // 152 取框架URL
  view_state_command::kGetViewHandle,  // 153 取浏览器指针
  view_state_command::kGetMediaVolume,  // 154 取媒体音量
  view_state_command::kGetName,  // 155 取名称
  view_state_command::kGetContentHeight,  // 156 取内容高度
  view_state_command::kGetContentWidth,  // 157 取内容宽度
  view_state_command::kGetViewDC,  // 158 取设备场景
  view_state_command::kGetCursorType,  // 159 取鼠标类型
  view_state_command::kGetZoomFactor,  // 160 取缩放
  callback_command::kNetGetFavicon,  // 161 取网站图标
  view_state_command::kGetUserKeyValue,  // 162 取用户键值
  page_command::kGetSource,  // 163 取源码
  page_command::kGetGlobalExecByFrame,  // 164 取执行状态自框架
  page_command::kGetMainFrame,  // 165 取主框架
  page_command::kGlobalExec,  // 166 全局执行
  view_state_command::kKillFocus,  // 167 失去焦点
  view_state_command::kIsAwake,  // 168 是否唤醒
  loading_command::kCanGoBack,  // 169 是否可后退
  loading_command::kCanGoForward,  // 170 是否可前进
  loading_command::kIsDocumentReady,  // 171 是否文档已就绪
  page_command::kIsWebRemoteFrame,  // 172 是否远程框架
  loading_command::kIsLoading,  // 173 是否载入
  loading_command::kIsLoadingSucceeded,  // 174 是否载入成功
  loading_command::kIsLoadingFailed,  // 175 是否载入失败
  loading_command::kIsLoadingCompleted,  // 176 是否载入完毕
  page_command::kIsProcessingUserGesture,  // 177 是否正在处理用户手势
  page_command::kIsMainFrame,  // 178 是否主框架
  settings_command::kAddPluginDirectory,  // 179 添加插件目录
  settings_command::kAddPluginDirectoryW,  // 180 添加插件目录W
  loading_command::kStopLoading,  // 181 停止载入
  callback_command::kShowDevtools,  // 182 显示开发者工具
  callback_command::kShowDevtoolsW,  // 183 显示开发者工具W
  view_state_command::kSleep,  // 184 休眠
  page_command::kSerializeToMhtml,  // 185 序列化到HTML
  page_command::kSerializeToMhtmlUtf8,  // 186 序列化到HTML_UTF8
  page_command::kRunJs,  // 187 运行JS
  page_command::kRunJsUtf8,  // 188 运行JS_UTF8
  page_command::kRunJsW,  // 189 运行JSW
  page_command::kRunJsByFrame,  // 190 运行JS自框架
  page_command::kRunJsByFrameUtf8,  // 191 运行JS自框架_UTF8
  loading_command::kLoad,  // 192 载入
  loading_command::kLoadHtml,  // 193 载入HTML
  loading_command::kLoadHtml2,  // 194 载入HTML2
  loading_command::kLoadHtml2Utf8,  // 195 载入HTML2_Utf8
  loading_command::kLoadHtmlW,  // 196 载入HTMLW
  loading_command::kLoadUrl,  // 197 载入URL
  loading_command::kLoadUrlW,  // 198 载入URLW
  loading_command::kLoadW,  // 199 载入W
  loading_command::kLoadFile,  // 200 载入文件
  loading_command::kLoadFileW,  // 201 载入文件W
  cookie_command::kPerformCookieCommand,  // 202 执行COOKIE命令
  settings_command::kSetUserAgent,  // 203 置UserAgent
  settings_command::kSetUserAgentW,  // 204 置UserAgentW
  cookie_command::kSetLocalStorageFullPath,  // 205 置本地储存全路径
  cookie_command::kSetLocalStorageFullPathW,  // 206 置本地储存全路径W
  page_command::kSetEditable,  // 207 置编辑模式
  view_state_command::kSetBorderlessResize,  // 208 置窗口无边框缩放
  view_state_command::kSetMaxRect,  // 209 置窗口最大化矩形
  view_state_command::kSetMaxTrackSize,  // 210 置窗口最大缩放
  view_state_command::kSetMinTrackSize,  // 211 置窗口最小缩放
  settings_command::kSetViewProxy,  // 212 置代理
  view_state_command::kSetViewHandle,  // 213 置浏览器指针
  view_state_command::kSetMediaVolume,  // 214 置媒体音量
  view_state_command::kSetName,  // 215 置名称
  settings_command::kSetDeviceParameter,  // 216 置设备参数
  view_state_command::kSetZoomFactor,  // 217 置缩放
  settings_command::kSetDebugConfig,  // 218 置调试配置
  settings_command::kSetDebugConfigUtf8,  // 219 置调试配置_UTF8
  settings_command::kSetViewNetInterface,  // 220 置网络接口
  view_state_command::kSetUserKeyValue,  // 221 置用户键值
  settings_command::kSetResourceGc,  // 222 置资源回收间隔
  loading_command::kReload,  // 223 重新载入
  callback_command::kOnAlertBox,  // 224 事件_Alert被调用
  callback_command::kOnConfirmBox,  // 225 事件_Confirm被调用
  callback_command::kOnPromptBox,  // 226 事件_Prompt被调用
  callback_command::kOnLoadUrlBegin,  // 227 事件_开始载入URL
  callback_command::kOnLoadUrlEnd,  // 228 事件_结束载入URL
  callback_command::kOnDownload,  // 229 事件_正在下载
};
static_assert(sizeof kEntries / sizeof kEntries[0] == kCommandCount, "one entry per command");

}  // namespace

CommandEntry CommandEntryAt(int index) {
  if (index < 0 || index >= kCommandCount) return nullptr;
  return kEntries[index];
}
