// The About window's layout: the picture in the top-left corner and OK over its bottom-right part.
#include "intro/intro_layout.h"

#include <array>

namespace intro {
namespace {

using forms::ControlLayout;
using forms::Kind;

// Ctl3D1 has no settings and nothing calls it; the toolkit's own look stands in for it, so it has
// no entry here. OK is listed after Image1 so that it is drawn above the picture.
constexpr std::array kControls = {
    ControlLayout{.name = "Image1", .kind = Kind::ImageBox, .text = "",
                  .left = 0, .top = 0, .width = 4110, .height = 2730},
    ControlLayout{.name = "OK", .kind = Kind::CommandButton, .text = "OK",
                  .left = 2700, .top = 2280, .width = 1365, .height = 375,
                  .isDefault = true, .isCancel = true, .tabIndex = 0},
};

constexpr forms::FormLayout kLayout{.name = "intro", .caption = "Info", .insideWidth = 4200, .insideHeight = 2715,
                                    .controls = kControls, .frame = forms::Frame::Dialog};

}  // namespace

const forms::FormLayout& IntroLayout() { return kLayout; }

}  // namespace intro
