// A window's class name or text asked for as the windows ask: into a query buffer of blanks, told its size.
#include "winops/text_query.h"

#include <cstddef>

#include "winops/text_cut.h"

namespace winops {
namespace {

using TextQuery = int (WindowSystem::*)(Hwnd, std::string&, int);

QueriedText Ask(WindowSystem& ws, TextQuery query, Hwnd hwnd) {
    std::string buffer(kQueryBufferSize, ' ');
    const int count = (ws.*query)(hwnd, buffer, kQueryBufferSize);
    return {count > 0 ? FirstChars(buffer, static_cast<std::size_t>(count)) : std::string(), count};
}

}  // namespace

QueriedText ReadClassName(WindowSystem& ws, Hwnd hwnd) { return Ask(ws, &WindowSystem::GetClassName, hwnd); }

QueriedText ReadWindowText(WindowSystem& ws, Hwnd hwnd) { return Ask(ws, &WindowSystem::GetWindowText, hwnd); }

}  // namespace winops
