// Finding one of a form's controls by its layout name and kind, as every toolkit's form does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "forms/layout.h"

namespace forms {

// The entry of `entries` (each with a `kind` and a `control` that has a Name()) named `name`.
// A name that the layout lacks, or a control of another kind, is a programming error: it says so
// on stderr, naming the form `form`, and aborts.
template <class Entry>
Entry& FindControl(std::vector<Entry>& entries, std::string_view form, std::string_view name, Kind kind) {
    for (Entry& entry : entries) {
        if (entry.control->Name() != name) continue;
        if (entry.kind == kind) return entry;
        break;
    }
    std::fprintf(stderr, "forms: %.*s has no control %.*s of the kind asked for\n", static_cast<int>(form.size()),
                 form.data(), static_cast<int>(name.size()), name.data());
    std::abort();
}

}  // namespace forms
