// downloader: one window that shows the update page, forms the release link from the page's title
// and downloads the release archive in ranged parts.
#include <windows.h>

#include <string>

#include "downloader_settings.h"
#include "engine/download_engine.h"
#include "blocks/mapped_file.h"
#include "program/main_form.h"
#include "program/process_end.h"
#include "program/release_link.h"
#include "program/window_surface.h"
#include "host_runtime.h"
#include "program_host.h"
#include "shell_library.h"

using namespace program_host;

namespace {
constexpr int kVelmora = 1;
constexpr int kCommandLoadUrl = 197;   // "载入URL"
constexpr int kCommandGetTitle = 146;  // "取标题"
constexpr int kEventLoadFinished = 7;  // "载入完成"
constexpr int kWindowCreated = 0;
constexpr int kWindowDestroyed = 2;
constexpr int kButtonClicked = 0;

const char kVelmoraEntry[] =
    "velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\rvelmora浏览框支持库";

std::string g_downloadUrl;
std::string g_savePath;
DownloadContext* g_context = nullptr;
WindowSurface g_surface;
DownloadEngine* g_engine = nullptr;
// Whether the last page that finished loading during a download gave no version.
bool g_noVersionAfterRun = false;

// A unit reference: the window's form id, the unit's form id and the unit type.
ArgumentValue BrowserBoxArgument() {
  ArgumentValue unit = host_runtime::UnitValue(main_form::kWindow, main_form::kBrowserBox);
  unit.type = main_form::kBrowserUnitType;
  return unit;
}

void SetButtonDisabled(bool disabled) {
  WriteIntProperty(main_form::kWindow, main_form::kDownloadButton, kPropertyDisabled, disabled ? 1 : 0);
}

int32_t OnWindowCreated(const std::vector<int32_t>&) {
  CallLibraryCommand(kVelmora, kCommandLoadUrl,
                     {BrowserBoxArgument(), host_runtime::TextValue(UpdatePageUrl)});
  return 0;
}

// An empty link (the page's title is no version) empties the link box, so that no earlier link
// looks usable, and the label says why.
void ShowReleaseLink(const std::string& link) {
  WriteTextProperty(main_form::kWindow, main_form::kLinkBox, kPropertyText, link);
  SetButtonDisabled(link.empty());
  WriteTextProperty(main_form::kWindow, main_form::kProgressLabel, kPropertyText,
                    link.empty() ? "- 更新页面未给出版本号" : "- 准备就绪");
}

int32_t OnBrowserLoadFinished(const std::vector<int32_t>&) {
  const std::string title = TakeTextResult(CallLibraryCommand(kVelmora, kCommandGetTitle, {BrowserBoxArgument()}));
  const std::string link = FormReleaseLink(ReleaseUrlPrefix, title);
  // A reload during a download must leave the link and the progress alone; a refusal is kept for
  // the run's end.
  if (g_engine->Running()) {
    g_noVersionAfterRun = link.empty();
    return 0;
  }
  ShowReleaseLink(link);
  return 0;
}

int32_t OnDownloadClicked(const std::vector<int32_t>&) {
  if (g_engine->Running()) return 0;
  g_downloadUrl = ReadTextProperty(main_form::kWindow, main_form::kLinkBox, kPropertyText);
  g_savePath = ReadTextProperty(main_form::kWindow, main_form::kSavePathBox, kPropertyText);
  SetButtonDisabled(true);
  g_noVersionAfterRun = false;
  g_engine->RunDownload(g_downloadUrl, g_savePath);
  // The run's link would look usable though the page now shown refuses one.
  if (g_noVersionAfterRun) ShowReleaseLink("");
  else SetButtonDisabled(false);
  return 0;
}

int32_t OnWindowDestroyed(const std::vector<int32_t>&) { EndProcess(0); }

// Runs when the process ends, which it does right after this routine.
void Cleanup() {
  // Closing the window during the merge ends the process from inside it.
  g_engine->RemoveUnfinishedArchive();
  if (!FreeDownloadObjectsAtProcessEnd(g_engine, g_context)) return;
  g_downloadUrl.clear();
  g_savePath.clear();
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  g_context = new DownloadContext;
  g_engine = new DownloadEngine(*g_context, g_surface);
  ProcessMappedFiles();
  RegisterCleanup(&Cleanup);

  if (!LoadSupportLibrary(kVelmora, kVelmoraEntry)) EndProcess(0);
  shell_standin::RegisterHostLibraries();
  BindEvent(main_form::kWindow, 0, kWindowCreated, &OnWindowCreated);
  BindEvent(main_form::kWindow, 0, kWindowDestroyed, &OnWindowDestroyed);
  BindEvent(main_form::kWindow, main_form::kBrowserBox, kEventLoadFinished, &OnBrowserLoadFinished);
  BindEvent(main_form::kWindow, main_form::kDownloadButton, kButtonClicked, &OnDownloadClicked);
  if (!LoadStartWindow(main_form::Spec())) EndProcess(0);
  return RunMessageLoop();
}
