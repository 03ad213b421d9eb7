// Draws the program's pictures: the About picture, the binoculars icon and the five outline pictures.
#include "drawings.h"

#include <functional>
#include <string>

namespace pictures::generator {
namespace {

const std::vector<Rgb> kVga16 = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// The About picture's palette.
enum AboutColour {
    kAboutBackground, kAboutBlack, kAboutWhite, kAboutDarkGrey, kAboutNavy, kAboutBlue, kAboutShadow,
    kAboutMaroon, kAboutTeal,
    kAboutBand0, kAboutBand1, kAboutBand2, kAboutBand3, kAboutBand4, kAboutBand5, kAboutBand6, kAboutBand7,
    kAboutYellow, kAboutGreen, kAboutLightCyan, kAboutOlive, kAboutMidGrey,
    kAboutColours
};

std::vector<Rgb> AboutPalette() {
    std::vector<Rgb> palette = {
        {192, 192, 192}, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {0, 0, 128}, {0, 0, 255},
        {96, 96, 96},    {128, 0, 0}, {0, 128, 128},
    };
    for (int i = 0; i < 8; ++i) {  // the band under the title, navy to light blue
        palette.push_back({static_cast<std::uint8_t>(i * 24), static_cast<std::uint8_t>(i * 28),
                           static_cast<std::uint8_t>(128 + i * 18)});
    }
    palette.insert(palette.end(), {{255, 255, 0}, {0, 128, 0}, {192, 255, 255}, {128, 128, 0}, {160, 160, 160}});
    return palette;
}

// A shape given by a predicate, drawn as a one-pixel black outline (shape pixels with a
// neighbour outside it) filled with white.
void OutlineShape(Canvas& canvas, const std::function<bool(int, int)>& inside) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            canvas.Set(x, y, edge ? kBlack : kWhite);
        }
}

Canvas OutlineCanvas() { return Canvas(13, 13, kVga16, kWhite); }

}  // namespace

Canvas ProgramIcon() {
    Canvas icon(32, 32, kVga16, kMagenta);
    // Both halves alike, mirrored about the middle.
    for (int side = 0; side < 2; ++side) {
        auto x = [side](int left) { return side == 0 ? left : 31 - left; };
        auto rect = [&](int left, int top, int width, int height, int colour) {
            for (int dx = 0; dx < width; ++dx) icon.VLine(x(left + dx), top, top + height - 1, colour);
        };
        rect(6, 2, 7, 8, kBlack);   // eyepiece tube
        rect(4, 9, 10, 10, kBlack);  // barrel
        icon.FillDisc(side == 0 ? 8.5 : 22.5, 22.5, 6.6, kBlack);  // objective housing
        icon.FillDisc(side == 0 ? 8.5 : 22.5, 22.5, 4.2, kGrey);   // the lens
        rect(12, 7, 4, 5, kBlack);  // bridge to the hinge
    }
    // The hinge with its focus wheel.
    icon.FillRect(14, 3, 4, 11, kBlack);
    for (int y = 4; y <= 12; y += 2) icon.HLine(15, 16, y, kGrey);
    // Highlights, light from the top left.
    for (int left : {7, 20}) {
        icon.VLine(left + 1, 3, 8, kSilver);
        icon.VLine(left + 2, 3, 8, kGrey);
        icon.VLine(left - 2, 10, 16, kSilver);
        icon.VLine(left - 1, 10, 16, kGrey);
    }
    for (double cx : {8.5, 22.5}) {
        icon.FillDisc(cx - 1.5, 21.0, 1.2, kSilver);  // glint on the lens
        icon.Set(static_cast<int>(cx) + 2, 25, kSilver);
    }
    return icon;
}

Canvas AboutPicture(std::string_view version, int year) {
    Canvas about(274, 182, AboutPalette(), kAboutBackground);
    // A raised edge round the picture.
    about.HLine(0, 273, 0, kAboutWhite);
    about.VLine(0, 0, 181, kAboutWhite);
    about.HLine(0, 273, 181, kAboutDarkGrey);
    about.VLine(273, 0, 181, kAboutDarkGrey);

    // The logo: the icon's binoculars at twice the size.
    const Canvas icon = ProgramIcon();
    auto mapped = [](int vga) {
        switch (vga) {
            case kBlack: return static_cast<int>(kAboutBlack);
            case kGrey: return static_cast<int>(kAboutDarkGrey);
            case kSilver: return static_cast<int>(kAboutWhite);
            default: return -1;
        }
    };
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x)
            if (const int colour = mapped(icon.At(x, y)); colour >= 0) about.FillRect(10 + 2 * x, 8 + 2 * y, 2, 2, colour);
    about.Text(10 + (64 - TextWidth("FENSTERLOT")) / 2, 76, "FENSTERLOT", kAboutBlack);

    // Name, version, what it is.
    about.Text(88, 12, "Fensterlot", kAboutShadow, 3);
    about.Text(86, 10, "Fensterlot", kAboutNavy, 3);
    about.Text(86, 40, "Version " + std::string(version), kAboutBlack, 2);
    for (int i = 0; i < 171; ++i) about.VLine(86 + i, 60, 63, kAboutBand0 + i * 8 / 171);
    about.Text(86, 68, "Interaktiver Fensterinspektor", kAboutTeal);

    about.HLine(8, 265, 90, kAboutDarkGrey);
    about.HLine(8, 265, 91, kAboutWhite);

    // Credits, the freeware note and where to turn to; all of it left of and above the OK button.
    about.Text(10, 98, "Veröffentlicht " + std::to_string(year) + " vom Fensterlot-Projekt", kAboutBlack);
    about.Text(10, 112, "Freeware – frei weiterzugeben", kAboutMaroon);
    about.Text(10, 126, "Fragen und Fehler:", kAboutBlack);
    about.Text(10, 136, "im Issue-Tracker des Projekts", kAboutBlue);
    return about;
}

Canvas PlusPicture() {
    Canvas plus = OutlineCanvas();
    OutlineShape(plus, [](int x, int y) {
        return (x >= 2 && x <= 10 && y >= 5 && y <= 7) || (x >= 5 && x <= 7 && y >= 2 && y <= 10);
    });
    return plus;
}

Canvas MinusPicture() {
    Canvas minus = OutlineCanvas();
    OutlineShape(minus, [](int x, int y) { return x >= 2 && x <= 10 && y >= 5 && y <= 7; });
    return minus;
}

Canvas LeafPicture() {
    Canvas leaf = OutlineCanvas();
    leaf.FrameRect(2, 0, 9, 13, kBlack);
    // The folded top-right corner: cut off along the diagonal, the fold in grey.
    for (int k = 0; k < 4; ++k) {
        leaf.HLine(8 + k, 10, k, kWhite);
        leaf.Set(7 + k, k, kBlack);
    }
    leaf.VLine(7, 1, 3, kGrey);
    leaf.HLine(7, 9, 3, kGrey);
    leaf.Set(8, 2, kGrey);
    // Lines of text.
    leaf.HLine(4, 8, 5, kNavy);
    leaf.HLine(4, 8, 7, kNavy);
    leaf.HLine(4, 7, 9, kNavy);
    return leaf;
}

Canvas ClosedFolderPicture() {
    Canvas folder = OutlineCanvas();
    folder.FrameRect(1, 2, 6, 3, kBlack);  // the tab
    folder.HLine(2, 5, 3, kYellow);
    folder.FrameRect(0, 4, 13, 8, kBlack);  // the body
    folder.FillRect(1, 5, 11, 5, kYellow);
    folder.HLine(2, 5, 4, kYellow);
    folder.HLine(1, 11, 10, kGrey);  // its lower edge
    return folder;
}

Canvas OpenFolderPicture() {
    Canvas folder = OutlineCanvas();
    folder.FrameRect(1, 2, 6, 3, kBlack);  // the tab
    folder.HLine(2, 5, 3, kYellow);
    folder.FrameRect(0, 4, 12, 8, kBlack);  // the back, its inside grey
    folder.FillRect(1, 5, 10, 6, kGrey);
    folder.HLine(2, 5, 4, kYellow);
    // The front flap, tilted open towards the bottom left.
    for (int row = 0; row < 5; ++row) {
        const int y = 7 + row, left = 4 - row, right = 12 - row;
        if (row == 0 || row == 4) {
            folder.HLine(left, right, y, kBlack);
        } else {
            folder.Set(left, y, kBlack);
            folder.HLine(left + 1, right - 1, y, kYellow);
            folder.Set(right, y, kBlack);
        }
    }
    return folder;
}

}  // namespace pictures::generator
