// A control's accessible object for MSAA: our role, name, description and press action over the
// system's standard object of its window, handed to readers through WM_GETOBJECT.
#include "forms/win32/control_accessible.h"

#include <commctrl.h>
#include <ole2.h>
#include <oleacc.h>

#include <atomic>

namespace forms::win32 {
namespace {

constexpr UINT_PTR kAccessibleSubclass = 0xA11;
// Posted to the window by the press action; runs it once the reader's call has returned.
constexpr UINT kPress = WM_APP + 50;

// The role of the client area: an application's main window has none of its own.
LONG ToMsaaRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Dialog: return ROLE_SYSTEM_DIALOG;
        case AccessibleRole::Frame: return ROLE_SYSTEM_CLIENT;
        case AccessibleRole::StaticText: return ROLE_SYSTEM_STATICTEXT;
        case AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case AccessibleRole::EditableText: return ROLE_SYSTEM_TEXT;
        case AccessibleRole::Graphic: return ROLE_SYSTEM_GRAPHIC;
        case AccessibleRole::Outline: return ROLE_SYSTEM_OUTLINE;
        case AccessibleRole::OutlineItem: return ROLE_SYSTEM_OUTLINEITEM;
    }
    return ROLE_SYSTEM_CLIENT;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A text for the reader; S_FALSE and none where it is empty, as MSAA has it.
HRESULT Answer(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The COM object. What the control does not give, the standard object answers. Once detached it
// answers nothing; readers that still hold it are disconnected.
class ControlAccessibleObject final : public IAccessible, public IOleWindow {
public:
    ControlAccessibleObject(HWND window, AccessibleSource& source) : window_(window), source_(&source) {
        CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard_));
    }

    void Detach() {
        source_ = nullptr;
        if (standard_ != nullptr) standard_->Release();
        standard_ = nullptr;
        CoDisconnectObject(static_cast<IAccessible*>(this), 0);
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible))
            *out = static_cast<IAccessible*>(this);
        else if (iid == __uuidof(IOleWindow))
            *out = static_cast<IOleWindow*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: readers call IAccessible itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IAccessible: ours
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (source_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (IsSelf(child)) return Answer(source_->AccessibleName(), name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (source_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (IsSelf(child)) return Answer(source_->AccessibleDescription(), description);
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (source_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = ToMsaaRole(source_->Role());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (source_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (!IsSelf(child)) return standard_->get_accDefaultAction(child, action);
        return Answer(source_->OffersPress() ? std::wstring(kPressAction.begin(), kPressAction.end()) : L"", action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (source_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (!IsSelf(child)) return standard_->accDoDefaultAction(child);
        if (!source_->OffersPress()) return DISP_E_MEMBERNOTFOUND;
        return PostMessageW(window_, kPress, 0, 0) ? S_OK : E_FAIL;
    }

    // IAccessible: the standard object's
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return Standard() ? standard_->get_accParent(parent) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return Standard() ? standard_->get_accChildCount(count) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return Standard() ? standard_->get_accChild(child, out) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return Standard() ? standard_->get_accValue(child, value) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Standard() ? standard_->get_accState(child, state) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return Standard() ? standard_->get_accHelp(child, help) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return Standard() ? standard_->get_accHelpTopic(file, child, topic) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return Standard() ? standard_->get_accKeyboardShortcut(child, shortcut) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return Standard() ? standard_->get_accFocus(child) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return Standard() ? standard_->get_accSelection(children) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return Standard() ? standard_->accSelect(flags, child) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return Standard() ? standard_->accLocation(left, top, width, height, child) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return Standard() ? standard_->accNavigate(direction, start, end) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return Standard() ? standard_->accHitTest(x, y, child) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~ControlAccessibleObject() {
        if (standard_ != nullptr) standard_->Release();
    }
    bool Standard() const { return source_ != nullptr && standard_ != nullptr; }

    std::atomic<ULONG> references_{1};
    HWND window_;
    AccessibleSource* source_;
    IAccessible* standard_ = nullptr;
};

ControlAccessible::ControlAccessible(HWND window, AccessibleSource& source) : window_(window), source_(source) {
    SetWindowSubclass(window_, Subclass, kAccessibleSubclass, reinterpret_cast<DWORD_PTR>(this));
}

ControlAccessible::~ControlAccessible() { Detach(); }

void ControlAccessible::Detach() {
    if (window_ != nullptr) RemoveWindowSubclass(window_, Subclass, kAccessibleSubclass);
    window_ = nullptr;
    if (object_ != nullptr) {
        object_->Detach();
        object_->Release();
        object_ = nullptr;
    }
}

LRESULT CALLBACK ControlAccessible::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
    auto& accessible = *reinterpret_cast<ControlAccessible*>(self);
    switch (message) {
        case WM_GETOBJECT:
            // The object id comes sign-extended from its 32 bits.
            if (static_cast<LONG>(lParam) != OBJID_CLIENT) break;
            if (accessible.object_ == nullptr) accessible.object_ = new ControlAccessibleObject(window, accessible.source_);
            return LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(accessible.object_));
        case kPress:
            if (accessible.source_.OffersPress()) accessible.source_.Press();
            return 0;
        case WM_NCDESTROY: accessible.Detach(); break;
        default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace forms::win32
