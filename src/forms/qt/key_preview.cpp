// The form's first look at each key: Qt's keys in the runtime's codes, taken from the native window.
#include "forms/qt/key_preview.h"

#include <QEvent>
#include <QKeyEvent>

namespace forms::qt {
namespace {

// The runtime's codes of the keys that are no letter or digit.
struct NamedKey {
    int qtKey;
    int code;
};
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},   {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},     {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
    {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},       {Qt::Key_Home, 36},     {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},     {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},
};
constexpr int kF1 = 112;

}  // namespace

std::optional<KeyArgs> KeyArgsOf(const QKeyEvent& event) {
    const int key = event.key();
    KeyArgs args;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        args.keyCode = key;  // Qt's codes of these are their upper-case characters
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        args.keyCode = kF1 + (key - Qt::Key_F1);
    } else {
        for (const NamedKey& named : kNamedKeys)
            if (named.qtKey == key) args.keyCode = named.code;
    }
    if (args.keyCode == 0) return std::nullopt;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    args.shift = (modifiers & Qt::ShiftModifier ? KeyArgs::kShiftKey : 0) |
                 (modifiers & Qt::ControlModifier ? KeyArgs::kCtrlKey : 0) |
                 (modifiers & Qt::AltModifier ? KeyArgs::kAltKey : 0);
    return args;
}

bool KeyPreview::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !deliver_) return false;
    std::optional<KeyArgs> args = KeyArgsOf(static_cast<const QKeyEvent&>(*event));
    if (!args) return false;
    deliver_(*args);
    return args->keyCode == 0;
}

}  // namespace forms::qt
