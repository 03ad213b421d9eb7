// fensterlot-win32-outline-holder: shows the outline of another program's window and holds it.
//
// usage: fensterlot-win32-outline-holder HWND
//
// Outlines the window HWND (a decimal number) with the Win32 outline drawing, by the main
// window's calls (a solid 3-pixel pen under R2_NOT, the hollow brush), prints "shown" and keeps the
// outline on the screen until its standard input closes, or until it is ended some other way.
#include <cwchar>
#include <cstdio>

#include "winops/win32/win32_frame.h"
#include "winops/win32/windows_api.h"

namespace {

void Outline(winops::win32::Win32FrameDrawing& drawing, winops::Hwnd hwnd) {
    RECT outer{};
    GetWindowRect(static_cast<HWND>(LongToHandle(hwnd)), &outer);
    const winops::Hdc dc = drawing.GetWindowDC(hwnd);
    drawing.SetROP2(dc, winops::R2_NOT);
    const winops::Hpen pen = drawing.CreatePen(winops::PS_SOLID, 3, 0);
    drawing.SelectObject(dc, pen);
    drawing.SelectObject(dc, drawing.GetStockObject(winops::NULL_BRUSH));
    drawing.Rectangle(dc, 0, 0, outer.right - outer.left, outer.bottom - outer.top);
    drawing.ReleaseDC(hwnd, dc);
    drawing.DeleteObject(pen);
}

DWORD WINAPI WatchInput(void* thread) {
    char byte;
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1) {
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(thread)), WM_QUIT, 0, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    long hwnd = 0;
    if (argc != 2 || std::swscanf(argv[1], L"%ld", &hwnd) != 1) {
        std::fputs("usage: fensterlot-win32-outline-holder HWND\n", stderr);
        return 2;
    }
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's message queue, for the quit
    winops::win32::Win32FrameDrawing drawing;
    Outline(drawing, static_cast<winops::Hwnd>(hwnd));
    const bool shown = !drawing.Outlined().empty();
    std::puts(shown ? "shown" : "not shown");
    std::fflush(stdout);
    CloseHandle(CreateThread(nullptr, 0, WatchInput,
                             reinterpret_cast<void*>(static_cast<ULONG_PTR>(GetCurrentThreadId())), 0, nullptr));
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return shown ? 0 : 1;
}
