#pragma once
// Message pumping for tests that wait on windows, timers and other threads.
#include <windows.h>

#include <chrono>
#include <functional>

// Dispatches the calling thread's messages (posted and sent) until
// `condition` holds or `bound` has passed; true when it holds.
bool PumpMessagesUntil(const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
