// fensterlot-info watch as a program on an Xvfb of its own: a line for every kind of change of another process's windows, as text and JSON, under churn, and when the server dies.
#include <signal.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/server_death.h"
#include "helper/waiting.h"

namespace {

using namespace fensterlot::testing;
using namespace std::chrono_literals;

std::string Hex(unsigned long id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// The windows of fensterlot-window-changes, changed one command at a time.
class ChangingWindows {
public:
    explicit ChangingWindows(const std::string& display) : helper_(FENSTERLOT_WINDOW_CHANGES, {}, display) {
        Answer();
    }

    // Carries out the command; false (with a failure) where the helper refused it or did not answer.
    bool Do(const std::string& command) {
        if (!helper_.Send(command + "\n")) {
            ADD_FAILURE() << "the helper no longer reads its commands";
            return false;
        }
        return Answer();
    }

    unsigned long Id(const std::string& name) const { return ids_.at(name); }
    // How the watch names the window in a text line: " 2097153 (0x200001)".
    std::string Shown(const std::string& name) const {
        return " " + std::to_string(Id(name)) + " (" + Hex(Id(name)) + ")";
    }

private:
    // Reads the answer up to "done" or "ready", keeping the ids of new windows.
    bool Answer() {
        for (;;) {
            const auto line = helper_.NextLine(20s);
            if (!line) {
                ADD_FAILURE() << "no answer from the helper within 20 s: " << helper_.ErrSoFar();
                return false;
            }
            if (*line == "done" || *line == "ready") return true;
            if (line->rfind("error", 0) == 0) {
                ADD_FAILURE() << "the helper says: " << *line;
                return false;
            }
            const auto blank = line->find(' ');
            ids_[line->substr(0, blank)] = std::stoul(line->substr(blank + 1));
        }
    }

    ChildProgram helper_;
    std::map<std::string, unsigned long> ids_;
};

// What a line must say for one step: "{name}" in `text` stands for the window as Shown, "{name:hex}"
// for its hex id; in JSON `fields` "{name}" for its decimal id.
struct Expected {
    const char* window;
    const char* change;
    std::string text;  // after the time
    std::vector<std::pair<const char*, std::string>> fields;
};

struct Step {
    const char* name;
    std::vector<std::string> commands;
    std::vector<Expected> lines;
};

const std::vector<Step> kSteps{
    {"created", {"create a top 40x30+5+6"}, {{"a", "created", "HWND:{a} created 55,56 40x30 parent:{top}",
                                              {{"x", "55"}, {"y", "56"}, {"width", "40"}, {"height", "30"}, {"parent", "{top}"}}}}},
    {"mapped", {"map a"}, {{"a", "mapped", "HWND:{a} mapped", {}}}},
    {"moved", {"move a 50x40+10+12"}, {{"a", "moved", "HWND:{a} moved 60,62 50x40",
                                        {{"x", "60"}, {"y", "62"}, {"width", "50"}, {"height", "40"}}}}},
    {"restacked", {"create b top 20x20+0+0", "map b", "raise a"}, {{"a", "restacked", "HWND:{a} restacked", {}}}},
    {"reshaped", {"shape a 5x5+0+0"}, {{"a", "reshaped", "HWND:{a} reshaped", {}}}},
    {"reparented", {"reparent a b 1 2"}, {{"a", "reparented", "HWND:{a} reparented 51,52 50x40 parent:{b}",
                                           {{"x", "51"}, {"y", "52"}, {"parent", "{b}"}}}}},
    {"latin1", {"set a WM_NAME STRING 8 4772fcdf"}, {{"a", "property", "HWND:{a} property WM_NAME(STRING) = \"Grüß\"",
                                                     {{"property", "WM_NAME"}, {"type", "STRING"}, {"value", "\"Grüß\""}, {"size", "4"}}}}},
    // A terminal's title sequence, a bell, a reversal of the line and markup: shown, not obeyed.
    {"hostile_utf8", {"set a _NET_WM_NAME UTF8_STRING 8 1b5d303b7807e280ae3c623e"},
     {{"a", "property", "HWND:{a} property _NET_WM_NAME(UTF8_STRING) = \"\\e]0;x\\x07\\u202e<b>\"",
       {{"value", "\"\x1B]0;x\a\u202E<b>\""}}}}},
    {"compound_text", {"set a WM_ICON_NAME COMPOUND_TEXT 8 1b2d4154fc72"},
     {{"a", "property", "HWND:{a} property WM_ICON_NAME(COMPOUND_TEXT) = \"Tür\"", {{"value", "\"Tür\""}}}}},
    {"atoms", {"set a _NET_WM_STATE ATOM 32 @_NET_WM_STATE_ABOVE,@WM_NAME"},
     {{"a", "property", "HWND:{a} property _NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE, WM_NAME", {}}}},
    {"cardinal", {"set a _NET_WM_PID CARDINAL 32 4711,4294967295"},
     {{"a", "property", "HWND:{a} property _NET_WM_PID(CARDINAL) = 4711, 4294967295", {{"value", "4711, 4294967295"}}}}},
    {"integer", {"set a _FENSTERLOT_INTEGER INTEGER 32 -5"},
     {{"a", "property", "HWND:{a} property _FENSTERLOT_INTEGER(INTEGER) = -5", {}}}},
    {"window", {"set a WM_TRANSIENT_FOR WINDOW 32 #top"},
     {{"a", "property", "HWND:{a} property WM_TRANSIENT_FOR(WINDOW) = window id # {top:hex}", {}}}},
    {"wm_state", {"set a WM_STATE WM_STATE 32 1,0"},
     {{"a", "property", "HWND:{a} property WM_STATE(WM_STATE) = window state: Normal, icon window: 0x0", {}}}},
    {"not_decoded", {"set a _FENSTERLOT_BLOB _FENSTERLOT_BLOB 8 0102030405"},
     {{"a", "property", "HWND:{a} property _FENSTERLOT_BLOB(_FENSTERLOT_BLOB) size 5",
       {{"type", "_FENSTERLOT_BLOB"}, {"size", "5"}}}}},
    {"deleted", {"delete a WM_NAME"}, {{"a", "property", "HWND:{a} property WM_NAME deleted", {{"deleted", "true"}}}}},
    {"unmapped", {"unmap a"}, {{"a", "unmapped", "HWND:{a} unmapped", {}}}},
    {"destroyed", {"destroy a"}, {{"a", "destroyed", "HWND:{a} destroyed", {}}}},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A JSON value as text for comparing: a string as it is, a number in decimal, true or false.
std::string Text(const QJsonValue& value) {
    if (value.isString()) return value.toString().toStdString();
    if (value.isBool()) return value.toBool() ? "true" : "false";
    if (value.isDouble()) return std::to_string(value.toInteger());
    return "null";
}

std::optional<QJsonObject> ObjectOf(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// A watch running on the helper's windows: of the helper's top-level (or the whole screen).
class Watching {
public:
    Watching(const std::string& display, ChangingWindows& windows, bool json, bool wholeScreen)
        : windows_(windows),
          json_(json),
          watch_(FENSTERLOT_INFO, Arguments(json, wholeScreen ? std::string() : std::to_string(windows.Id("top"))),
                 display) {}

    static std::vector<std::string> Arguments(bool json, const std::string& handle) {
        std::vector<std::string> arguments;
        if (json) arguments.push_back("--json");
        arguments.push_back("watch");
        if (!handle.empty()) arguments.push_back(handle);
        return arguments;
    }

    // Marks the helper's top-level with step `n` and gives the lines up to the line of the mark;
    // nullopt if that line does not come within `limit`.
    std::optional<std::vector<std::string>> LinesUpToMark(int n, std::chrono::milliseconds limit = 20s) {
        if (!windows_.Do("set top _FENSTERLOT_MARK CARDINAL 32 " + std::to_string(n))) return std::nullopt;
        std::vector<std::string> lines;
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            const auto line = watch_.NextLine(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
            if (!line) break;
            if (IsMark(*line, n)) return lines;
            if (!IsMark(*line)) lines.push_back(*line);
        }
        return std::nullopt;
    }

    // Marks again and again until the watch tells a mark: from then on it follows. The marks of the
    // start lie above those of the steps (a CARDINAL is never negative).
    static constexpr int kFirstStartMark = 1000000;
    bool Started() {
        for (int attempt = 1; attempt <= 100; ++attempt)
            if (LinesUpToMark(kFirstStartMark + attempt, 200ms)) return true;
        return false;
    }

    ChildProgram& program() { return watch_; }

private:
    bool IsMark(const std::string& line, std::optional<int> n = std::nullopt) const {
        if (line.find("_FENSTERLOT_MARK") == std::string::npos) return false;
        if (!n) return true;
        const std::string value = std::to_string(*n);
        if (!json_) return line.size() >= value.size() + 3 && line.compare(line.size() - value.size() - 3, std::string::npos, " = " + value) == 0;
        const auto object = ObjectOf(line);
        return object && Text((*object)["value"]) == value;
    }

    ChangingWindows& windows_;
    bool json_;
    ChildProgram watch_;
};

struct Setup {
    bool json;
    bool wholeScreen;
    friend void PrintTo(const Setup& s, std::ostream* out) {
        *out << (s.json ? "json" : "text") << (s.wholeScreen ? ", whole screen" : ", of a window");
    }
};

class WatchOnX : public testing::TestWithParam<Setup> {
protected:
    OwnXServer server;
    ChangingWindows windows{server.Display()};
};

TEST_P(WatchOnX, tells_every_kind_of_change_of_another_process_windows) {
    const bool json = GetParam().json;
    Watching watch(server.Display(), windows, json, GetParam().wholeScreen);
    ASSERT_TRUE(watch.Started()) << "the watch told none of the marks: " << watch.program().ErrSoFar();
    int mark = 0;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        for (const std::string& command : step.commands) ASSERT_TRUE(windows.Do(command));
        const auto lines = watch.LinesUpToMark(++mark);
        ASSERT_TRUE(lines) << "no line for the step within 20 s";
        for (const Expected& expected : step.lines) {
            bool found = false;
            for (const std::string& line : *lines) {
                if (json) {
                    const auto object = ObjectOf(line);
                    ASSERT_TRUE(object) << "not a JSON object: " << line;
                    if (Text((*object)["window"]) != std::to_string(windows.Id(expected.window)) ||
                        Text((*object)["change"]) != expected.change)
                        continue;
                    found = true;
                    EXPECT_TRUE((*object)["time"].isDouble()) << line;
                    for (const auto& [key, value] : expected.fields) {
                        std::string want = value;
                        for (const char* name : {"top", "a", "b"})
                            if (want == "{" + std::string(name) + "}") want = std::to_string(windows.Id(name));
                        EXPECT_EQ(Text((*object)[key]), want) << key << " in " << line;
                    }
                } else {
                    std::string want = expected.text;
                    for (const char* name : {"top", "a", "b"}) {
                        if (want.find("{" + std::string(name)) == std::string::npos) continue;
                        want = Replaced(want, "{" + std::string(name) + ":hex}", Hex(windows.Id(name)));
                        want = Replaced(want, "{" + std::string(name) + "}", windows.Shown(name));
                    }
                    const auto blank = line.find(' ');
                    ASSERT_NE(blank, std::string::npos) << line;
                    EXPECT_TRUE(std::regex_match(line.substr(0, blank), std::regex("[0-9]{13}"))) << line;
                    if (line.substr(blank + 1) == want) found = true;
                    if (found) break;
                    if (line.find("HWND:" + windows.Shown(expected.window) + " " + expected.change) !=
                        std::string::npos)
                        ADD_FAILURE() << "expected \"" << want << "\", the line says: " << line;
                }
                if (found) break;
            }
            EXPECT_TRUE(found) << "no " << expected.change << " line for window " << expected.window << " among "
                               << testing::PrintToString(*lines);
        }
    }
    watch.program().Signal(SIGTERM);
    const auto end = watch.program().WaitForEnd(20s);
    ASSERT_TRUE(end) << "the watch still ran 20 s after SIGTERM";
    EXPECT_EQ(end->exitCode, 0);
    EXPECT_EQ(end->err, "");
}

INSTANTIATE_TEST_SUITE_P(Setups, WatchOnX,
                         testing::Values(Setup{false, false}, Setup{true, false}, Setup{false, true}, Setup{true, true}),
                         [](const testing::TestParamInfo<Setup>& info) {
                             return std::string(info.param.json ? "json" : "text") +
                                    (info.param.wholeScreen ? "_whole_screen" : "_of_a_window");
                         });

// What a well-formed line is: one of the text forms, or one JSON object with time, window and change.
bool WellFormed(const std::string& line, bool json) {
    if (json) {
        const auto object = ObjectOf(line);
        return object && (*object)["time"].isDouble() && (*object)["window"].isDouble() && (*object)["change"].isString();
    }
    static const std::regex kLine(
        "[0-9]{13} HWND:[ -][0-9]+ \\(0x[0-9a-f]+\\) "
        "((created|reparented) -?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+ parent:[ -][0-9]+ \\(0x[0-9a-f]+\\)"
        "|moved -?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+|destroyed|mapped|unmapped|restacked|reshaped"
        "|property [^ ]+ deleted|property [^ (]+\\([^)]*\\) (= .*|=|size [0-9]+))");
    return std::regex_match(line, kLine);
}

class WatchUnderChurn : public testing::TestWithParam<bool> {
protected:
    OwnXServer server;
    ChangingWindows windows{server.Display()};
};

TEST_P(WatchUnderChurn, ends_at_sigterm_with_exit_code_0_having_written_only_well_formed_lines) {
    const bool json = GetParam();
    ChildProgram churn(FENSTERLOT_CHURN, {std::to_string(windows.Id("top")), "60,1000"}, server.Display());
    Watching watch(server.Display(), windows, json, true);
    // A good many changes told, then the signal in the middle of the churn.
    std::vector<std::string> lines;
    while (lines.size() < 500) {
        const auto line = watch.program().NextLine(20s);
        ASSERT_TRUE(line) << "the watch told " << lines.size() << " changes, and then none for 20 s: "
                          << watch.program().ErrSoFar();
        lines.push_back(*line);
    }
    watch.program().Signal(SIGTERM);
    const auto end = watch.program().WaitForEnd(20s);
    ASSERT_TRUE(end) << "the watch still ran 20 s after SIGTERM";
    EXPECT_EQ(end->exitCode, 0);
    EXPECT_EQ(end->err, "");
    EXPECT_TRUE(end->out.empty() || end->out.back() == '\n') << "the last line cut";
    for (std::size_t at = 0; at < end->out.size(); at = end->out.find('\n', at) + 1)
        lines.push_back(end->out.substr(at, end->out.find('\n', at) - at));
    std::size_t wrong = 0;
    for (const std::string& line : lines)
        if (!WellFormed(line, json) && wrong++ < 5) ADD_FAILURE() << "not a well-formed line: " << line;
    EXPECT_EQ(wrong, 0u) << "of " << lines.size() << " lines";
}

INSTANTIATE_TEST_SUITE_P(Forms, WatchUnderChurn, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "json" : "text"; });

class WatchAsTheServerDies : public WatchUnderChurn {};

TEST_P(WatchAsTheServerDies, ends_with_exit_code_1_and_the_line_having_written_whole_lines) {
    const bool json = GetParam();
    Watching watch(server.Display(), windows, json, false);
    ASSERT_TRUE(watch.Started()) << "the watch told none of the marks: " << watch.program().ErrSoFar();
    ASSERT_TRUE(windows.Do("create a top 10x10+0+0"));
    const auto end = ExpectEndWithTheLine(watch.program(), "fensterlot-info", server.Kill());
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->out.empty() || end->out.back() == '\n') << "a line cut: " << end->out;
    for (std::size_t at = 0; at < end->out.size(); at = end->out.find('\n', at) + 1) {
        const std::string line = end->out.substr(at, end->out.find('\n', at) - at);
        EXPECT_TRUE(WellFormed(line, json)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WatchAsTheServerDies, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "json" : "text"; });

}  // namespace
