#pragma once
// Conversions between wide text and byte text of the calling thread's ANSI
// code page, the form in which the configuration files carry their names.
#include <string>

std::wstring ThreadAnsiToWide(const std::string& text);
// Characters the code page cannot hold become its default character.
std::string WideToThreadAnsi(const std::wstring& text);
