// What the Qt forms send to the X server when labels change, without shared memory as over a
// network: the main window's form in a program of its own, its connection through a relay that
// reads its requests, and the screen read back through the test's own connection.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/x_client_relay.h"
#include "helper/x_request_stream.h"
#include "helper/x_test_support.h"

namespace fensterlot::testing {
namespace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The test's own connection, to read the screen with.
class Connection {
public:
    Connection() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    xcb_connection_t* get() const { return c_; }
    bool Ok() const { return xcb_connection_has_error(c_) == 0; }

private:
    xcb_connection_t* c_;
};

// Counts the requests of the client through the relay; passes the server's bytes untouched.
class RequestWatcher final : public XClientRelay::Watcher {
public:
    void ClientBytes(const char* data, std::size_t size) override { stream.Feed(data, size); }
    void FromClient(std::size_t) override {}
    std::size_t FromServer(const char*, std::size_t size) override { return size; }
    XRequestStream stream;
};

// The form program (form_painter.cpp) on `display` without shared memory, talked to line by line.
// Each answer is waited for 20 s at most; one that does not come fails the test with what it was
// waiting for and what the program wrote on stderr.
class FormPainter {
public:
    // Qt 6's word for it (QT_X11_NO_MITSHM is older toolkits'): the image data goes through the
    // connection, and the relay passes no file descriptors for shared memory anyway.
    explicit FormPainter(const std::string& display)
        : program_(FENSTERLOT_FORM_PAINTER, {}, {"DISPLAY=" + display, "QT_XCB_NO_MITSHM=1", "QT_X11_NO_MITSHM=1"}) {}

    // The next line it writes, without the newline; throws when none comes, naming `what` it was.
    std::string Line(const std::string& what) {
        if (std::optional<std::string> line = program_.NextLine(std::chrono::seconds(20))) return *line;
        throw std::runtime_error("the form painter gave no " + what + " within 20 s (or ended); its stderr: " +
                                 program_.ErrSoFar());
    }
    std::string Ask(const std::string& command) {
        program_.Send(command + "\n");
        return Line("answer to \"" + command + "\"");
    }
    Rect Where(const std::string& name) {
        std::istringstream answer(Ask("where " + name));
        Rect rect;
        answer >> rect.x >> rect.y >> rect.width >> rect.height;
        return rect;
    }

private:
    ChildProgram program_;
};

// The pixels of a rectangle of the screen, as the server holds them.
std::vector<std::uint32_t> PixelsOf(xcb_connection_t* c, const Rect& rect) {
    const ScreenPixels pixels = ScreenPixels::Grab(c, rect.x, rect.y, rect.width, rect.height);
    std::vector<std::uint32_t> out;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) out.push_back(pixels.At(x, y));
    return out;
}

class QtLabelPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.Ok());
        ASSERT_EQ(painter_.Line("\"ready\""), "ready");
    }
    // The image bytes the form sent for `command`, answered when done.
    std::uint64_t ImageBytesFor(const std::string& command) {
        const std::uint64_t before = watcher_.stream.Bytes(XRequestStream::kPutImage);
        EXPECT_EQ(painter_.Ask(command), "done") << command;
        return watcher_.stream.Bytes(XRequestStream::kPutImage) - before;
    }

    Connection display_;
    RequestWatcher watcher_;
    XClientRelay relay_{std::getenv("DISPLAY"), watcher_};
    FormPainter painter_{relay_.Display()};
};

// A label's new text costs image data of about the label, far below the whole window, and is on
// the screen once Refresh has returned (the program reads no event between the two).
TEST_F(QtLabelPaintTest, a_changed_label_is_painted_alone_and_shown_by_refresh) {
    struct Case {
        const char* label;
        const char* text;
    };
    for (const Case& c : {Case{"Label8", "Ein neuer Fenstertext"}, Case{"Label4", "0x01E00007"},
                          Case{"Label8", "Noch ein anderer Text, länger als der erste"}}) {
        SCOPED_TRACE(std::string(c.label) + ": " + c.text);
        const Rect label = painter_.Where(c.label);
        ASSERT_GT(label.width, 0);
        const std::vector<std::uint32_t> before = PixelsOf(display_.get(), label);
        const std::uint64_t bytes = ImageBytesFor(std::string("change ") + c.label + " " + c.text);
        // 4 bytes a pixel at depth 24, and a request header or two.
        const std::uint64_t labelBytes = static_cast<std::uint64_t>(label.width) * label.height * 4;
        EXPECT_GT(bytes, 0u);
        EXPECT_LE(bytes, labelBytes + 1024);
        EXPECT_LT(bytes, 30u * 1024);
        EXPECT_NE(PixelsOf(display_.get(), label), before) << "the new text is not on the screen";
    }
}

// Nothing to paint, nothing sent: a Refresh after no change, and a label set to the text it shows.
TEST_F(QtLabelPaintTest, an_unchanged_form_sends_no_image) {
    ImageBytesFor("change Label8 Fenstertext");
    struct Case {
        const char* what;
        std::vector<std::string> commands;
    };
    const std::vector<Case> cases{
        {"a Refresh with nothing changed", {"refresh"}},
        {"the same text again", {"change Label8 Fenstertext"}},
        {"an empty label emptied again", {"change Label6 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t bytes = 0;
        for (const std::string& command : c.commands) bytes += ImageBytesFor(command);
        EXPECT_EQ(bytes, 0u);
    }
}

// A change of window as the main window's handler makes it: all seven value labels emptied, then
// given the new window's texts, then one Refresh. What did not change sends nothing; what did is
// painted where its text lies, and is on the screen once Refresh has returned.
TEST_F(QtLabelPaintTest, a_change_of_window_paints_only_the_texts_that_changed) {
    const std::string first =
        "Label4=0x01E00007|Label6=0x00000000|Label5=QWidgetWindow|Label8=Ein Fenster mit langem Titel|"
        "Label10=0x00001A2B|Label12=fensterlot|Label14=/usr/local/bin/fensterlot";
    const std::string second =
        "Label4=0x01E0001C|Label6=0x01E00007|Label5=xterm|Label8=user@host: ~/Quelltexte|"
        "Label10=0x00001A9F|Label12=xterm|Label14=/usr/bin/xterm";
    ImageBytesFor("inspect " + first);

    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> before;
    for (const char* name : {"Label4", "Label6", "Label5", "Label8", "Label10", "Label12", "Label14"})
        before.emplace_back(name, PixelsOf(display_.get(), painter_.Where(name)));
    const std::uint64_t bytes = ImageBytesFor("inspect " + second);
    RecordProperty("image_bytes", std::to_string(bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_LT(bytes, 30u * 1024);
    for (const auto& [name, pixels] : before)
        EXPECT_NE(PixelsOf(display_.get(), painter_.Where(name)), pixels) << name << ": the new text is not on the screen";

    EXPECT_EQ(ImageBytesFor("inspect " + second), 0u) << "the same window again";
}

}  // namespace
}  // namespace fensterlot::testing
