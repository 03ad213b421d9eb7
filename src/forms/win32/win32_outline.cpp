// The outline's list box: rows drawn from the flat items, expanding and selecting by key and mouse.
#include "forms/win32/win32_outline.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "forms/outline_metrics.h"
#include "forms/win32/picture_bitmaps.h"
#include "forms/win32/text_conversion.h"
#include "forms/win32/win32_form.h"
#include "forms/win32/win32_toolkit.h"

namespace forms::win32 {
namespace {

// Shows the flat items as rows of a list box and turns keys, clicks and list box notifications
// back into changes of those items. Edits such as AddItem or SetExpanded go through Changed, which
// sets changed_ and posts kLayOut. LayOut then gives the list box its row count, selection and
// scrolling width. The key, mouse and notification paths run LayOut before they map a row to an
// item, because until then the list box may still count the rows of an earlier state.
constexpr UINT_PTR kOutlineSubclass = 2;
// Posted to the list box itself: the rows are counted again.
constexpr UINT kLayOut = WM_APP + 40;

using namespace outline_metrics;

}  // namespace

Win32Outline::Win32Outline(Win32Form& form, const ControlLayout& layout, HWND window)
    : Win32Control(layout, window), form_(form) {
    // The font is selected in an inner scope, so that the device context has its old font back
    // before ReleaseDC.
    HDC dc = GetDC(window);
    TEXTMETRICW metrics{};
    {
        const Selected font(dc, form.toolkit().Font());
        GetTextMetricsW(dc, &metrics);
    }
    ReleaseDC(window, dc);
    const int height = std::max(Scaled(kPicture), static_cast<int>(metrics.tmHeight)) + 2;
    SendMessageW(window, LB_SETITEMHEIGHT, 0, height);
    // The subclass keeps a bare pointer to this object, so it must be removed before the object
    // goes.
    SetWindowSubclass(window, Subclass, kOutlineSubclass, reinterpret_cast<DWORD_PTR>(this));
}

Win32Outline::~Win32Outline() { Unhook(); }

// Runs from both Detach and the destructor; removing a subclass that is already gone merely fails.
void Win32Outline::Unhook() {
    if (window_) RemoveWindowSubclass(window_, Subclass, kOutlineSubclass);
}

// Unhook needs window_, so it comes before the base class detaches.
void Win32Outline::Detach() {
    Unhook();
    Win32Control::Detach();
}

// Converts pixels meant for 96 DPI to the form's DPI, rounded to the nearest: 13 at 120 DPI is
// 16.25 and gives 16.
int Win32Outline::Scaled(int pixels) const { return MulDiv(pixels, form_.Dpi(), 96); }

void Win32Outline::SetPictures(const OutlinePictures& pictures) {
    // DrawItem copies the bitmaps opaquely, so they are blended here with the colour it fills the
    // row with.
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    pictureSize_ = Scaled(kPicture);
    const auto made = [&](const Picture& picture) { return BlendedBitmap(picture, back, pictureSize_, pictureSize_); };
    plus_ = made(pictures.plus);
    minus_ = made(pictures.minus);
    leaf_ = made(pictures.leaf);
    open_ = made(pictures.open);
    closed_ = made(pictures.closed);
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void Win32Outline::ItemsChanged() {
    changed_ = true;
    if (!window_) return;
    InvalidateRect(window_, nullptr, TRUE);
    if (posted_) return;
    posted_ = PostMessageW(window_, kLayOut, 0, 0) != FALSE;
}

int Win32Outline::IndentOf(int item) const {
    return Scaled(kMargin) + (Items().Depth(item) - Items().SmallestDepth()) * Scaled(kIndent);
}

void Win32Outline::LayOut() {
    if (!changed_ || !window_) return;
    changed_ = false;
    SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window_, LB_SETCOUNT, static_cast<WPARAM>(Items().ShownCount()), 0);
    const int selected = Items().Selected();
    const int row = Items().Contains(selected) ? Items().RowOf(selected) : -1;
    SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // Wide enough for the deepest item and the longest text, measured by its bytes.
    HDC dc = GetDC(window_);
    TEXTMETRICW metrics{};
    {
        const Selected font(dc, form_.toolkit().Font());
        GetTextMetricsW(dc, &metrics);
    }
    ReleaseDC(window_, dc);
    const long long depths = Items().LargestDepth() - Items().SmallestDepth();
    const long long width = Scaled(kMargin) + depths * Scaled(kIndent) + 2 * Scaled(kSlot) + 2 * kTextGap +
                            static_cast<long long>(Items().LongestText()) * metrics.tmAveCharWidth;
    SendMessageW(window_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(std::clamp<long long>(width, 0, 1 << 30)), 0);
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Outline::DrawItem(const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    const RECT& rect = draw.rcItem;
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
    const int row = static_cast<int>(draw.itemID);
    if (row < 0 || row >= Items().ShownCount()) return;
    const int item = Items().ShownItem(row);
    const int x = rect.left + IndentOf(item);
    const int top = rect.top + (rect.bottom - rect.top - pictureSize_) / 2;
    const bool parent = Items().HasSubItems(item);
    const bool open = parent && Items().Expanded(item);
    if (pictureSize_ > 0) {
        OwnedMemoryDc memory(CreateCompatibleDC(dc));
        const auto draw_picture = [&](const OwnedBitmap& bitmap, int left) {
            if (!bitmap) return;
            const Selected chosen(memory.get(), bitmap.get());
            BitBlt(dc, left, top, pictureSize_, pictureSize_, memory.get(), 0, 0, SRCCOPY);
        };
        if (parent) draw_picture(open ? minus_ : plus_, x);
        draw_picture(!parent ? leaf_ : open ? open_ : closed_, x + Scaled(kSlot));
    }
    const std::wstring text = ShownText(Items().Text(item));
    const Selected font(dc, form_.toolkit().Font());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT textRect{x + 2 * Scaled(kSlot), rect.top, x + 2 * Scaled(kSlot) + extent.cx + 2 * kTextGap, rect.bottom};
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    if (selected) FillRect(dc, &textRect, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT inner = textRect;
    inner.left += kTextGap;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (selected && (draw.itemState & ODS_FOCUS)) DrawFocusRect(dc, &textRect);
}

void Win32Outline::Command(WORD code) {
    if (!window_) return;
    LayOut();
    const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
    const bool known = row >= 0 && row < Items().ShownCount();
    if (code == LBN_SELCHANGE && known) Items().Select(Items().ShownItem(row));
    if (code == LBN_DBLCLK && known && Items().HasSubItems(Items().ShownItem(row))) {
        Toggle(Items().ShownItem(row));
        LayOut();
    }
}

void Win32Outline::SelectRow(int row) {
    const int rows = Items().ShownCount();
    if (rows == 0) return;
    Items().Select(Items().ShownItem(std::clamp(row, 0, rows - 1)));
    changed_ = true;
    LayOut();
}

bool Win32Outline::Key(WPARAM key) {
    LayOut();
    const int item = Items().Selected();
    const int row = Items().Contains(item) ? Items().RowOf(item) : -1;
    const bool parent = row >= 0 && Items().HasSubItems(item);
    switch (key) {
        case VK_RIGHT:
            if (parent && !Items().Expanded(item))
                SetExpanded(item, true);
            else if (parent)
                SelectRow(row + 1);
            break;
        case VK_ADD:
        case VK_OEM_PLUS:
            if (parent) SetExpanded(item, true);
            break;
        case VK_LEFT:
            if (parent && Items().Expanded(item))
                SetExpanded(item, false);
            else if (row >= 0 && Items().Above(item) >= 0)
                SelectRow(Items().RowOf(Items().Above(item)));
            break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            if (parent) SetExpanded(item, false);
            break;
        default: return false;
    }
    LayOut();
    return true;
}

void Win32Outline::Click(POINT client) {
    const LRESULT hit = SendMessageW(window_, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    if (HIWORD(hit) != 0) return;  // below the last row
    const int row = LOWORD(hit);
    if (row >= Items().ShownCount()) return;
    const int item = Items().ShownItem(row);
    RECT rect{};
    SendMessageW(window_, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    const int box = rect.left + IndentOf(item);
    if (Items().HasSubItems(item) && client.x >= box && client.x < box + Scaled(kPicture)) {
        Toggle(item);
        LayOut();
    }
}

LRESULT CALLBACK Win32Outline::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
    auto& outline = *reinterpret_cast<Win32Outline*>(self);
    switch (message) {
        case kLayOut:
            outline.posted_ = false;
            outline.LayOut();
            return 0;
        case WM_KEYDOWN:
            if (outline.Key(wParam)) return 0;
            outline.LayOut();
            break;
        case WM_LBUTTONDOWN: {
            outline.LayOut();
            // The list box handles the press first, on rows just brought up to date, so the
            // selection is settled before Click may open or close an item and move the rows.
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            outline.Click({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return result;
        }
        case WM_NCDESTROY: RemoveWindowSubclass(window, Subclass, kOutlineSubclass); break;
        default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace forms::win32
