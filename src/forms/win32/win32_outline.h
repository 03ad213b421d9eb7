// The Win32 forms' outline: an owner-drawn LISTBOX that holds no data, one row a shown item.
#pragma once

#include "forms/outline_state.h"
#include "forms/win32/gdi_handles.h"
#include "forms/win32/win32_controls.h"

namespace forms::win32 {

// The items are the flat list of OutlineItems (see OutlineState); the list box knows only how many
// rows there are (LBS_NODATA) and draws each row from the items. A change costs O(1); the rows are
// counted again once for any number of changes, before the loop next waits or when the list is used.
class Win32Outline final : public Win32Control<OutlineState> {
public:
    Win32Outline(Win32Form& form, const ControlLayout& layout, HWND window);
    ~Win32Outline() override;
    Win32Outline(const Win32Outline&) = delete;
    Win32Outline& operator=(const Win32Outline&) = delete;

    void SetPictures(const OutlinePictures& pictures) override;

    void Command(WORD code) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    void Flush() override { LayOut(); }
    void Detach() override;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    // Counts the rows, puts the selection on its row and sizes the scrolling range, if a change waits.
    void LayOut();
    void ItemsChanged() override;
    void SelectionChanged() override { ItemsChanged(); }
    int Scaled(int pixels) const;
    int IndentOf(int item) const;
    bool Key(WPARAM key);
    void Click(POINT client);
    void SelectRow(int row);
    void Toggle(int item) { SetExpanded(item, !Items().Expanded(item)); }
    void Unhook();

    Win32Form& form_;
    bool changed_ = false;
    bool posted_ = false;
    OwnedBitmap plus_, minus_, leaf_, open_, closed_;
    int pictureSize_ = 0;
};

}  // namespace forms::win32
