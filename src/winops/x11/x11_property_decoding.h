// A property's bytes decoded into the text xprop shows for them: texts, atoms, numbers, windows, WM_STATE.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winops::x11 {

// A property's value as get_property gives it: the name of its type, its format (the bits of one
// item: 8, 16 or 32) and its bytes, items of 16 and 32 bits in the machine's byte order as xcb
// hands them over. `cut`: the value goes on past these bytes, of which only the beginning was asked.
struct PropertyData {
    std::string_view type;
    int format = 8;
    std::string_view bytes;
    bool cut = false;
};

// What decoding needs beyond the bytes, from the server.
struct PropertyNaming {
    // An atom's name; for the values of an ATOM property.
    std::function<std::string(std::uint32_t atom)> atomName;
    // libX11's decoding of one COMPOUND_TEXT text to UTF-8; nullopt (or no function) where it
    // declines, and the text's Latin-1 subset is read instead.
    std::function<std::optional<std::string>(std::string_view bytes)> compoundText;
};

// The value as xprop writes it, on one line: each text of STRING (Latin-1), UTF8_STRING and
// COMPOUND_TEXT in double quotes, a backslash and a quote inside it escaped with a backslash, the
// texts that NULs part separated by ", " (a NUL at the end parts nothing); ATOM as the atoms' names,
// CARDINAL and INTEGER as decimal numbers (unsigned and signed), several of them separated by ", ";
// WINDOW as "window id # " and the ids in hex ("0x1e00003"); WM_STATE as "window state: Normal,
// icon window: 0x0". A cut value ends in ", ...". Other characters pass as they are (control
// characters and bytes that are no UTF-8 included): showing them safely is the writer's part.
// nullopt for a type not decoded, and for bytes that do not fit the type: another format than the
// type has, or a last item cut short.
std::optional<std::string> DecodePropertyValue(const PropertyData& data, const PropertyNaming& naming);

// The atoms whose names DecodePropertyValue asks `atomName` for, in order, so that they can be
// asked of the server all at once beforehand: the items of an ATOM value; none for another type.
std::vector<std::uint32_t> AtomsToName(const PropertyData& data);

}  // namespace winops::x11
