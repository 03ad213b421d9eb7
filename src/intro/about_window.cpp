// The About window's two handlers: centring at load, and OK.
#include "intro/about_window.h"

#include <cmath>

#include "intro/intro_layout.h"
#include "pictures/pictures.h"

namespace intro {

AboutWindow::AboutWindow(forms::Toolkit& toolkit, forms::FormSlot<wndpeek::MainWindow>& Form1)
    : toolkit_(toolkit), Form1(Form1), form_(toolkit.Load(IntroLayout())) {
    form_->image("Image1").SetPicture(pictures::AboutPicture());
    form_->button("OK").OnClick([this] { OK_Click(); });
    Form_Load();
}

void AboutWindow::Form_Load() {
    // The halves in floating point, so that the window's middle lies on the work area's middle
    // even where a size is odd; the position is rounded to whole twips only at the end.
    const forms::ScreenArea area = toolkit_.screen().WorkArea();
    const double left = area.left + 0.5 * area.width - 0.5 * form_->Width();
    const double top = area.top + 0.5 * area.height - 0.5 * form_->Height();
    form_->Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

void AboutWindow::OK_Click() {
    // The main window is on screen before this one goes.
    Form1().form().Show(false);
    form_->Unload();
}

}  // namespace intro
