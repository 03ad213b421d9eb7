// A program that shows the main window's form on the X server in $DISPLAY and changes its labels
// on command, for tests that watch what the form sends to the server from outside the process.
// Commands, one a line on stdin, each answered with one line on stdout:
//   where NAME        -> "x y width height" of the control in screen pixels
//   change NAME TEXT  -> "done" once the label's text is set (TEXT may be empty) and the form's
//                        Refresh has returned, with no event handled in between, as a handler does
//   refresh           -> "done" once the form's Refresh has returned
//   inspect N=T|N=T.. -> "done" once, inside one handler as on a change of window, every label
//                        named has been emptied, then each given its text, and Refresh has returned
// It answers "ready" once the form is on the screen and painted, and ends at the end of stdin.
// The next command is sent once the last one is answered (stdin is read one line at a time).
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/qt_on_x.h"
#include "wndpeek/form1_layout.h"

namespace {

std::string Answer(forms::qt::QtForm& form, const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (command == "refresh") {
        form.Refresh();
        return "done";
    }
    if (command == "inspect") {
        std::vector<std::pair<std::string, std::string>> texts;
        for (std::size_t at = 0; at <= rest.size();) {
            std::size_t end = rest.find('|', at);
            if (end == std::string::npos) end = rest.size();
            const std::string item = rest.substr(at, end - at);
            const std::size_t equals = item.find('=');
            if (equals != std::string::npos) texts.emplace_back(item.substr(0, equals), item.substr(equals + 1));
            at = end + 1;
        }
        const forms::qt::QtForm::HandlerScope handler(form);
        for (const auto& [name, text] : texts) form.label(name).SetText("");
        for (const auto& [name, text] : texts) form.label(name).SetText(text);
        form.Refresh();
        return "done";
    }
    const std::size_t nameEnd = rest.find(' ');
    const std::string name = rest.substr(0, nameEnd);
    if (command == "change") {
        form.label(name).SetText(nameEnd == std::string::npos ? "" : rest.substr(nameEnd + 1));
        form.Refresh();
        return "done";
    }
    if (command == "where") {
        const QWidget* control = form.ControlWidget(name);
        if (control == nullptr) return "unknown";
        const QPoint at = control->mapToGlobal(QPoint(0, 0));
        return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(control->width()) +
               " " + std::to_string(control->height());
    }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    forms::qt::QtToolkit toolkit{nullptr, fensterlot::testing::RoundTripOnQtConnection};
    std::unique_ptr<forms::Form> loaded = toolkit.Load(wndpeek::Form1Layout());
    auto& form = static_cast<forms::qt::QtForm&>(*loaded);
    form.Move(0, 0);
    form.Show(false);
    while (form.Widget()->windowHandle() == nullptr || !form.Widget()->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Whatever the first expose asked for is painted and on the server before the first command.
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    form.Refresh();
    std::cout << "ready" << std::endl;

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            QApplication::quit();
            return;
        }
        std::cout << Answer(form, line) << std::endl;
    });
    return QApplication::exec();
}
