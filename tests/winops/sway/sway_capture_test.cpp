// The sway backend's capture through the overlay, and when it asks sway for the tree again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_overlay.h"
#include "served_tree.h"
#include "winops/input_source.h"
#include "winops/text_query.h"

namespace winops::sway::testing {
namespace {

// One call to the delivery with all its arguments; the defaulted comparison lets a test check the
// whole sequence at once.
struct Delivered {
    bool release;
    Hwnd window;
    int x, y, insideX, insideY;
    friend bool operator==(const Delivered&, const Delivered&) = default;
};

class RecordingDelivery : public PointerDelivery {
public:
    void DeliverMove(Hwnd window, int x, int y, int insideX, int insideY) override {
        events.push_back({false, window, x, y, insideX, insideY});
    }
    void DeliverRelease(Hwnd window, int x, int y, int insideX, int insideY) override {
        events.push_back({true, window, x, y, insideX, insideY});
    }
    std::vector<Delivered> events;
};

TEST(SwayCapture, pointer_goes_to_the_capturing_window_counted_from_its_inside) {
    // Declared before the backend, as are the overlay and the delivery: the backend holds pointers
    // to those two and is destroyed first.
    ServedTree served;
    RecordingOverlay overlay;
    RecordingDelivery delivery;
    auto ws = served.Open(&overlay, &delivery);
    EXPECT_EQ(ws->GetMessagePos(), 0u);
    // The answer is the window that held the capture before, here none.
    EXPECT_EQ(ws->SetCapture(77), 0);
    ASSERT_NE(overlay.input(), nullptr);
    // View 9 is this process's: its inside begins 2 pixels right of its rect, below its title bar.
    overlay.input()->PointerMoved(600, 500);
    EXPECT_EQ(ws->GetMessagePos(), MakePointValue(600, 500));
    // A position left of the screen's origin must keep its sign through the packed point value.
    overlay.input()->PointerReleased(-3, 20);
    EXPECT_EQ(ws->GetMessagePos(), MakePointValue(-3, 20));
    // Positions inside are the screen's less the inside's origin at 514,409: 600,500 becomes
    // 86,91, and -3,20 becomes -517,-389. The screen position is passed on as well.
    EXPECT_EQ(delivery.events, (std::vector<Delivered>{{false, 77, 600, 500, 600 - 514, 500 - 409},
                                                       {true, 77, -3, 20, -3 - 514, 20 - 409}}));
    ws->ReleaseCapture();
    EXPECT_EQ(overlay.releases, 1);
    EXPECT_EQ(overlay.input(), nullptr);
    // Outside a capture the last position known stays.
    EXPECT_EQ(ws->GetMessagePos(), MakePointValue(-3, 20));
}

TEST(SwayCapture, capture_held_at_the_end_is_released) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    ws->SetCapture(77);
    // Destroying the backend has to end the capture by itself, since ReleaseCapture() was never
    // called.
    ws.reset();
    EXPECT_EQ(overlay.captures, 1);
    EXPECT_EQ(overlay.releases, 1);
}

TEST(SwayCapture, without_an_overlay_nothing_is_captured) {
    ServedTree served;
    auto ws = served.Open();
    EXPECT_EQ(ws->SetCapture(77), 0);
    // Again 0 and not 77: the first call left no capture behind.
    EXPECT_EQ(ws->SetCapture(78), 0);
    ws->ReleaseCapture();
}

// The tree as it is after `change`, with the event of it sent or not.
std::string Renamed(const std::string& json) {
    std::string renamed = json;
    const std::string from = "Fenster Äöü ✓";
    // Works on bytes, so the title's UTF-8 length is what gets replaced. Were the title missing
    // from the JSON, replace() would throw and fail the test.
    renamed.replace(renamed.find(from), from.size(), "Umbenannt");
    return renamed;
}

TEST(SwayTreeSnapshot, kept_until_an_event_comes) {
    ServedTree served;
    auto ws = served.Open();
    EXPECT_EQ(ReadWindowText(*ws, 6).text, "Fenster Äöü ✓");
    EXPECT_EQ(ReadClassName(*ws, 6).text, "eins");
    // Two queries, one request: the second was answered from the snapshot.
    EXPECT_EQ(served.server().Received(kGetTree), 1);
    // The new tree is set before the event goes out, so a request caused by the event can't get
    // the old one. Broadcast() has written the event when it returns, ready for the next query to
    // find.
    served.Set(Renamed(FixtureTree(getpid())));
    served.server().Broadcast(Frame(kEventBit | 3, R"({"change":"title"})"));
    EXPECT_EQ(ReadWindowText(*ws, 6).text, "Umbenannt");
    EXPECT_EQ(ReadClassName(*ws, 6).text, "eins");
    EXPECT_EQ(served.server().Received(kGetTree), 2);
}

TEST(SwayTreeSnapshot, points_and_prefetches_answer_from_the_kept_snapshot_and_a_burst_asks_once) {
    ServedTree served;
    auto ws = served.Open();
    // Moves within a view, and to another view with its prefetch: the tree asked for once.
    for (int x = 40; x < 60; ++x) EXPECT_EQ(ws->WindowFromPoint(MakePointValue(x, 50)), 6);
    {
        const PrefetchScope prefetch(*ws, 8, WindowSystem::Prefetch::Details);
        EXPECT_EQ(ws->WindowFromPoint(MakePointValue(600, 50)), 8);
    }
    EXPECT_EQ(served.server().Received(kGetTree), 1);
    {
        const PrefetchScope prefetch(*ws, 1, WindowSystem::Prefetch::Subtree);
        // Within the prefetch, its snapshot answers, events or not.
        served.Set(Renamed(FixtureTree(getpid())));
        for (const char* change : {"title", "focus", "move"})
            served.server().Broadcast(Frame(kEventBit | 3, std::string(R"({"change":")") + change + R"("})"));
        EXPECT_EQ(ReadWindowText(*ws, 6).text, "Fenster Äöü ✓");
        EXPECT_EQ(ws->GetChildWindows(4), (std::vector<Hwnd>{11, 10, 6, 7}));
        EXPECT_EQ(ws->GetChildWindows(7), (std::vector<Hwnd>{8, 15, 9}));
    }
    // The three events after it: one GET_TREE for them all, and none for the moves after it.
    EXPECT_EQ(ReadWindowText(*ws, 6).text, "Umbenannt");
    for (int x = 40; x < 60; ++x) EXPECT_EQ(ws->WindowFromPoint(MakePointValue(x, 50)), 6);
    EXPECT_EQ(served.server().Received(kGetTree), 2);
}

TEST(SwayTreeSnapshot, without_events_every_query_asks_afresh) {
    ServedTree served;
    auto ws = served.Open(nullptr, nullptr, false);
    EXPECT_EQ(ReadWindowText(*ws, 6).text, "Fenster Äöü ✓");
    // No Broadcast() follows: without a subscription the backend can't know of a change, so it
    // must ask each time.
    served.Set(Renamed(FixtureTree(getpid())));
    EXPECT_EQ(ReadWindowText(*ws, 6).text, "Umbenannt");
}

TEST(SwayTreeSnapshot, sway_gone_answers_as_if_every_window_had_gone) {
    ServedTree served;
    auto ws = served.Open();
    served.Set("not a tree");
    // Makes the snapshot out of date; otherwise GetParent() could still answer from an earlier
    // tree instead of meeting the unreadable reply.
    served.server().Broadcast(Frame(kEventBit | 3, R"({"change":"close"})"));
    EXPECT_EQ(ws->GetParent(6), 0);
    EXPECT_EQ(ws->WindowFromPoint(MakePointValue(50, 50)), 0);
    EXPECT_EQ(ws->Root(), 0);
    EXPECT_FALSE(ws->Broken());  // nonsense in the reply, not a broken connection
}

}  // namespace
}  // namespace winops::sway::testing
