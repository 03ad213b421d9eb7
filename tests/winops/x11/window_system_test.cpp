// The X11 backend's operations on windows of another process: tree, texts, owner, pointer and capture.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "winops/input_source.h"
#include "winops/text_cut.h"
#include "winops/x11/x11_queries.h"

namespace winops::x11::testing {
namespace {

// The size argument includes the terminator, while the returned count is in characters and leaves
// the terminator out. The two differ from a byte count as soon as a title holds a letter like ß,
// which takes two bytes in UTF-8.
TEST_F(BackendTest, texts_are_copied_into_the_callers_buffer_cut_by_characters) {
    TestWindows windows({"--title", "Fensterlot Testfenster Schließen", "--class", "inst,FensterlotKlasse"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    std::string buffer(kQueryBufferSize, '\0');
    // The buffer begins with the characters counted; what follows them is not the text's.
    const auto copied = [&](int count) { return FirstChars(buffer, static_cast<std::size_t>(count)); };
    const int textLength = ws_->GetWindowText(top, buffer, kQueryBufferSize);
    // 32 characters are 33 bytes here, so cutting the buffer at 32 bytes would lose the final n;
    // hence FirstChars, which counts characters.
    EXPECT_EQ(textLength, 32);
    EXPECT_EQ(copied(textLength), "Fensterlot Testfenster Schließen");
    const int classLength = ws_->GetClassName(top, buffer, kQueryBufferSize);
    // Of the pair "inst,FensterlotKlasse" only the part after the comma is the class name: 10 + 6
    // = 16 characters.
    EXPECT_EQ(classLength, 16);
    EXPECT_EQ(copied(classLength), "FensterlotKlasse");
    // Room for 30 characters: the ß stays whole.
    std::string small(31, '\0');
    // A size of 31 less the terminator leaves 30 characters. They end with the ß and fill 31
    // bytes, so a limit counted in bytes would split that letter.
    EXPECT_EQ(ws_->GetWindowText(top, small, 31), 30);
    EXPECT_EQ(small.c_str(), std::string("Fensterlot Testfenster Schließ"));
}

TEST_F(BackendTest, tree_operations_follow_the_stacking_order) {
    TestWindows windows({"--children", "3", "--unmapped-child"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    // Made in the order child0, child1, child2, hidden: the last made lies on top.
    const std::vector<Hwnd> expected{static_cast<Hwnd>(windows.Id("hidden")), static_cast<Hwnd>(windows.Id("child2")),
                                     static_cast<Hwnd>(windows.Id("child1")), static_cast<Hwnd>(windows.Id("child0"))};
    // The list runs from the topmost window down, and the unmapped child is in it like the mapped
    // ones.
    EXPECT_EQ(ws_->GetChildWindows(top), expected);
    EXPECT_EQ(ws_->GetParent(expected.back()), top);
    EXPECT_TRUE(ws_->GetChildWindows(expected.back()).empty());
}

// Describes every window of the helper twice, first with single queries and then inside a prefetch
// of the subtree, and expects the same lines in the same order.
TEST_F(BackendTest, answers_within_a_prefetch_are_those_asked_afresh) {
    TestWindows windows({"--children", "2", "--grandchildren", "2"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const auto describe = [&](Hwnd w) {
        std::string buffer;
        std::string line;
        ws_->GetClassName(w, buffer, kQueryBufferSize);
        // c_str() ends at the terminator, so whatever the buffer holds beyond it stays out of the
        // comparison.
        line += buffer.c_str();
        ws_->GetWindowText(w, buffer, kQueryBufferSize);
        line += "/" + std::string(buffer.c_str());
        for (Hwnd child : ws_->GetChildWindows(w)) line += " " + std::to_string(child);
        return line;
    };
    std::vector<std::string> afresh;
    for (const auto& [name, id] : windows.Windows()) afresh.push_back(describe(static_cast<Hwnd>(id)));
    std::vector<std::string> prefetched;
    {
        // The prefetch lasts as long as this object, so the block holds the second pass only; the
        // first pass has to run before it to be a real comparison.
        PrefetchScope scope(*ws_, top, WindowSystem::Prefetch::Subtree);
        for (const auto& [name, id] : windows.Windows()) prefetched.push_back(describe(static_cast<Hwnd>(id)));
    }
    EXPECT_EQ(prefetched, afresh);
    // Equal lists alone would also come from two passes that both read nothing. This checks that
    // real text was read; rfind from position 0 can match only at the very start.
    EXPECT_EQ(afresh.front().rfind("FensterlotChild/child0", 0), 0u) << afresh.front();
}

TEST_F(BackendTest, task_and_module_name_the_helper_process_and_its_program) {
    TestWindows windows;
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const Htask task = ws_->GetWindowTask(top);
    // A task handle is the process id of the window's owner.
    EXPECT_EQ(task, windows.Pid());

    TaskEntry entry;
    entry.dwSize = kTaskEntrySize;
    ASSERT_TRUE(ws_->TaskFindHandle(entry, task));
    EXPECT_EQ(entry.hTask, task);
    EXPECT_EQ(entry.szModule, "fensterlot-window-maker");  // more than the 15 characters of /proc/PID/comm

    ModuleEntry module;
    module.dwSize = kModuleEntrySize;
    // The name found through the task is the key for the module: window, task, module name and
    // path form one chain.
    ASSERT_TRUE(ws_->ModuleFindName(module, entry.szModule));
    EXPECT_EQ(module.szExePath, FENSTERLOT_WINDOW_MAKER);
    EXPECT_FALSE(ws_->FileNamesIgnoreCase());

    windows.Stop();
    TaskEntry goneEntry;
    goneEntry.dwSize = kTaskEntrySize;
    // The handle was taken while the helper ran; once the process has ended, the same handle must
    // find nothing.
    EXPECT_FALSE(ws_->TaskFindHandle(goneEntry, task));
    // Other helpers of that name may still run: a name no process has finds nothing.
    ModuleEntry noModule;
    noModule.dwSize = kModuleEntrySize;
    EXPECT_FALSE(ws_->ModuleFindName(noModule, "kein-solches-p"));
}

TEST_F(BackendTest, records_without_their_size_are_refused) {
    TaskEntry entry;  // dwSize left 0
    // The test's own process certainly runs, so a missing entry cannot be the reason for the
    // refusal.
    EXPECT_FALSE(ws_->TaskFindHandle(entry, static_cast<Htask>(getpid())));
    ModuleEntry module;
    EXPECT_FALSE(ws_->ModuleFindName(module, "x11_backend_tes"));
}

TEST_F(BackendTest, message_position_without_an_input_source_is_the_pointers) {
    TestWindows windows({"--geometry", "300x200+100+100"});
    xcb_warp_pointer(reader_->get(), XCB_NONE, reader_->root(), 0, 0, 0, 0, 123, 145);
    // The warp goes out on the reader's connection and the question on the backend's. The server
    // keeps no order between two connections, so the warp must be done before the backend asks.
    reader_->Sync();
    EXPECT_EQ(ws_->GetMessagePos(), MakePointValue(123, 145));
    EXPECT_EQ(ws_->WindowFromPoint(ws_->GetMessagePos()), static_cast<Hwnd>(windows.Id("top")));
}

TEST_F(BackendTest, the_client_window_at_a_point_is_the_programs_top_level_never_a_frame_or_an_inner_window) {
    TestWindows windows({"--children", "1", "--geometry", "300x200+100+100"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const Hwnd child = static_cast<Hwnd>(windows.Id("child0"));
    const Rect topRect = ServerOuterRect(windows.Id("top"));
    const Rect childRect = ServerOuterRect(windows.Id("child0"));
    const auto centre = [](const Rect& r) { return MakePointValue((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    struct Case { const char* where; std::uint32_t point; Hwnd deepest; };
    std::vector<Case> cases{
        {"the child", centre(childRect), child},
        {"the client beside its child", MakePointValue(topRect.left + 2, topRect.bottom - 3), top},
    };
    // The X parent tells the two set-ups apart: a manager's frame window where one reparents the
    // client, otherwise the root.
    const Hwnd frame = QueryParent(*reader_, top);
    const Hwnd root = static_cast<Hwnd>(reader_->root());
    if (Managed()) {
        // Openbox's title bar: one of its own windows in the frame, above the client.
        ASSERT_NE(frame, root);
        const Rect frameRect = ServerOuterRect(static_cast<xcb_window_t>(frame));
        // The point tested lies 4 pixels below the frame's top; it is in the title bar only if the
        // client begins further down.
        ASSERT_LT(frameRect.top + 4, topRect.top);
        const std::uint32_t titleBar = MakePointValue((topRect.left + topRect.right) / 2, frameRect.top + 4);
        // Which window the manager has there is not known beforehand, so the one found becomes the
        // expected value, once it is shown to be neither the client nor the root.
        const Hwnd decoration = ws_->WindowFromPoint(titleBar);
        ASSERT_NE(decoration, top);
        ASSERT_NE(decoration, root);
        cases.push_back({"the frame's title bar", titleBar, decoration});
    } else {
        EXPECT_EQ(frame, root);
    }
    for (const Case& c : cases) {
        // Each as the first move of an inspection: the end of one forgets the client found.
        ws_->ReleaseCapture();
        EXPECT_EQ(ws_->WindowFromPoint(c.point), c.deepest) << c.where;
        EXPECT_EQ(ws_->ClientWindowFromPoint(c.point), top) << c.where;
        // The next move, without Shift, finds the deepest window again.
        EXPECT_EQ(ws_->WindowFromPoint(c.point), c.deepest) << c.where;
    }
    // The desktop itself, where no window lies.
    EXPECT_EQ(ws_->ClientWindowFromPoint(MakePointValue(2, 2)), root);
}

// Whether the reading connection can grab the pointer: not while another client holds it.
bool PointerIsFree(X11Connection& x) {
    auto* reply = xcb_grab_pointer_reply(
        x.get(),
        xcb_grab_pointer(x.get(), 0, x.root(), XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    // No reply at all counts as not free.
    const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    // The local variable hides the function's plain name, so std:: is needed here.
    std::free(reply);
    // A grab left standing would make this probe the holder and block the next capture of the
    // backend.
    if (free) xcb_ungrab_pointer(x.get(), XCB_CURRENT_TIME);
    x.Sync();
    return free;
}

TEST_F(BackendTest, capture_without_an_input_source_grabs_the_pointer_until_released) {
    TestWindows windows({"--geometry", "300x200+100+100"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    EXPECT_EQ(ws_->SetCapture(top), 0);
    // The probe needs a connection other than the backend's, since a client may grab again what it
    // already holds.
    EXPECT_FALSE(PointerIsFree(*reader_));
    EXPECT_EQ(ws_->SetCapture(top), top);  // the previous capture
    ws_->ReleaseCapture();
    // The release must have reached the server before the other connection probes. One release
    // ends the capture although it was set twice.
    backend_->Sync();
    EXPECT_TRUE(PointerIsFree(*reader_));
}

// A toolkit's input, as the forms layer lends it.
class RecordingInput final : public InputSource {
public:
    std::optional<std::uint32_t> MessagePos() const override { return position; }
    // True tells the backend that the input has taken the capture, so it makes no pointer grab of
    // its own.
    bool Capture(Hwnd hwnd) override {
        captured.push_back(hwnd);
        return true;
    }
    void Release() override { ++releases; }

    std::optional<std::uint32_t> position;
    std::vector<Hwnd> captured;
    int releases = 0;
};

TEST_F(BackendTest, an_input_source_gives_the_position_and_takes_the_capture) {
    // Declared before the backend, which keeps a pointer to it, and so destroyed after it.
    RecordingInput input;
    X11WindowSystem ws(X11Connection::Open(), &input);
    // Root coordinates begin at 0, so a position of -3 can only have come from the input source.
    input.position = MakePointValue(-3, 700);
    EXPECT_EQ(ws.GetMessagePos(), MakePointValue(-3, 700));
    input.position.reset();
    xcb_warp_pointer(reader_->get(), XCB_NONE, reader_->root(), 0, 0, 0, 0, 11, 22);
    reader_->Sync();
    EXPECT_EQ(ws.GetMessagePos(), MakePointValue(11, 22));  // outside a pointer event: the pointer

    EXPECT_EQ(ws.SetCapture(42), 0);
    // One element, the handle 42: the input was asked exactly once.
    EXPECT_EQ(input.captured, std::vector<Hwnd>{42});
    EXPECT_TRUE(PointerIsFree(*reader_)) << "the backend grabbed the pointer itself";
    ws.ReleaseCapture();
    EXPECT_EQ(input.releases, 1);
}

}  // namespace
}  // namespace winops::x11::testing
