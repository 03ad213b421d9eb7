// COMPOUND_TEXT decoded to UTF-8 by libX11, over an Xlib connection of its own opened when first needed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct _XDisplay;  // Xlib's Display, kept out of this header with the rest of Xlib.h

namespace winops::x11 {

// libX11 decodes every character set that COMPOUND_TEXT designates and X knows (ISO 8859 right
// halves, JIS X 0208, KS C 5601, GB 2312, UTF-8 segments, ...). Its conversion wants a Display
// only to intern two atoms: the decoder opens one at the first text it is given, interns both at
// once, and from then on decoding sends the server nothing. Closing it, when the decoder goes,
// is the only other time it talks to the server. A connection that breaks meanwhile (the server
// gone) fails quietly: the program learns of that from its own connection.
class CompoundTextDecoder {
public:
    // The display named as xcb_connect takes it; nullptr for $DISPLAY as it is now.
    explicit CompoundTextDecoder(const char* display);
    CompoundTextDecoder(const CompoundTextDecoder&) = delete;
    CompoundTextDecoder& operator=(const CompoundTextDecoder&) = delete;
    ~CompoundTextDecoder();

    // The text as libX11 decodes it, as well-formed UTF-8; a NUL in `bytes` ends one text and
    // starts the next, and the texts are joined. nullopt where libX11 declines: no display could
    // be opened, or the process's locale is one that X does not support.
    std::optional<std::string> ToUtf8(std::string_view bytes);

private:
    struct CloseDisplay {
        void operator()(_XDisplay* display) const;
    };
    _XDisplay* Opened();

    std::optional<std::string> displayName_;
    bool opened_ = false;  // tried to open, successfully or not
    std::unique_ptr<_XDisplay, CloseDisplay> display_;
    unsigned long compoundText_ = 0;  // the COMPOUND_TEXT atom (an Xlib Atom)
};

}  // namespace winops::x11
