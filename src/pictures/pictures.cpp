// The program's pictures, decoded from the BMP files built into the program.
#include "pictures/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include "pictures/bmp_reader.h"
#include "pictures/conventions.h"
#include "pictures/embedded_pictures.h"

namespace pictures {
namespace {

// The files are ours and built in, so one that does not decode is a build fault.
forms::Picture Decoded(std::span<const std::uint8_t> file, const char* name,
                       std::optional<int> transparentIndex = std::nullopt) {
    auto picture = DecodeBmp(file, transparentIndex);
    if (!picture) {
        std::fprintf(stderr, "fensterlot: the built-in picture %s does not decode\n", name);
        std::abort();
    }
    return std::move(*picture);
}

}  // namespace

forms::Picture AboutPicture() { return Decoded(embedded::about_bmp, "about.bmp"); }

forms::Picture ProgramIcon() { return Decoded(embedded::icon_bmp, "icon.bmp", kIconTransparentIndex); }

forms::OutlinePictures OutlinePictures() {
    return {Decoded(embedded::outline_plus_bmp, "outline_plus.bmp"),
            Decoded(embedded::outline_minus_bmp, "outline_minus.bmp"),
            Decoded(embedded::outline_leaf_bmp, "outline_leaf.bmp"),
            Decoded(embedded::outline_open_bmp, "outline_open.bmp"),
            Decoded(embedded::outline_closed_bmp, "outline_closed.bmp")};
}

}  // namespace pictures
