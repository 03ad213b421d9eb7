// Draws the program's pictures and writes them as the files committed with the sources.
// usage: fensterlot_picture_generator <pictures directory> <packaging directory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawings.h"
#include "formats.h"
#include "pictures/conventions.h"

namespace {

// Draws each picture, encodes it in memory and writes it into one of the two directories given as
// arguments. The icon is drawn once and goes out three times: as a palette BMP that keeps its
// transparent index, and as PNG and ICO, for which IconPixels turns that index into alpha. A file
// that fails is reported and the rest are still written, but the exit code is then 1.
constexpr int kYearOfRelease = 2026;

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A stream that failed to open ignores the write and stays failed, so the one check below
    // covers opening, writing and closing.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check because buffered bytes may reach the disk only now, and a failure in
    // the destructor would go unnoticed.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

// The icon with its transparent index turned into alpha 0, for the desktop's PNG.
std::vector<std::uint32_t> IconPixels(const pictures::generator::Canvas& icon) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x) {
            const int index = icon.At(x, y);
            const auto& c = icon.Palette()[static_cast<std::size_t>(index)];
            const std::uint32_t alpha = index == pictures::kIconTransparentIndex ? 0 : 0xFF;
            // Transparent pixels become 0 as a whole, so the palette's background colour does not
            // end up in the PNG or the icon.
            pixels.push_back(alpha == 0 ? 0 : (alpha << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
        }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pictures::generator;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pictures directory> <packaging directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path pictures = argv[1], packaging = argv[2];
    const Canvas icon = ProgramIcon();
    bool ok = Write(pictures / "about.bmp", EncodeBmp(AboutPicture(FENSTERLOT_VERSION, kYearOfRelease), 8));
    // Write stands left of `&& ok` so that it runs even after an earlier failure.
    ok = Write(pictures / "icon.bmp", EncodeBmp(icon, 4)) && ok;
    ok = Write(pictures / "outline_plus.bmp", EncodeBmp(PlusPicture(), 4)) && ok;
    ok = Write(pictures / "outline_minus.bmp", EncodeBmp(MinusPicture(), 4)) && ok;
    ok = Write(pictures / "outline_leaf.bmp", EncodeBmp(LeafPicture(), 4)) && ok;
    ok = Write(pictures / "outline_open.bmp", EncodeBmp(OpenFolderPicture(), 4)) && ok;
    ok = Write(pictures / "outline_closed.bmp", EncodeBmp(ClosedFolderPicture(), 4)) && ok;
    ok = Write(packaging / "fensterlot.png", EncodePng(icon.Width(), icon.Height(), IconPixels(icon))) && ok;
    ok = Write(packaging / "fensterlot.ico", EncodeIco(icon.Width(), icon.Height(), IconPixels(icon))) && ok;
    return ok ? 0 : 1;
}
