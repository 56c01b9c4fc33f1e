#include "SystemServices.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

std::function<void(std::string_view)> debugOutputReceiver;
std::function<void(Cursor)> cursorObserver;
Cursor currentCursor = Cursor::Arrow;

uint64_t PagesToBytes(int pageCountName)
{
    return static_cast<uint64_t>(std::max(sysconf(pageCountName), 0L)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

uint32_t GetTickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void OutputDebugString(std::string_view text)
{
    if (debugOutputReceiver)
        debugOutputReceiver(text);
    else if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetDebugOutputReceiver(std::function<void(std::string_view text)> receiver)
{
    debugOutputReceiver = std::move(receiver);
}

Cursor SetCursor(Cursor cursor)
{
    if (cursorObserver)
        cursorObserver(cursor);
    return std::exchange(currentCursor, cursor);
}

void SetCursorObserver(std::function<void(Cursor cursor)> observer)
{
    cursorObserver = std::move(observer);
}

MEMORYSTATUS GlobalMemoryStatus()
{
    return {PagesToBytes(_SC_PHYS_PAGES), PagesToBytes(_SC_AVPHYS_PAGES)};
}
