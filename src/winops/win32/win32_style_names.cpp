// The tables of style names, and the one walk that names a style's bits by them.
#include "winops/win32/win32_style_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "winops/win32/windows_api.h"

namespace winops::win32 {
namespace {

// A name holds where the style's bits under `mask` are `value`, and the bits it accounts for
// (`bits`) are not named yet; it accounts for them then. A single bit is all three; a value of
// an enumerated field (BS_AUTOCHECKBOX in the button type) is its field, its value and its value;
// a name of clear bits (WS_OVERLAPPED) accounts for none.
struct StyleName {
    std::uint32_t mask;
    std::uint32_t value;
    // May be narrower than `mask`: WS_GROUP tests WS_CHILD too, as a condition, but accounts for
    // its own bit alone, so that WS_CHILD is still named by its own entry.
    std::uint32_t bits;
    const char* name;
};

// The headers' styles are long or unsigned long constants: as the 32 bits they are.
template <typename T>
constexpr std::uint32_t U(T value) {
    return static_cast<std::uint32_t>(value);
}

// Holds only where all bits of `x` are set, so it serves constants of several bits too, such as
// WS_CAPTION. `#x` takes the argument unexpanded, which makes the text the constant's name and not
// its number.
#define FENSTERLOT_BIT(x) StyleName{U(x), U(x), U(x), #x}
// Compares the whole field, so the field's other bits must be clear: a button type of 3 is
// BS_AUTOCHECKBOX, and not BS_CHECKBOX (2) as well, which a test of single bits would also find.
#define FENSTERLOT_FIELD(mask, x) StyleName{U(mask), U(x), U(x), #x}
// With `bits` 0 the test against the unnamed bits passes whatever was named before, and nothing is
// taken from them. A constant of value 0 can be named only this way.
#define FENSTERLOT_CLEAR(mask, x) StyleName{U(mask), 0, 0, #x}

// WS_MINIMIZEBOX and WS_MAXIMIZEBOX are WS_GROUP and WS_TABSTOP in a child window.
constexpr StyleName kWindow[] = {
    FENSTERLOT_CLEAR(WS_POPUP | WS_CHILD, WS_OVERLAPPED),
    FENSTERLOT_BIT(WS_POPUP),
    FENSTERLOT_BIT(WS_CHILD),
    FENSTERLOT_BIT(WS_MINIMIZE),
    FENSTERLOT_BIT(WS_VISIBLE),
    FENSTERLOT_BIT(WS_DISABLED),
    FENSTERLOT_BIT(WS_CLIPSIBLINGS),
    FENSTERLOT_BIT(WS_CLIPCHILDREN),
    FENSTERLOT_BIT(WS_MAXIMIZE),
    FENSTERLOT_BIT(WS_CAPTION),
    FENSTERLOT_BIT(WS_BORDER),
    FENSTERLOT_BIT(WS_DLGFRAME),
    FENSTERLOT_BIT(WS_VSCROLL),
    FENSTERLOT_BIT(WS_HSCROLL),
    FENSTERLOT_BIT(WS_SYSMENU),
    FENSTERLOT_BIT(WS_THICKFRAME),
    StyleName{U(WS_CHILD | WS_GROUP), U(WS_CHILD | WS_GROUP), U(WS_GROUP), "WS_GROUP"},
    StyleName{U(WS_CHILD | WS_TABSTOP), U(WS_CHILD | WS_TABSTOP), U(WS_TABSTOP), "WS_TABSTOP"},
    StyleName{U(WS_CHILD | WS_MINIMIZEBOX), U(WS_MINIMIZEBOX), U(WS_MINIMIZEBOX), "WS_MINIMIZEBOX"},
    StyleName{U(WS_CHILD | WS_MAXIMIZEBOX), U(WS_MAXIMIZEBOX), U(WS_MAXIMIZEBOX), "WS_MAXIMIZEBOX"},
};

// Three of the bits have a name for being clear as well, so a style of 0 reads "WS_EX_LEFT |
// WS_EX_LTRREADING | WS_EX_RIGHTSCROLLBAR".
constexpr StyleName kExtended[] = {
    FENSTERLOT_BIT(WS_EX_DLGMODALFRAME),
    FENSTERLOT_BIT(WS_EX_NOPARENTNOTIFY),
    FENSTERLOT_BIT(WS_EX_TOPMOST),
    FENSTERLOT_BIT(WS_EX_ACCEPTFILES),
    FENSTERLOT_BIT(WS_EX_TRANSPARENT),
    FENSTERLOT_BIT(WS_EX_MDICHILD),
    FENSTERLOT_BIT(WS_EX_TOOLWINDOW),
    FENSTERLOT_BIT(WS_EX_WINDOWEDGE),
    FENSTERLOT_BIT(WS_EX_CLIENTEDGE),
    FENSTERLOT_BIT(WS_EX_CONTEXTHELP),
    FENSTERLOT_BIT(WS_EX_RIGHT),
    FENSTERLOT_CLEAR(WS_EX_RIGHT, WS_EX_LEFT),
    FENSTERLOT_BIT(WS_EX_RTLREADING),
    FENSTERLOT_CLEAR(WS_EX_RTLREADING, WS_EX_LTRREADING),
    FENSTERLOT_BIT(WS_EX_LEFTSCROLLBAR),
    FENSTERLOT_CLEAR(WS_EX_LEFTSCROLLBAR, WS_EX_RIGHTSCROLLBAR),
    FENSTERLOT_BIT(WS_EX_CONTROLPARENT),
    FENSTERLOT_BIT(WS_EX_STATICEDGE),
    FENSTERLOT_BIT(WS_EX_APPWINDOW),
    FENSTERLOT_BIT(WS_EX_LAYERED),
    FENSTERLOT_BIT(WS_EX_NOINHERITLAYOUT),
    FENSTERLOT_BIT(WS_EX_NOREDIRECTIONBITMAP),
    FENSTERLOT_BIT(WS_EX_LAYOUTRTL),
    FENSTERLOT_BIT(WS_EX_COMPOSITED),
    FENSTERLOT_BIT(WS_EX_NOACTIVATE),
};

// Independent bits, with no name for clear ones: 0x0003 gives "CS_VREDRAW | CS_HREDRAW", and 0
// gives no name here, so that Finish writes the number.
constexpr StyleName kClass[] = {
    FENSTERLOT_BIT(CS_VREDRAW),     FENSTERLOT_BIT(CS_HREDRAW),         FENSTERLOT_BIT(CS_DBLCLKS),
    FENSTERLOT_BIT(CS_OWNDC),       FENSTERLOT_BIT(CS_CLASSDC),         FENSTERLOT_BIT(CS_PARENTDC),
    FENSTERLOT_BIT(CS_NOCLOSE),     FENSTERLOT_BIT(CS_SAVEBITS),        FENSTERLOT_BIT(CS_BYTEALIGNCLIENT),
    FENSTERLOT_BIT(CS_BYTEALIGNWINDOW), FENSTERLOT_BIT(CS_GLOBALCLASS), FENSTERLOT_BIT(CS_IME),
    FENSTERLOT_BIT(CS_DROPSHADOW),
};

// The button's type is a field of 4 bits (BS_TYPEMASK), its horizontal and vertical alignment
// fields of 2 bits each, where both bits are BS_CENTER and BS_VCENTER.
constexpr std::uint32_t kButtonType = 0x0F;
// The 16 values of the type each have an entry, so one type name always holds, BS_PUSHBUTTON for
// 0. An alignment whose bits are both clear gets no name. For example 0x0303 gives
// "BS_AUTOCHECKBOX | BS_CENTER": BS_LEFT and BS_RIGHT compare the whole alignment field, 0x0300,
// and fail.
constexpr StyleName kButton[] = {
    FENSTERLOT_CLEAR(kButtonType, BS_PUSHBUTTON),
    FENSTERLOT_FIELD(kButtonType, BS_DEFPUSHBUTTON),
    FENSTERLOT_FIELD(kButtonType, BS_CHECKBOX),
    FENSTERLOT_FIELD(kButtonType, BS_AUTOCHECKBOX),
    FENSTERLOT_FIELD(kButtonType, BS_RADIOBUTTON),
    FENSTERLOT_FIELD(kButtonType, BS_3STATE),
    FENSTERLOT_FIELD(kButtonType, BS_AUTO3STATE),
    FENSTERLOT_FIELD(kButtonType, BS_GROUPBOX),
    FENSTERLOT_FIELD(kButtonType, BS_USERBUTTON),
    FENSTERLOT_FIELD(kButtonType, BS_AUTORADIOBUTTON),
    FENSTERLOT_FIELD(kButtonType, BS_PUSHBOX),
    FENSTERLOT_FIELD(kButtonType, BS_OWNERDRAW),
    StyleName{kButtonType, 0x0C, 0x0C, "BS_SPLITBUTTON"},
    StyleName{kButtonType, 0x0D, 0x0D, "BS_DEFSPLITBUTTON"},
    StyleName{kButtonType, 0x0E, 0x0E, "BS_COMMANDLINK"},
    StyleName{kButtonType, 0x0F, 0x0F, "BS_DEFCOMMANDLINK"},
    FENSTERLOT_BIT(BS_LEFTTEXT),
    FENSTERLOT_BIT(BS_ICON),
    FENSTERLOT_BIT(BS_BITMAP),
    FENSTERLOT_BIT(BS_CENTER),
    FENSTERLOT_FIELD(BS_CENTER, BS_LEFT),
    FENSTERLOT_FIELD(BS_CENTER, BS_RIGHT),
    FENSTERLOT_BIT(BS_VCENTER),
    FENSTERLOT_FIELD(BS_VCENTER, BS_TOP),
    FENSTERLOT_FIELD(BS_VCENTER, BS_BOTTOM),
    FENSTERLOT_BIT(BS_PUSHLIKE),
    FENSTERLOT_BIT(BS_MULTILINE),
    FENSTERLOT_BIT(BS_NOTIFY),
    FENSTERLOT_BIT(BS_FLAT),
};

// The alignment is a field of 2 bits: left (none), centred, right.
constexpr std::uint32_t kEditAlignment = 0x03;
// ES_LEFT is 0 and so is named by its clear field: 0x0044 gives "ES_LEFT | ES_MULTILINE |
// ES_AUTOVSCROLL". An alignment of 3 matches no entry, and its bits stay over for the number at
// the end.
constexpr StyleName kEdit[] = {
    FENSTERLOT_CLEAR(kEditAlignment, ES_LEFT),
    FENSTERLOT_FIELD(kEditAlignment, ES_CENTER),
    FENSTERLOT_FIELD(kEditAlignment, ES_RIGHT),
    FENSTERLOT_BIT(ES_MULTILINE),
    FENSTERLOT_BIT(ES_UPPERCASE),
    FENSTERLOT_BIT(ES_LOWERCASE),
    FENSTERLOT_BIT(ES_PASSWORD),
    FENSTERLOT_BIT(ES_AUTOVSCROLL),
    FENSTERLOT_BIT(ES_AUTOHSCROLL),
    FENSTERLOT_BIT(ES_NOHIDESEL),
    FENSTERLOT_BIT(ES_OEMCONVERT),
    FENSTERLOT_BIT(ES_READONLY),
    FENSTERLOT_BIT(ES_WANTRETURN),
    FENSTERLOT_BIT(ES_NUMBER),
};

// The static's type is a field of 5 bits (SS_TYPEMASK), its ellipsis one of 2 (SS_ELLIPSISMASK).
constexpr std::uint32_t kStaticType = 0x1F;
// Type values above SS_ETCHEDFRAME (0x12) have no entry and stay over as a number. SS_WORDELLIPSIS
// is both bits of the ellipsis field, and the other two compare the whole field, so at most one of
// the three is named.
constexpr StyleName kStatic[] = {
    FENSTERLOT_CLEAR(kStaticType, SS_LEFT),
    FENSTERLOT_FIELD(kStaticType, SS_CENTER),
    FENSTERLOT_FIELD(kStaticType, SS_RIGHT),
    FENSTERLOT_FIELD(kStaticType, SS_ICON),
    FENSTERLOT_FIELD(kStaticType, SS_BLACKRECT),
    FENSTERLOT_FIELD(kStaticType, SS_GRAYRECT),
    FENSTERLOT_FIELD(kStaticType, SS_WHITERECT),
    FENSTERLOT_FIELD(kStaticType, SS_BLACKFRAME),
    FENSTERLOT_FIELD(kStaticType, SS_GRAYFRAME),
    FENSTERLOT_FIELD(kStaticType, SS_WHITEFRAME),
    FENSTERLOT_FIELD(kStaticType, SS_USERITEM),
    FENSTERLOT_FIELD(kStaticType, SS_SIMPLE),
    FENSTERLOT_FIELD(kStaticType, SS_LEFTNOWORDWRAP),
    FENSTERLOT_FIELD(kStaticType, SS_OWNERDRAW),
    FENSTERLOT_FIELD(kStaticType, SS_BITMAP),
    FENSTERLOT_FIELD(kStaticType, SS_ENHMETAFILE),
    FENSTERLOT_FIELD(kStaticType, SS_ETCHEDHORZ),
    FENSTERLOT_FIELD(kStaticType, SS_ETCHEDVERT),
    FENSTERLOT_FIELD(kStaticType, SS_ETCHEDFRAME),
    FENSTERLOT_BIT(SS_REALSIZECONTROL),
    FENSTERLOT_BIT(SS_NOPREFIX),
    FENSTERLOT_BIT(SS_NOTIFY),
    FENSTERLOT_BIT(SS_CENTERIMAGE),
    FENSTERLOT_BIT(SS_RIGHTJUST),
    FENSTERLOT_BIT(SS_REALSIZEIMAGE),
    FENSTERLOT_BIT(SS_SUNKEN),
    FENSTERLOT_BIT(SS_EDITCONTROL),
    FENSTERLOT_BIT(SS_WORDELLIPSIS),
    FENSTERLOT_FIELD(SS_ELLIPSISMASK, SS_ENDELLIPSIS),
    FENSTERLOT_FIELD(SS_ELLIPSISMASK, SS_PATHELLIPSIS),
};

// Combined constants are left to their parts: LBS_STANDARD (0x00A00003) on a list box comes out as
// "WS_OVERLAPPED | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT", its high bits named by the
// window table.
constexpr StyleName kListBox[] = {
    FENSTERLOT_BIT(LBS_NOTIFY),           FENSTERLOT_BIT(LBS_SORT),
    FENSTERLOT_BIT(LBS_NOREDRAW),         FENSTERLOT_BIT(LBS_MULTIPLESEL),
    FENSTERLOT_BIT(LBS_OWNERDRAWFIXED),   FENSTERLOT_BIT(LBS_OWNERDRAWVARIABLE),
    FENSTERLOT_BIT(LBS_HASSTRINGS),       FENSTERLOT_BIT(LBS_USETABSTOPS),
    FENSTERLOT_BIT(LBS_NOINTEGRALHEIGHT), FENSTERLOT_BIT(LBS_MULTICOLUMN),
    FENSTERLOT_BIT(LBS_WANTKEYBOARDINPUT), FENSTERLOT_BIT(LBS_EXTENDEDSEL),
    FENSTERLOT_BIT(LBS_DISABLENOSCROLL),  FENSTERLOT_BIT(LBS_NODATA),
    FENSTERLOT_BIT(LBS_NOSEL),            FENSTERLOT_BIT(LBS_COMBOBOX),
};

// The combo box's kind is a field of 2 bits: simple, drop-down, drop-down list.
constexpr std::uint32_t kComboKind = 0x03;
// CBS_DROPDOWNLIST is 3, the bits of CBS_SIMPLE and CBS_DROPDOWN together, hence the comparison as
// a field: 0x0103 gives "CBS_DROPDOWNLIST | CBS_SORT". A kind of 0 gets no name.
constexpr StyleName kComboBox[] = {
    FENSTERLOT_FIELD(kComboKind, CBS_SIMPLE),
    FENSTERLOT_FIELD(kComboKind, CBS_DROPDOWN),
    FENSTERLOT_FIELD(kComboKind, CBS_DROPDOWNLIST),
    FENSTERLOT_BIT(CBS_OWNERDRAWFIXED),
    FENSTERLOT_BIT(CBS_OWNERDRAWVARIABLE),
    FENSTERLOT_BIT(CBS_AUTOHSCROLL),
    FENSTERLOT_BIT(CBS_OEMCONVERT),
    FENSTERLOT_BIT(CBS_SORT),
    FENSTERLOT_BIT(CBS_HASSTRINGS),
    FENSTERLOT_BIT(CBS_NOINTEGRALHEIGHT),
    FENSTERLOT_BIT(CBS_DISABLENOSCROLL),
    FENSTERLOT_BIT(CBS_UPPERCASE),
    FENSTERLOT_BIT(CBS_LOWERCASE),
};

// A scroll bar is horizontal or vertical (bit 0); bits 1 and 2 align it, or its size box where
// SBS_SIZEBOX or SBS_SIZEGRIP is set, and their names follow the direction.
constexpr std::uint32_t kScrollShape = U(SBS_VERT | SBS_SIZEBOX | SBS_SIZEGRIP);
// The order matters: the two size box alignments test their bit alone, so they must come after the
// four that check the shape and take the bit first. 0x0002 gives "SBS_HORZ | SBS_TOPALIGN" and
// 0x0003 "SBS_VERT | SBS_LEFTALIGN"; in 0x000A the size box bit rules those out, which leaves
// "SBS_HORZ | SBS_SIZEBOX | SBS_SIZEBOXTOPLEFTALIGN".
constexpr StyleName kScrollBar[] = {
    FENSTERLOT_CLEAR(SBS_VERT, SBS_HORZ),
    FENSTERLOT_BIT(SBS_VERT),
    FENSTERLOT_BIT(SBS_SIZEBOX),
    FENSTERLOT_BIT(SBS_SIZEGRIP),
    StyleName{kScrollShape | U(SBS_TOPALIGN), U(SBS_TOPALIGN), U(SBS_TOPALIGN), "SBS_TOPALIGN"},
    StyleName{kScrollShape | U(SBS_BOTTOMALIGN), U(SBS_BOTTOMALIGN), U(SBS_BOTTOMALIGN), "SBS_BOTTOMALIGN"},
    StyleName{kScrollShape | U(SBS_LEFTALIGN), U(SBS_VERT | SBS_LEFTALIGN), U(SBS_LEFTALIGN), "SBS_LEFTALIGN"},
    StyleName{kScrollShape | U(SBS_RIGHTALIGN), U(SBS_VERT | SBS_RIGHTALIGN), U(SBS_RIGHTALIGN), "SBS_RIGHTALIGN"},
    FENSTERLOT_BIT(SBS_SIZEBOXTOPLEFTALIGN),
    FENSTERLOT_BIT(SBS_SIZEBOXBOTTOMRIGHTALIGN),
};

// Single bits only, so DS_SHELLFONT (0x0048) reads as its two parts, "DS_FIXEDSYS | DS_SETFONT".
constexpr StyleName kDialog[] = {
    FENSTERLOT_BIT(DS_ABSALIGN),   FENSTERLOT_BIT(DS_SYSMODAL),    FENSTERLOT_BIT(DS_3DLOOK),
    FENSTERLOT_BIT(DS_FIXEDSYS),   FENSTERLOT_BIT(DS_NOFAILCREATE), FENSTERLOT_BIT(DS_LOCALEDIT),
    FENSTERLOT_BIT(DS_SETFONT),    FENSTERLOT_BIT(DS_MODALFRAME),  FENSTERLOT_BIT(DS_NOIDLEMSG),
    FENSTERLOT_BIT(DS_SETFOREGROUND), FENSTERLOT_BIT(DS_CONTROL),  FENSTERLOT_BIT(DS_CENTER),
    FENSTERLOT_BIT(DS_CENTERMOUSE), FENSTERLOT_BIT(DS_CONTEXTHELP),
};

#undef FENSTERLOT_BIT
#undef FENSTERLOT_FIELD
#undef FENSTERLOT_CLEAR

// Ties a window class to its table. The span only refers to the table, which is a constant of this
// namespace and so outlives it.
struct ControlStyles {
    const char* className;
    std::span<const StyleName> names;
};

// "#32770" is the system's class name for dialogs. The array's size follows from its entries, so a
// further control needs its table and one entry here; a class not listed has its low bits shown as
// a number.
constexpr std::array kControls{
    ControlStyles{"Button", kButton},       ControlStyles{"Edit", kEdit},
    ControlStyles{"Static", kStatic},       ControlStyles{"ListBox", kListBox},
    ControlStyles{"ComboBox", kComboBox},   ControlStyles{"ScrollBar", kScrollBar},
    ControlStyles{"#32770", kDialog},
};

// Windows ignores case in class names, so "BUTTON" must find "Button". Only A to Z are folded,
// without regard to the locale; other bytes must be equal, and so must the lengths.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Appends the names that hold for `style`, in the table's order; `remaining` keeps the bits unnamed.
void AppendNames(std::string& text, std::uint32_t style, std::uint32_t& remaining, std::span<const StyleName> names) {
    // Where entries share bits, the earlier one wins: for 0x00C00000 WS_CAPTION takes both bits,
    // and WS_BORDER and WS_DLGFRAME find theirs gone. With WS_BORDER alone set, WS_CAPTION fails
    // and WS_BORDER is named.
    for (const StyleName& name : names) {
        // The mask is tried on the whole style, not on what remains: in 0x40020000 WS_CHILD is
        // already named when WS_GROUP is reached, yet WS_GROUP must still see it to hold. The
        // second test keeps a bit from being named twice.
        if ((style & name.mask) != name.value || (remaining & name.bits) != name.bits) continue;
        // `text` may already hold the names of an earlier table, so the separator depends on the
        // text and not on the position in this table.
        if (!text.empty()) text += " | ";
        text += name.name;
        remaining &= ~name.bits;
    }
}

// Bits without a name are added as one hexadecimal number, so none is lost. Where no name held and
// no bit is left, the number is 0, and the result is never empty.
std::string Finish(std::string text, std::uint32_t remaining) {
    if (remaining != 0 || text.empty()) {
        if (!text.empty()) text += " | ";
        text += Hex(remaining);
    }
    return text;
}

}  // namespace

// `digits` is the least width, filled with zeros, and longer values are not cut: 0x2A with 8
// digits gives "0x0000002A". The 64 bits take at most 16 digits, which fit the buffer with the
// prefix and the NUL; a width above 21 would not.
std::string Hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// The window's own names come first, then those of the control that `className` names. 0x50010003
// for a "Button" gives "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX".
std::string WindowStyleNames(std::uint32_t style, std::string_view className) {
    std::string text;
    std::uint32_t remaining = style;
    AppendNames(text, style, remaining, kWindow);
    const auto control = std::ranges::find_if(
        kControls, [&](const ControlStyles& c) { return SameIgnoringAsciiCase(c.className, className); });
    if (control != kControls.end()) {
        // The control's names cover only the low 16 bits: the high ones are the window's.
        std::uint32_t low = remaining & 0xFFFFu;
        AppendNames(text, style & 0xFFFFu, low, control->names);
        // Puts the halves together again: high bits the window table left unnamed, and low bits
        // the control's table left unnamed, so that Finish shows both in one number.
        remaining = (remaining & 0xFFFF0000u) | low;
    }
    return Finish(std::move(text), remaining);
}

// Never just a number: WS_EX_RIGHT, for one, is named whether set or clear. Bits the table lacks
// follow the names.
std::string ExtendedStyleNames(std::uint32_t exStyle) {
    std::string text;
    std::uint32_t remaining = exStyle;
    AppendNames(text, exStyle, remaining, kExtended);
    return Finish(std::move(text), remaining);
}

std::string ClassStyleNames(std::uint32_t classStyle) {
    std::string text;
    std::uint32_t remaining = classStyle;
    AppendNames(text, classStyle, remaining, kClass);
    return Finish(std::move(text), remaining);
}

}  // namespace winops::win32
