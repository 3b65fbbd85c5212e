// The few globals a page finds in the stand-in: console, alert, confirm, prompt,
// open, document (title, body.style), Error, String and Number.
#pragma once

#include <string>

#include "script_values.h"

void InstallBuiltins(ExecState* es);
// Keeps document.title in step with the loaded page.
void SetDocumentTitle(ExecState* es, const std::wstring& title);
