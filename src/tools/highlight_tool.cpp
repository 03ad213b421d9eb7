// fensterlot-highlight: outlines one window, given its handle, for a moment and takes the outline away.
#include "tools/highlight_tool.h"

#include <memory>
#include <ostream>
#include <string>

#include "cli/session_messages.h"
#include "tools/highlight_command_line.h"
#include "tools/highlight_platform.h"
#include "wndpeek/frame_highlighter.h"

namespace tools {
namespace {

// Parses the arguments, opens the platform, checks the window, then makes the same inverting call
// twice with a wait between: the first shows the outline, the second takes it away. Failures
// before the drawing return early with their message on `err`. A lost connection shares its exit
// code with an unknown handle, so only the message tells them apart.
int ConnectionLost(const HighlightPlatform& platform, std::ostream& err) {
    err << cli::ConnectionLostLine(HighlightTexts().name, platform.LostLine()) << std::flush;
    return cli::kExitNoWindow;
}

}  // namespace

int RunHighlightTool(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseHighlightCommandLine(args);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed))
        return cli::AnswerWrongCall(HighlightTexts(), *error, err);
    const HighlightCommand& command = std::get<HighlightCommand>(parsed);
    if (command.request != cli::Request::Work) return cli::AnswerRequest(HighlightTexts(), command.request, out);

    std::string whyNot;
    const std::unique_ptr<HighlightPlatform> platform = OpenHighlightPlatform(whyNot);
    if (!platform) {
        err << whyNot << std::flush;
        return cli::kExitNoWindow;
    }
    winops::WindowSystem& ws = platform->ws();
    winops::Rect rect;
    if (command.hwnd == 0 || !ws.GetWindowRect(command.hwnd, rect)) {
        // A dead connection can also make the rectangle query fail, so it is ruled out before the
        // handle is blamed.
        if (platform->Broken()) return ConnectionLost(*platform, err);
        err << cli::MessageLine(HighlightTexts().name, cli::NoWindowWithHandle(command.handleText)) << std::flush;
        return cli::kExitNoWindow;
    }
    // From the first drawing on, a request to end waits for the wait, which takes the outline away.
    platform->HoldEndRequests();
    wndpeek::InvertWindowFrame(ws, command.hwnd);
    // Wait gives true for an end request as well as for elapsed time, so both reach the second
    // inversion; false means the connection went.
    if (platform->Broken() || !platform->Wait(command.seconds)) return ConnectionLost(*platform, err);
    wndpeek::InvertWindowFrame(ws, command.hwnd);
    // The inversion's outcome is not returned here, so the connection is asked once more before
    // success is reported.
    return platform->Broken() ? ConnectionLost(*platform, err) : cli::kExitOk;
}

}  // namespace tools
