// COMPOUND_TEXT decoded to UTF-8 by libX11, over an Xlib connection of its own opened when first needed.
#include "winops/x11/x11_compound_text.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <type_traits>

#include "winops/utf8.h"

namespace winops::x11 {
namespace {

static_assert(std::is_same_v<Atom, unsigned long>);

// libX11's default handler for a broken connection prints a line and ends the process. While one
// of these lives, a break returns to the Xlib call that met it, which then fails, and the Display's
// exit handler (NoExit) does nothing more. The handler is process-wide: it is replaced only around
// the decoder's own calls that talk to the server, and the one before is put back.
class ConnectionLossReturns {
public:
    ConnectionLossReturns() : previous_(XSetIOErrorHandler(&Ignore)) {}
    ConnectionLossReturns(const ConnectionLossReturns&) = delete;
    ConnectionLossReturns& operator=(const ConnectionLossReturns&) = delete;
    ~ConnectionLossReturns() { XSetIOErrorHandler(previous_); }

private:
    static int Ignore(Display*) { return 0; }
    XIOErrorHandler previous_;
};

void NoExit(Display*, void*) {}

struct FreeStringList {
    void operator()(char** list) const { XFreeStringList(list); }
};

}  // namespace

CompoundTextDecoder::CompoundTextDecoder(const char* display) {
    // $DISPLAY read now, so that the display opened later is the one meant now.
    if (!display) display = std::getenv("DISPLAY");
    if (display) displayName_ = display;
}

CompoundTextDecoder::~CompoundTextDecoder() = default;

void CompoundTextDecoder::CloseDisplay::operator()(Display* display) const {
    const ConnectionLossReturns quiet;
    XCloseDisplay(display);
}

Display* CompoundTextDecoder::Opened() {
    if (opened_) return display_.get();
    opened_ = true;
    const ConnectionLossReturns quiet;
    display_.reset(XOpenDisplay(displayName_ ? displayName_->c_str() : nullptr));
    if (!display_) return nullptr;
    XSetIOErrorExitHandler(display_.get(), &NoExit, nullptr);
    // The two atoms libX11's conversion interns, in one round trip; Xlib keeps them.
    char utf8String[] = "UTF8_STRING";
    char compoundText[] = "COMPOUND_TEXT";
    char* names[] = {utf8String, compoundText};
    Atom atoms[2] = {};
    if (XInternAtoms(display_.get(), names, 2, False, atoms) == 0 || atoms[1] == None) {
        display_.reset();
        return nullptr;
    }
    compoundText_ = atoms[1];
    return display_.get();
}

std::optional<std::string> CompoundTextDecoder::ToUtf8(std::string_view bytes) {
    if (bytes.empty()) return std::string();
    Display* display = Opened();
    if (!display) return std::nullopt;
    std::string value(bytes);  // libX11 takes the bytes through a pointer to non-const
    XTextProperty property{reinterpret_cast<unsigned char*>(value.data()), compoundText_, 8, value.size()};
    char** list = nullptr;
    int count = 0;
    // 0, or the number of characters that UTF-8 lacks (replaced): a text. Below 0: none.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < 0) return std::nullopt;
    const std::unique_ptr<char*, FreeStringList> owned(list);
    std::string text;
    for (int i = 0; i < count; ++i) text += list[i];
    return SanitizeUtf8(text);
}

}  // namespace winops::x11
