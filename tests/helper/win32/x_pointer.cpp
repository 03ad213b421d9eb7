// Moving and clicking the real pointer with xdotool while the test's thread keeps answering its messages.
#include "x_pointer.h"

#include <vector>

#include "win32_child_process.h"

namespace fensterlot::testing {
namespace {

// Wine shows its windows at their Windows screen positions straight on the X screen, so a point
// of the X root is the same point of the Windows screen.
std::string XPosition(POINT point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

bool CursorReaches(POINT point) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    for (;;) {
        PumpMessages();
        POINT cursor{};
        if (GetCursorPos(&cursor) && cursor.x == point.x && cursor.y == point.y) return true;
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool StartXdoTool(const std::string& arguments) {
    std::wstring commandLine = L"/usr/bin/xdotool " + Wide(arguments);
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    // Null for a Unix program; closed should a Windows one ever stand there.
    if (info.hProcess) CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
    return true;
}

bool MovePointer(POINT point) { return StartXdoTool("mousemove " + XPosition(point)) && CursorReaches(point); }

bool ClickAt(POINT point, int button) {
    return StartXdoTool("mousemove " + XPosition(point) + " click " + std::to_string(button)) && CursorReaches(point);
}

}  // namespace fensterlot::testing
