// fensterlot-info as a program on Xvfb: the particulars and the tree of the helper's windows, as text and JSON, and its exits.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "helper/pipe.h"
#include "helper/waiting.h"
#include "helper/x_test_support.h"

// POSIX leaves the declaration of this variable to the program. Handing it to the spawn call lets
// the child inherit the test's environment, DISPLAY included.
extern char** environ;

namespace {

using fensterlot::testing::Pipe;
using fensterlot::testing::ReadToEnd;
using fensterlot::testing::WaitForExit;
using fensterlot::testing::TestWindows;

// An exit code of -1 stands for a program that did not exit by itself, for example one killed by a
// signal.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` (looked up in PATH) with `arguments` and collects both outputs and the exit code.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    Pipe out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], STDERR_FILENO);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    close(out.Take(1));
    close(err.Take(1));

    Outcome outcome;
    const bool ended = ReadToEnd({{out.fds[0], &outcome.out}, {err.fds[0], &outcome.err}}, std::chrono::seconds(20));
    const std::optional<int> status = WaitForExit(pid, ended ? std::chrono::seconds(5) : std::chrono::seconds(0));
    if (!status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error(program + " did not end within 20 s");
    }
    outcome.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return outcome;
}

// Runs fensterlot-info with `arguments`.
Outcome RunInfo(const std::vector<std::string>& arguments) { return RunProgram(FENSTERLOT_INFO, arguments); }

// A last line counts whether or not a newline ends it, so tests that care about the final newline
// must check it separately. Empty text gives no lines, which makes front() and back() invalid on
// the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A window id as xwininfo writes it.
std::string Hex(xcb_window_t w) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", w);
    return hex;
}

QJsonDocument ParseJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << text;
    return doc;
}

QJsonObject ParseObject(const std::string& text) {
    const QJsonDocument doc = ParseJson(text);
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

QJsonArray ParseArray(const std::string& text) {
    const QJsonDocument doc = ParseJson(text);
    EXPECT_TRUE(doc.isArray()) << text;
    return doc.array();
}

// fensterlot-info's answer to `arguments` (which ask for JSON), expected to exit 0, parsed.
QJsonObject InfoObject(const std::vector<std::string>& arguments) {
    const Outcome json = RunInfo(arguments);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    return ParseObject(json.out);
}

QJsonArray InfoArray(const std::vector<std::string>& arguments) {
    const Outcome json = RunInfo(arguments);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    return ParseArray(json.out);
}

// The object of window `w` in a JSON tree; an empty object where the tree lacks it.
QJsonObject FindInTree(const QJsonObject& node, xcb_window_t w) {
    // The search goes depth first and checks a node before its children. A node without a handle
    // reads as 0, so it matches no real window id.
    if (node.value("handle").toInteger() == static_cast<qint64>(w)) return node;
    for (const QJsonValue child : node.value("children").toArray()) {
        const QJsonObject found = FindInTree(child.toObject(), w);
        // A match holds at least its handle and is never empty, so an empty object can serve as
        // the sign for "not in this branch".
        if (!found.isEmpty()) return found;
    }
    return {};
}

// Window `w` as each JSON command gives it: window, tree (its object in `treeRoot`, the tree it
// lies in) and ancestors (the first object, the window's own).
std::vector<std::pair<std::string, QJsonObject>> ObjectsOfEachCommand(const QJsonObject& treeRoot, xcb_window_t w) {
    const std::string handle = std::to_string(w);
    return {{"window", InfoObject({"--json", "window", handle})},
            {"tree", FindInTree(treeRoot, w)},
            {"ancestors", InfoArray({"--json", "ancestors", handle}).at(0).toObject()}};
}

// The "  Name: value" lines of xwininfo's answer for a window, with the given options.
std::map<std::string, std::string> Xwininfo(xcb_window_t w, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = options;
    // The options come first and the window last, so `-children` for window 0x1a5 gives `xwininfo
    // -children -id 0x1a5`.
    arguments.insert(arguments.end(), {"-id", Hex(w)});
    const Outcome outcome = RunProgram("xwininfo", arguments);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    std::map<std::string, std::string> fields;
    for (const std::string& line : Lines(outcome.out)) {
        // The first ": " splits the line. "  Border width: 3" gives the name "Border width" and
        // the value "3".
        const auto colon = line.find(": ");
        const auto start = line.find_first_not_of(' ');
        if (colon == std::string::npos || start == std::string::npos || start > colon) continue;
        // Blanks after the colon are skipped, since xwininfo pads some values with two. For a name
        // that occurs twice, emplace keeps the first value.
        fields.emplace(line.substr(start, colon - start), line.substr(line.find_first_not_of(' ', colon + 1)));
    }
    return fields;
}

// Throws where the text does not begin with a number, which ends the test with an error instead of
// comparing against a made-up value.
int Number(const std::string& text) { return std::stoi(text); }

// Whether no control character stands raw in `text`: no C0 character but the newlines that end
// its lines, no DEL, no C1 character (U+0080 to U+009F, in UTF-8 0xC2 and 0x80 to 0x9F).
bool NoRawControlCharacters(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, bytes from 0x80 on could be negative and would count as smaller than
        // 0x20, so each umlaut would be taken for a control character.
        const auto c = static_cast<unsigned char>(text[i]);
        // Looks one byte ahead: C2 85 is a C1 character, C2 A0 already is not. Ä, C3 84, passes
        // because its first byte is not C2.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1) return false;
    }
    return true;
}

// Whether `text` is well-formed UTF-8 (decoding replaces nothing, so encoding gives it back) and
// one line, with no control character raw in it.
bool IsCleanUtf8(const std::string& text) {
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (decoded.toUtf8().toStdString() != text) return false;
    // The first newline must be the last character. In "a\n" it is at 1, and 1 + 1 reaches the
    // size 2; in "a\nb\n" it is also at 1, but the size is 4. Without a newline, npos + 1 wraps to
    // 0, so only empty text passes.
    return NoRawControlCharacters(text) && text.find('\n') + 1 >= text.size();
}

// The helper's windows and a connection of the test's own to look at them.
class InfoX11Test : public ::testing::Test {
protected:
    // xcb_connect returns a connection object even when it fails, so the error state has to be
    // asked for. A failed assertion here keeps the test's body from running. The window manager is
    // awaited before a test makes its windows, as it may put a top window inside a frame and so
    // change its parent.
    void SetUp() override {
        c_.reset(xcb_connect(nullptr, nullptr));
        ASSERT_FALSE(xcb_connection_has_error(c_.get())) << "no X server";
        ASSERT_TRUE(fensterlot::testing::WaitForWindowManager());
    }

    // Gives 0 for the root, which has no parent, and also when the server sends no answer, for
    // example for a window that is gone. A loop that climbs until 0 therefore ends in both cases.
    xcb_window_t ParentOf(xcb_window_t w) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
            xcb_query_tree_reply(c_.get(), xcb_query_tree(c_.get(), w), nullptr), &std::free);
        return reply ? reply->parent : 0;
    }

    // Writes the bytes as they are, with no check of their encoding, so a test can set a title
    // that is not valid UTF-8.
    void SetUtf8Title(xcb_window_t w, const std::string& bytes) {
        const xcb_atom_t netWmName = Atom("_NET_WM_NAME");
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, w, netWmName, Atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
        // The answer itself is thrown away. Waiting for it sends the buffered request and makes
        // sure the server has handled it; otherwise fensterlot-info, on a connection of its own,
        // could still read the old title.
        std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
    }

    // The screen position of a window's top-left inside corner.
    std::pair<int, int> ScreenOrigin(xcb_window_t w) {
        // Takes the root of the first screen, and the window's point 0,0 is translated into that
        // root's coordinates. Without an answer the result is -1,-1.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data;
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
            xcb_translate_coordinates_reply(c_.get(), xcb_translate_coordinates(c_.get(), w, screen->root, 0, 0),
                                            nullptr),
            &std::free);
        return reply ? std::pair<int, int>{reply->dst_x, reply->dst_y} : std::pair<int, int>{-1, -1};
    }

    // The 0 asks the server to create the atom if it does not exist yet, so NONE comes back only
    // when there is no answer.
    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c_.get(),
                                  xcb_intern_atom(c_.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Lets the unique_ptr close the connection when the fixture ends, also after a SetUp that
    // stopped early.
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> c_;
};

TEST_F(InfoX11Test, window_prints_the_seven_particulars_as_the_labels_show_them) {
    const TestWindows helper({"--title", "Prüffenster Schließen", "--geometry", "200x150+300+200"});
    const xcb_window_t top = helper.Id("top");
    const std::string pid = std::to_string(helper.Pid());
    const Outcome text = RunInfo({"window", std::to_string(top)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(Lines(text.out), (std::vector<std::string>{
                                   "Taskhandle: " + pid,
                                   "hWnd:  " + std::to_string(top) + " (" + Hex(top) + ")",
                                   "Klassenname: FensterlotTest",
                                   "Parenthwnd:  " + std::to_string(ParentOf(top)) + " (" + Hex(ParentOf(top)) + ")",
                                   "Modulname: fensterlot-window-maker",  // more than comm's 15 bytes
                                   std::string("Programmpfad: ") + FENSTERLOT_WINDOW_MAKER,
                                   "Fenstertext: Prüffenster Schließen",
                               }));

    // The same values as JSON, the hex handle accepted, the handles as numbers.
    const QJsonObject o = InfoObject({"--json", "window", Hex(top)});
    EXPECT_EQ(o.value("task").toInteger(), helper.Pid());
    EXPECT_EQ(o.value("handle").toInteger(), static_cast<qint64>(top));
    EXPECT_EQ(o.value("parent").toInteger(), static_cast<qint64>(ParentOf(top)));
    EXPECT_EQ(o.value("class").toString().toStdString(), "FensterlotTest");
    EXPECT_EQ(o.value("module").toString().toStdString(), "fensterlot-window-maker");
    EXPECT_EQ(o.value("path").toString().toStdString(), FENSTERLOT_WINDOW_MAKER);
    EXPECT_EQ(o.value("text").toString().toStdString(), "Prüffenster Schließen");
    EXPECT_EQ(o.value("instance").toString().toStdString(), "fensterlot-test");
    EXPECT_EQ(o.value("owner").toInteger(), 0);
    EXPECT_EQ(o.size(), 15);
}

// A window's owner is the window it is transient for (WM_TRANSIENT_FOR); its parent stays the
// window that contains it.
TEST_F(InfoX11Test, json_gives_the_window_a_window_is_transient_for_as_its_owner) {
    const TestWindows helper({"--geometry", "200x150+300+200"});
    const xcb_window_t top = helper.Id("top");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data;
    const xcb_window_t dialog = xcb_generate_id(c_.get());
    xcb_create_window(c_.get(), XCB_COPY_FROM_PARENT, dialog, screen->root, 10, 10, 50, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &top);
    std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));

    const QJsonObject o = InfoObject({"--json", "window", std::to_string(dialog)});
    EXPECT_EQ(o.value("owner").toInteger(), static_cast<qint64>(top));
    EXPECT_EQ(o.value("parent").toInteger(), static_cast<qint64>(screen->root));
    const Outcome text = RunInfo({"window", std::to_string(dialog)});
    EXPECT_EQ(Lines(text.out).at(3), "Parenthwnd:  " + std::to_string(screen->root) + " (" + Hex(screen->root) + ")");
}

// The kernel keeps 15 characters of a process's name ("xlogo-mit-sehr-"): the module is the whole
// name the window's program was started under, here through a link to the helper.
TEST_F(InfoX11Test, the_module_of_a_program_with_a_long_name_is_its_whole_name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("fensterlot-long-name-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path link = folder / "xlogo-mit-sehr-langem-namen";
    std::filesystem::create_symlink(FENSTERLOT_WINDOW_MAKER, link);
    {
        const TestWindows helper(link.string(), {});
        const std::string top = std::to_string(helper.Id("top"));
        const Outcome text = RunInfo({"window", top});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        const std::vector<std::string> lines = Lines(text.out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Modulname: xlogo-mit-sehr-langem-namen"), lines.end())
            << text.out;
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Programmpfad: " + std::filesystem::canonical(FENSTERLOT_WINDOW_MAKER).string()),
                  lines.end())
            << text.out;
        EXPECT_EQ(InfoObject({"--json", "window", top}).value("module").toString().toStdString(),
                  "xlogo-mit-sehr-langem-namen");
    }
    std::filesystem::remove_all(folder);
}

TEST_F(InfoX11Test, at_names_the_deepest_window_under_the_point) {
    const TestWindows helper({"--geometry", "300x200+100+100", "--children", "2", "--grandchildren", "1"});
    const auto [x, y] = ScreenOrigin(helper.Id("child0.0"));
    const std::string px = std::to_string(x + 3), py = std::to_string(y + 3);
    const Outcome at = RunInfo({"at", px, py});
    ASSERT_EQ(at.exitCode, 0) << at.err;
    const Outcome byHandle = RunInfo({"window", std::to_string(helper.Id("child0.0"))});
    EXPECT_EQ(at.out, byHandle.out);
    EXPECT_EQ(Lines(at.out).at(1), "hWnd:  " + std::to_string(helper.Id("child0.0")) + " (" +
                                       Hex(helper.Id("child0.0")) + ")");

    const QJsonObject o = InfoObject({"at", px, py, "--json"});
    EXPECT_EQ(o.value("handle").toInteger(), static_cast<qint64>(helper.Id("child0.0")));
    EXPECT_EQ(o.value("parent").toInteger(), static_cast<qint64>(helper.Id("child0")));
    EXPECT_EQ(o.value("class").toString().toStdString(), "FensterlotGrandchild");
}

TEST_F(InfoX11Test, tree_lists_children_top_first_indented_by_level) {
    const TestWindows helper({"--title", "Baum", "--children", "2", "--grandchildren", "2"});
    auto line = [&](int level, const std::string& name, const std::string& className, const std::string& title) {
        return std::string(2 * static_cast<std::size_t>(level), ' ') + "Classname:" + className +
               "/Caption:" + title + "/HWND: " + std::to_string(helper.Id(name));
    };
    // The helper makes child0 before child1: child1 lies on top.
    const std::vector<std::string> expected{
        line(0, "top", "FensterlotTest", "Baum"),
        line(1, "child1", "FensterlotChild", "child1"),
        line(2, "child1.1", "FensterlotGrandchild", "child1.1"),
        line(2, "child1.0", "FensterlotGrandchild", "child1.0"),
        line(1, "child0", "FensterlotChild", "child0"),
        line(2, "child0.1", "FensterlotGrandchild", "child0.1"),
        line(2, "child0.0", "FensterlotGrandchild", "child0.0"),
    };
    const Outcome text = RunInfo({"tree", std::to_string(helper.Id("top"))});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Lines(text.out), expected);

    // Without a handle the tree starts at the root, and the helper's windows are in it as deep as
    // the top window lies below the root (one level, or two inside a window manager's frame).
    const Outcome whole = RunInfo({"tree"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::vector<std::string> all = Lines(whole.out);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().rfind("Classname:", 0), 0u) << "the root's line is not indented";
    std::string indent;
    for (xcb_window_t w = ParentOf(helper.Id("top")); w != 0; w = ParentOf(w)) indent += "  ";
    std::vector<std::string> shifted;
    for (const std::string& l : expected) shifted.push_back(indent + l);
    const auto at = std::search(all.begin(), all.end(), shifted.begin(), shifted.end());
    EXPECT_NE(at, all.end()) << whole.out;

    const QJsonObject root = InfoObject({"--json", "tree", std::to_string(helper.Id("top"))});
    EXPECT_EQ(root.value("handle").toInteger(), static_cast<qint64>(helper.Id("top")));
    EXPECT_EQ(root.value("class").toString().toStdString(), "FensterlotTest");
    EXPECT_EQ(root.value("text").toString().toStdString(), "Baum");
    const QJsonArray children = root.value("children").toArray();
    ASSERT_EQ(children.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const std::string child = "child" + std::to_string(1 - i);
        const QJsonObject c = children.at(i).toObject();
        EXPECT_EQ(c.value("handle").toInteger(), static_cast<qint64>(helper.Id(child)));
        EXPECT_EQ(c.value("text").toString().toStdString(), child);
        const QJsonArray grandchildren = c.value("children").toArray();
        ASSERT_EQ(grandchildren.size(), 2);
        for (int j = 0; j < 2; ++j) {
            const QJsonObject g = grandchildren.at(j).toObject();
            EXPECT_EQ(g.value("handle").toInteger(), static_cast<qint64>(helper.Id(child + "." + std::to_string(1 - j))));
            EXPECT_EQ(g.value("class").toString().toStdString(), "FensterlotGrandchild");
            EXPECT_TRUE(g.value("children").isArray());
            EXPECT_TRUE(g.value("children").toArray().isEmpty());
        }
    }
}

TEST_F(InfoX11Test, json_escapes_control_characters_and_replaces_invalid_utf8) {
    const TestWindows helper;
    const xcb_window_t top = helper.Id("top");
    // FF and FE can never occur in UTF-8, and the C3 at the end begins a character that is not
    // finished. Each of the three becomes one U+FFFD in the expected text.
    SetUtf8Title(top, "Zeile\nzwei\tTab \xFF\xFE Ende \xC3");
    const std::string expected = "Zeile\nzwei\tTab \xEF\xBF\xBD\xEF\xBF\xBD Ende \xEF\xBF\xBD";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "window", std::to_string(top)},
          std::vector<std::string>{"--json", "tree", std::to_string(top)}}) {
        const Outcome json = RunInfo(args);
        ASSERT_EQ(json.exitCode, 0) << json.err;
        // The title holds a newline and a tab, so the output can be a single line without raw
        // control characters only if both are escaped. Parsing it below must give them back.
        EXPECT_TRUE(IsCleanUtf8(json.out)) << json.out;
        EXPECT_EQ(ParseObject(json.out).value("text").toString().toStdString(), expected);
    }
}

// A title that would recolour a terminal (ESC [ 3 1 m), ring its bell (BEL), send its cursor back
// (CR), end a line (the C1 NEL) and show the rest of the line right to left (U+202E, the
// right-to-left override, then U+2069, which ends an isolate): shown as escapes as text, exact in
// JSON, raw nowhere.
TEST_F(InfoX11Test, control_characters_of_a_title_reach_the_output_as_escapes_never_raw) {
    const std::string title = "\x1b[31mrot\a\rzurück \xC2\x85" "Ende \u202etxt.exe\u2069";
    const TestWindows helper({"--title", title});
    const std::string top = std::to_string(helper.Id("top"));
    const std::string shown = "\\e[31mrot\\x07\\rzurück \\u0085Ende \\u202etxt.exe\\u2069";

    const Outcome text = RunInfo({"window", top});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(NoRawControlCharacters(text.out)) << text.out;
    EXPECT_EQ(text.out.find("\u202e"), std::string::npos) << text.out;
    EXPECT_EQ(Lines(text.out).back(), "Fenstertext: " + shown);
    const Outcome tree = RunInfo({"tree", top});
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    EXPECT_TRUE(NoRawControlCharacters(tree.out)) << tree.out;
    EXPECT_EQ(tree.out.find("\u202e"), std::string::npos) << tree.out;
    EXPECT_EQ(Lines(tree.out).front(), "Classname:FensterlotTest/Caption:" + shown + "/HWND: " + top);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "window", top}, std::vector<std::string>{"--json", "tree", top}}) {
        const Outcome json = RunInfo(args);
        ASSERT_EQ(json.exitCode, 0) << json.err;
        EXPECT_TRUE(IsCleanUtf8(json.out)) << json.out;
        EXPECT_NE(json.out.find(R"("text":"\u001b[31mrot\u0007\u000dzurück \u0085Ende )" "\u202etxt.exe\u2069\""),
                  std::string::npos)
            << json.out;
        EXPECT_EQ(ParseObject(json.out).value("text").toString().toStdString(), title);
    }
}

// WM_NAME in COMPOUND_TEXT, JIS X 0208, KS C 5601 and ISO 8859-5 in turn (the bytes written from
// the designations: ESC $ ) B and ESC $ ) C put a 94x94 set in GR, ESC - L Cyrillic's right half).
TEST_F(InfoX11Test, compound_text_titles_come_out_in_utf8_in_every_form) {
    const TestWindows helper({"--compound-text-title", "Fenster \x1B$)B\xC1\xEB \x1B$)C\xC3\xA2 \x1B-L\xBE\xDA\xDD\xDE"});
    const std::string title = "Fenster 窓 창 Окно";
    const std::string top = std::to_string(helper.Id("top"));
    const Outcome text = RunInfo({"window", top});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Lines(text.out).back(), "Fenstertext: " + title);
    EXPECT_EQ(InfoObject({"--json", "window", top}).value("text").toString().toStdString(), title);
    const Outcome tree = RunInfo({"tree", top});
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    EXPECT_EQ(Lines(tree.out).front(), "Classname:FensterlotTest/Caption:" + title + "/HWND: " + top);
}

TEST_F(InfoX11Test, a_handle_naming_no_window_exits_1_with_one_line_on_stderr) {
    TestWindows helper;
    const xcb_window_t gone = helper.Id("top");
    // The id was valid until here. With the helper stopped, its window is gone and the number
    // names nothing.
    helper.Stop();
    // A former window, an id in hex, a 0 after a blank and a negative number. All four are read as
    // handles, so they exit with 1 and not with the 2 of wrong usage.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"window", std::to_string(gone)}, std::vector<std::string>{"tree", "0x7ffffff0"},
          std::vector<std::string>{"--json", "window", " 0"}, std::vector<std::string>{"tree", "-200"}}) {
        const Outcome outcome = RunInfo(args);
        EXPECT_EQ(outcome.exitCode, 1) << args.back();
        EXPECT_EQ(outcome.out, "") << args.back();
        ASSERT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
        // Lines would also count a line without an end, so the final newline is checked by itself.
        // The assertion before it makes sure that the text is not empty.
        EXPECT_EQ(outcome.err.back(), '\n');
        EXPECT_EQ(outcome.err.rfind("fensterlot-info: ", 0), 0u) << outcome.err;
    }
}

TEST_F(InfoX11Test, wrong_usage_exits_2_with_the_usage_text) {
    const std::string help = RunInfo({"--help"}).out;
    // The usage is the help up to its first blank line, and the + 1 keeps the newline that ends
    // its last row. Without a blank line npos + 1 wraps to 0, the usage is empty, and the
    // assertion below stops the test before every search for it would succeed.
    const std::string usage = help.substr(0, help.find("\n\n") + 1);
    ASSERT_NE(usage.find("fensterlot-info [--json] tree [HANDLE]"), std::string::npos) << usage;
    // In turn: no command, a missing handle, a handle that is not a number, a point without y, one
    // argument too many, an unknown command and an unknown option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"window"}, std::vector<std::string>{"window", "zwölf"},
          std::vector<std::string>{"at", "10"}, std::vector<std::string>{"tree", "1", "2"},
          std::vector<std::string>{"frob"}, std::vector<std::string>{"--jsn", "tree"}}) {
        const Outcome outcome = RunInfo(args);
        EXPECT_EQ(outcome.exitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(outcome.out, "");
        // The usage is searched for and not compared as a whole, so that a message of its own may
        // stand beside it.
        EXPECT_NE(outcome.err.find(usage), std::string::npos) << outcome.err;
    }
}

// A window without any title property, one titled "(kein Text)" and one without WM_CLASS: the
// text forms show their fallbacks as the windows do, JSON the raw values, null where there is none.
TEST_F(InfoX11Test, json_gives_null_where_a_window_has_no_text_or_class_of_its_own_never_a_fallback) {
    const TestWindows helper({"--window", "ohne,top,20x20+1+1,untitled", "--window", "kein,top,20x20+30+1,title=(kein Text)",
                              "--window", "klassenlos,top,20x20+60+1,classless"});
    struct Case {
        std::string name;
        std::string textRow;    // the last row of `window`
        std::string caption;    // the tree line's caption
        QJsonValue text;        // JSON's
        QJsonValue className;
        QJsonValue instance;
    };
    const std::vector<Case> cases{
        {"ohne", "Fenstertext: (kein Text)", "(none)", QJsonValue::Null, "FensterlotExtra", "ohne"},
        {"kein", "Fenstertext: (kein Text)", "(kein Text)", "(kein Text)", "FensterlotExtra", "kein"},
        {"klassenlos", "Fenstertext: klassenlos", "klassenlos", "klassenlos", QJsonValue::Null, QJsonValue::Null},
    };
    const std::string top = std::to_string(helper.Id("top"));
    const Outcome tree = RunInfo({"tree", top});
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    const QJsonObject treeRoot = InfoObject({"--json", "tree", top});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const xcb_window_t w = helper.Id(k.name);
        const std::string handle = std::to_string(w);
        const Outcome text = RunInfo({"window", handle});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(Lines(text.out).back(), k.textRow);
        const std::string className = k.className.isNull() ? "InputOutput" : k.className.toString().toStdString();
        EXPECT_NE(tree.out.find("  Classname:" + className + "/Caption:" + k.caption + "/HWND: " + handle + "\n"),
                  std::string::npos)
            << tree.out;

        for (const auto& [command, o] : ObjectsOfEachCommand(treeRoot, w)) {
            SCOPED_TRACE(command);
            EXPECT_EQ(o.value("handle").toInteger(), static_cast<qint64>(w));
            EXPECT_EQ(o.value("text"), k.text);
            EXPECT_EQ(o.value("class"), k.className);
            EXPECT_EQ(o.value("instance"), k.instance);
        }
    }
}

// The chain of parents against xwininfo's "Parent window id" lines, followed up to the root (whose
// parent is 0x0); each line as the tree writes that window's, the window first.
TEST_F(InfoX11Test, ancestors_follows_the_parents_xwininfo_names_up_to_the_root) {
    const TestWindows helper({"--title", "Ahnen", "--children", "2", "--grandchildren", "2"});
    for (const std::string name : {"child1.0", "top"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> chain;
        for (std::string id = Hex(helper.Id(name)); id != "0x0";) {
            chain.push_back(id);
            const std::map<std::string, std::string> fields = Xwininfo(static_cast<xcb_window_t>(std::stoul(id, nullptr, 16)), {"-children"});
            ASSERT_TRUE(fields.count("Parent window id")) << id;
            id = fields.at("Parent window id").substr(0, fields.at("Parent window id").find(' '));
            ASSERT_LT(chain.size(), 20u) << "xwininfo's parents go round";
        }
        ASSERT_GE(chain.size(), 2u);

        const Outcome text = RunInfo({"ancestors", chain.front()});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(text.err, "");
        const std::vector<std::string> lines = Lines(text.out);
        ASSERT_EQ(lines.size(), chain.size()) << text.out;
        const QJsonArray objects = InfoArray({"--json", "ancestors", chain.front()});
        ASSERT_EQ(objects.size(), static_cast<qsizetype>(chain.size()));
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const xcb_window_t w = static_cast<xcb_window_t>(std::stoul(chain[i], nullptr, 16));
            const Outcome own = RunInfo({"tree", chain[i]});
            ASSERT_EQ(own.exitCode, 0) << own.err;
            EXPECT_EQ(lines[i], Lines(own.out).front()) << i;
            EXPECT_EQ(objects.at(static_cast<qsizetype>(i)).toObject().value("handle").toInteger(), static_cast<qint64>(w));
        }
    }
}

// The outer rectangle, border and map state of windows of each kind, by each command, against
// xwininfo: its absolute upper-left corner is the outer one, its size the inside's.
TEST_F(InfoX11Test, place_border_and_map_state_agree_with_xwininfo_in_every_command) {
    const TestWindows helper({"--geometry", "200x150+120+90", "--window", "umrandet,top,50x40+10+20,border=3",
                              "--window", "versteckt,top,30x30+5+60,unmapped", "--window", "darunter,versteckt,10x10+2+3,border=1",
                              "--window", "durchlässig,top,5x5+100+7,input-only"});
    const std::map<std::string, std::string> mapStates{
        {"IsViewable", "viewable"}, {"IsUnMapped", "unmapped"}, {"IsUnviewable", "unviewable"}};
    const std::string top = std::to_string(helper.Id("top"));
    const QJsonObject treeRoot = InfoObject({"--json", "tree", top});
    for (const std::string name : {"top", "umrandet", "versteckt", "darunter", "durchlässig"}) {
        SCOPED_TRACE(name);
        const xcb_window_t w = helper.Id(name);
        const std::map<std::string, std::string> facts = Xwininfo(w);
        const int border = Number(facts.at("Border width"));
        for (const auto& [command, o] : ObjectsOfEachCommand(treeRoot, w)) {
            SCOPED_TRACE(command);
            EXPECT_EQ(o.value("x").toInteger(), Number(facts.at("Absolute upper-left X")));
            EXPECT_EQ(o.value("y").toInteger(), Number(facts.at("Absolute upper-left Y")));
            EXPECT_EQ(o.value("width").toInteger() - 2 * border, Number(facts.at("Width")));
            EXPECT_EQ(o.value("height").toInteger() - 2 * border, Number(facts.at("Height")));
            EXPECT_EQ(o.value("border_width").toInteger(), border);
            EXPECT_EQ(o.value("map_state").toString().toStdString(), mapStates.at(facts.at("Map State")));
        }
    }
    // The kinds asked for are there: a border, and each map state.
    EXPECT_EQ(Xwininfo(helper.Id("umrandet")).at("Border width"), "3");
    EXPECT_EQ(Xwininfo(helper.Id("versteckt")).at("Map State"), "IsUnMapped");
    EXPECT_EQ(Xwininfo(helper.Id("darunter")).at("Map State"), "IsUnviewable");
}

// A handle that names no window is named as it was written, in whichever form.
TEST_F(InfoX11Test, a_handle_naming_no_window_is_named_as_it_was_written) {
    TestWindows helper;
    const std::string gone = std::to_string(helper.Id("top"));
    helper.Stop();
    // The handle must be the last argument of each call, because the expected message is built
    // from args.back().
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"window", "0xdeadbeef"}, std::vector<std::string>{"ancestors", gone},
          std::vector<std::string>{"--json", "tree", "-200"}, std::vector<std::string>{"window", " 0"},
          std::vector<std::string>{"ancestors", "0X7FFFFFF0"}}) {
        const Outcome outcome = RunInfo(args);
        EXPECT_EQ(outcome.exitCode, 1) << args.back();
        EXPECT_EQ(outcome.out, "");
        // The message repeats the argument and not the number read from it: " 0" keeps its blank,
        // "-200" its sign and "0X7FFFFFF0" its capitals.
        EXPECT_EQ(outcome.err, "fensterlot-info: kein Fenster mit dem Handle »" + args.back() + "«\n");
    }
}

// find answers as xdotool search, the peer, answers for the same name, class and process: the
// program's window (WM_STATE, put there by the window manager); its child windows of the same
// class and process only with --all.
TEST_F(InfoX11Test, find_matches_name_class_and_process_as_xdotool_search_does) {
    const TestWindows helper({"--title", "Suchfenster Eins", "--window", "kind,top,40x30+10+10"});
    const xcb_window_t top = helper.Id("top");
    const xcb_window_t child = helper.Id("kind");
    const std::string pid = std::to_string(helper.Pid());
    // Without a window manager the test puts WM_STATE there itself, as one would.
    const xcb_atom_t wmState = Atom("WM_STATE");
    const std::uint32_t normal[] = {1, 0};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> present(
        xcb_get_property_reply(c_.get(), xcb_get_property(c_.get(), 0, top, wmState, wmState, 0, 0), nullptr), &std::free);
    if (present && present->type == XCB_ATOM_NONE)
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, top, wmState, wmState, 32, 2, normal);
    std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
    struct Case {
        std::vector<std::string> find, xdotool;
    };
    const std::vector<Case> cases{
        {{"--name", "^Suchfenster E"}, {"--name", "^Suchfenster E"}},
        {{"--class", "^FensterlotTest$"}, {"--class", "^FensterlotTest$"}},
        {{"--pid", pid}, {"--pid", pid}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> arguments{"find"};
        arguments.insert(arguments.end(), k.find.begin(), k.find.end());
        const Outcome found = RunInfo(arguments);
        ASSERT_EQ(found.exitCode, 0) << found.err;
        std::vector<std::string> xdotool{"search"};
        xdotool.insert(xdotool.end(), k.xdotool.begin(), k.xdotool.end());
        const Outcome peer = RunProgram("xdotool", xdotool);
        const std::string line = "HWND: " + std::to_string(top);
        ASSERT_EQ(Lines(found.out).size(), 1u) << found.out;
        EXPECT_NE(found.out.find(line), std::string::npos) << found.out;
        EXPECT_NE(std::find(Lines(peer.out).begin(), Lines(peer.out).end(), std::to_string(top)), Lines(peer.out).end())
            << "xdotool: " << peer.out;
    }
    // The child, no program's window of its own, only with --all: by its instance, and with the
    // top window by its process.
    EXPECT_EQ(RunInfo({"find", "--instance", "^kind$"}).out, "");
    const Outcome all = RunInfo({"find", "--all", "--instance", "^kind$"});
    ASSERT_EQ(Lines(all.out).size(), 1u) << all.out;
    EXPECT_NE(all.out.find("HWND: " + std::to_string(child)), std::string::npos) << all.out;
    const Outcome byPid = RunInfo({"find", "--all", "--pid", pid});
    EXPECT_EQ(Lines(byPid.out).size(), 2u) << byPid.out;
}

}  // namespace
