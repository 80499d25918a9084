#pragma once
#include <windows.h>

#include <string>

// Bytes of the given code page (CP_UTF8, CP_THREAD_ACP, ...) as wide text.
std::wstring WidenText(UINT codePage, const std::string& text);
