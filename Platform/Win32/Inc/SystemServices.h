#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Milliseconds since some moment in the past; the count wraps around.
uint32_t GetTickCount();

// Writes to the debugger output: standard error, unless the host has set a receiver.
void OutputDebugString(std::string_view text);

// An empty receiver restores standard error.
void SetDebugOutputReceiver(std::function<void(std::string_view text)> receiver);

enum class Cursor { Arrow = 32512, Wait = 32514 };

// Returns the cursor that was set before. Nothing is shown, but the host may set an observer, which must not throw.
Cursor SetCursor(Cursor cursor);
void SetCursorObserver(std::function<void(Cursor cursor)> observer);

// In bytes.
struct MEMORYSTATUS {
    uint64_t TotalPhysical = 0;
    uint64_t AvailablePhysical = 0;
};

MEMORYSTATUS GlobalMemoryStatus();
