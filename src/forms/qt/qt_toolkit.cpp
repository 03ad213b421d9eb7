// The Qt toolkit: loading forms, the event loop, the capture, the screen and the twips conversion.
#include "forms/qt/qt_toolkit.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

#include "forms/qt/frame_forecast_watch.h"
#include "forms/qt/qt_form.h"

namespace forms::qt {
namespace {

constexpr qreal kFontPoints = 8;

}  // namespace

QtScreen::~QtScreen() {
    if (pointer_ == Pointer::Hourglass) QGuiApplication::restoreOverrideCursor();
}

int QtScreen::Width() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? toolkit_.ToTwips(screen->geometry().width()) : 0;
}

int QtScreen::Height() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? toolkit_.ToTwips(screen->geometry().height()) : 0;
}

ScreenArea QtScreen::WorkArea() const {
    QRect area;
    if (winops::WindowPlacement* placement = toolkit_.Placement()) {
        const winops::Rect r = placement->WorkArea();
        area = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (area.isEmpty() && screen) area = screen->availableGeometry();
    return {toolkit_.ToTwips(area.x()), toolkit_.ToTwips(area.y()), toolkit_.ToTwips(area.width()),
            toolkit_.ToTwips(area.height())};
}

void QtScreen::SetMousePointer(Pointer pointer) {
    if (pointer == pointer_) return;
    if (pointer == Pointer::Hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    pointer_ = pointer;
}

QtToolkit::QtToolkit(winops::WindowPlacement* placement, std::function<void()> awaitHandled)
    : placement_(placement), screen_(*this), awaitHandled_(std::move(awaitHandled)) {
    // The program ends when its last form is unloaded, not when its last window is hidden: a
    // quit on the last hidden window would also end the nested loop of a modal form.
    quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The font of every window: the system's family at 8 points, as the stored layouts were made
    // for, and smaller in a window whose captions need it (FitCaptionFont).
    applicationFont_ = QApplication::font();
    QFont font = applicationFont_;
    font.setPointSizeF(kFontPoints);
    QApplication::setFont(font);
}

QMargins QtToolkit::KnownFrame() const {
    if (placement_) {
        const winops::FrameMargins frame = placement_->Frame();
        return {frame.left, frame.top, frame.right, frame.bottom};
    }
    return knownFrame_;
}

QtToolkit::~QtToolkit() {
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
    QApplication::setFont(applicationFont_);
}

std::unique_ptr<Form> QtToolkit::Load(const FormLayout& layout) {
    auto form = std::make_unique<QtForm>(*this, layout);
    forms_.push_back(form.get());
    return form;
}

int QtToolkit::Run() {
    if (LoadedCount() == 0) return 0;
    QEventLoop loop;
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
    return 0;
}

void QtToolkit::NoteFrameForecast(const winops::FrameMargins& frame) {
    if (frameSeen_) return;
    // The forecast counts in the server's pixels, the forms in Qt's.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    knownFrame_ = QMargins(qRound(frame.left / ratio), qRound(frame.top / ratio), qRound(frame.right / ratio),
                           qRound(frame.bottom / ratio));
}

int QtToolkit::Run(winops::FrameForecast& forecast, const std::function<void()>& start) {
    if (const auto frame = forecast.Frame()) {
        NoteFrameForecast(*frame);
        start();
        return Run();
    }
    QEventLoop loop;
    runLoop_ = &loop;
    const FrameForecastWatch watch(forecast, [&](const winops::FrameMargins& frame) {
        NoteFrameForecast(frame);
        start();
        if (LoadedCount() == 0) loop.quit();
    });
    loop.exec();
    runLoop_ = nullptr;
    return 0;
}

void QtToolkit::PostDesktopChange() {
    if (desktopChangePosted_) return;
    desktopChangePosted_ = true;
    QMetaObject::invokeMethod(
        &posts_,
        [this] {
            desktopChangePosted_ = false;
            // A handler may unload a form, or drop one: each is looked for again before its turn.
            const std::vector<QtForm*> forms = forms_;
            for (QtForm* form : forms)
                if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) form->DeliverDesktopChange();
        },
        Qt::QueuedConnection);
}

double QtToolkit::Dpi() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : kStandardDpi;
    return dpi > 0 ? dpi : kStandardDpi;
}

int QtToolkit::ToPixels(int twips) const { return TwipsToPixels(twips, Dpi()); }

int QtToolkit::ToTwips(int pixels) const { return static_cast<int>(std::lround(pixels * double{kTwipsPerInch} / Dpi())); }

QtForm* QtToolkit::FindByHandle(std::int32_t handle) const {
    for (QtForm* form : forms_)
        if (form->IsLoaded() && form->Widget() && form->WindowHandle() == handle) return form;
    return nullptr;
}

int QtToolkit::LoadedCount() const {
    return static_cast<int>(std::count_if(forms_.begin(), forms_.end(), [](QtForm* f) { return f->IsLoaded(); }));
}

bool QtToolkit::Capture(QtForm& form) {
    QWidget* widget = form.Widget();
    if (!form.IsLoaded() || widget == nullptr || !widget->isVisible()) return false;
    if (captured_ && captured_ != &form && captured_->Widget()) captured_->Widget()->releaseMouse();
    widget->grabMouse();
    captured_ = &form;
    return QWidget::mouseGrabber() == widget;
}

void QtToolkit::ReleaseCapture() {
    if (captured_ && captured_->Widget()) captured_->Widget()->releaseMouse();
    captured_ = nullptr;
}

void QtToolkit::Forget(QtForm& form) {
    if (captured_ == &form) captured_ = nullptr;
    std::erase(forms_, &form);
    if (runLoop_ && LoadedCount() == 0) runLoop_->quit();
}

void QtToolkit::FormUnloaded(QtForm&) {
    if (runLoop_ && LoadedCount() == 0) runLoop_->quit();
}

QtToolkit::PointerEventScope::PointerEventScope(QtToolkit& toolkit, QPoint nativePosition)
    : toolkit_(toolkit), outer_(toolkit.eventPosition_) {
    toolkit_.eventPosition_ = nativePosition;
    toolkit_.lastPointerPosition_ = nativePosition;
}

QtToolkit::PointerEventScope::~PointerEventScope() { toolkit_.eventPosition_ = outer_; }

}  // namespace forms::qt
