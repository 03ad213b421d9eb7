// The X11 prefetch on a real server: what it asked ahead equals what the queries answer one by one.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_prefetch.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_subtree_walk.h"

namespace {

using winops::Hwnd;
using winops::x11::X11Connection;
using winops::x11::X11Prefetch;

// What a prefetch holds for a question: nullopt where it holds nothing.
std::optional<std::vector<Hwnd>> Children(const X11Prefetch& p, Hwnd w) { return p.Children(w); }
// The held name is copied into a string, so it compares directly with a query's answer. An empty
// name that is held stays distinct from nullopt, which means nothing is held.
std::optional<std::string> ClassName(const X11Prefetch& p, Hwnd w) {
    const auto name = p.ClassName(w);
    return name ? std::optional<std::string>(*name) : std::nullopt;
}
// As with the class: a window known to have no title gives "", a window the prefetch knows nothing
// of gives nullopt.
std::optional<std::string> WindowText(const X11Prefetch& p, Hwnd w) {
    const auto text = p.WindowText(w);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Every window on the server, the root first.
std::vector<Hwnd> AllWindows(X11Connection& x) {
    std::vector<Hwnd> all{static_cast<Hwnd>(x.root())};
    // The list is its own queue: children are appended while the index moves on, level by level.
    // An index is needed because the insert may move the elements and would invalidate iterators.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::vector<Hwnd> children = winops::x11::QueryChildrenTopFirst(x, all[i]);
        all.insert(all.end(), children.begin(), children.end());
    }
    return all;
}

// A tree of windows made on a connection of its own, as another program's windows are: a top
// window, a few children with grandchildren, titles of each kind (none, Latin-1, UTF-8 with a
// newline and a tab), an InputOnly window without WM_CLASS.
class X11PrefetchTest : public ::testing::Test {
protected:
    // Child i gets i grandchildren, so the tree has 4 children, 0 + 1 + 2 + 3 = 6 grandchildren
    // and the InputOnly window below the top. No window is mapped, as the queries about the tree
    // don't need it.
    void SetUp() override {
        maker_ = X11Connection::Open();
        x_ = X11Connection::Open();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // connections without checking them.
        ASSERT_TRUE(maker_ && x_) << "no X server";
        top_ = Make(maker_->root(), "Oben", "\xC4rger");  // Latin-1 STRING
        for (int i = 0; i < 4; ++i) {
            const Hwnd child = Make(static_cast<xcb_window_t>(top_), "Kind", "");
            SetUtf8Title(child, "Zeile\nzwei\t" + std::to_string(i) + " \xC3\xA4");
            for (int j = 0; j < i; ++j) Make(static_cast<xcb_window_t>(child), "", "Enkel");
        }
        // An InputOnly window must have depth 0 and no border. As it has no WM_CLASS either, its
        // class name has to come from its core class.
        const xcb_window_t inputOnly = xcb_generate_id(maker_->get());
        xcb_create_window(maker_->get(), 0, inputOnly, static_cast<xcb_window_t>(top_), 0, 0, 5, 5, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The requests so far have no replies and may still be buffered. After the Sync the server
        // has handled them all, so the other connection sees the whole tree.
        maker_->Sync();
    }

    // An empty class or title leaves the property out altogether, which is not the same as setting
    // it to an empty value.
    Hwnd Make(xcb_window_t parent, const std::string& className, const std::string& latin1Title) {
        xcb_connection_t* c = maker_->get();
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          maker_->screen()->root_visual, 0, nullptr);
        if (!className.empty()) {
            // WM_CLASS holds two strings, instance and class, each ended by a null: for "Kind"
            // that is 4 + 1 + 4 + 1 = 10 bytes. The nulls are added as strings of length one,
            // since a literal "\0" would be appended as nothing.
            const std::string value = "inst" + std::string(1, '\0') + className + std::string(1, '\0');
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(value.size()), value.data());
        }
        if (!latin1Title.empty())
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(latin1Title.size()), latin1Title.data());
        return static_cast<Hwnd>(w);
    }

    // With format 8 the length is counted in bytes, not characters, so the ä at the end of the
    // titles counts as two.
    void SetUtf8Title(Hwnd w, const std::string& title) {
        xcb_change_property(maker_->get(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w),
                            maker_->Atom("_NET_WM_NAME"), maker_->Atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
    }

    // Checks what the prefetch holds of `top` and each window below it against the one-by-one
    // queries; gives the windows seen, depth first.
    std::vector<Hwnd> ExpectAsAskedOneByOne(const X11Prefetch& prefetch, Hwnd top) {
        // Windows still to visit are kept as a stack, so each window's children come before its
        // remaining siblings.
        std::vector<Hwnd> pending{top};
        std::vector<Hwnd> seen;
        while (!pending.empty()) {
            const Hwnd w = pending.back();
            pending.pop_back();
            seen.push_back(w);
            const auto children = Children(prefetch, w);
            // No list and an empty list differ: an empty one means a window without children, a
            // missing one means the prefetch failed to cover the window. The latter is recorded,
            // and the loop goes on, as there is nothing to dereference.
            if (!children) {
                ADD_FAILURE() << "no children held for " << w;
                continue;
            }
            EXPECT_EQ(*children, winops::x11::QueryChildrenTopFirst(*x_, w));
            EXPECT_EQ(ClassName(prefetch, w), winops::x11::QueryClassName(*x_, w));
            EXPECT_EQ(WindowText(prefetch, w), winops::x11::QueryWindowText(*x_, w));
            // An optional without a value equals no handle, so a parent that is not held fails
            // here as well.
            EXPECT_EQ(prefetch.Parent(w), winops::x11::QueryParent(*x_, w));
            pending.insert(pending.end(), children->begin(), children->end());
        }
        return seen;
    }

    // The windows belong to this connection. By X's default the server destroys them when it
    // closes, which is why the tests don't clean up after themselves.
    std::unique_ptr<X11Connection> maker_;
    std::unique_ptr<X11Connection> x_;
    Hwnd top_ = 0;
};

TEST_F(X11PrefetchTest, a_subtree_holds_each_windows_children_class_and_text_as_asked_one_by_one) {
    const X11Prefetch prefetch = X11Prefetch::Subtree(*x_, top_, true);
    const std::vector<Hwnd> seen = ExpectAsAskedOneByOne(prefetch, top_);
    EXPECT_EQ(seen.size(), 1u + 4u + 6u + 1u);
    EXPECT_EQ(WindowText(prefetch, top_), "\xC3\x84rger");
    // Nothing of any other window: the root and the rest of the screen are outside the subtree.
    for (const Hwnd w : AllWindows(*x_)) {
        if (std::find(seen.begin(), seen.end(), w) != seen.end()) continue;
        SCOPED_TRACE(w);
        EXPECT_FALSE(prefetch.Parent(w).has_value()) << "outside the subtree";
        EXPECT_FALSE(prefetch.Children(w)) << "outside the subtree";
        EXPECT_FALSE(prefetch.ClassName(w)) << "outside the subtree";
        EXPECT_FALSE(prefetch.WindowText(w)) << "outside the subtree";
        EXPECT_FALSE(prefetch.Task(w).has_value()) << "outside the subtree";
    }
}

// A tree of more windows than the walk has in flight at once, a level of it spread over several
// groups, with and without WM_CLASS (those without take their core class from the attributes
// asked in the same group).
TEST_F(X11PrefetchTest, a_subtree_larger_than_the_walk_has_in_flight_is_held_whole) {
    constexpr int kChildren = 3;
    const winops::x11::WalkOptions walk;
    const int inFlight = static_cast<int>(walk.requestBytesInFlight / winops::x11::RequestBytesPerWindow(walk));
    const int grandchildren = inFlight * 2 / kChildren + 7;
    const Hwnd top = Make(maker_->root(), "Gross", "Viele");
    for (int i = 0; i < kChildren; ++i) {
        const Hwnd child = Make(static_cast<xcb_window_t>(top), "Kind", "Kind " + std::to_string(i));
        for (int j = 0; j < grandchildren; ++j)
            Make(static_cast<xcb_window_t>(child), j % 3 ? "Enkel" : "", j % 2 ? "Enkel " + std::to_string(j) : "");
    }
    maker_->Sync();
    const X11Prefetch prefetch = X11Prefetch::Subtree(*x_, top, true);
    EXPECT_EQ(ExpectAsAskedOneByOne(prefetch, top).size(), 1u + kChildren + kChildren * grandchildren);
}

// Windows whose first choice gives nothing: the subtree asks the core class and WM_NAME for those.
TEST_F(X11PrefetchTest, a_subtree_falls_back_to_the_core_class_and_wm_name_where_the_queries_do) {
    struct Case {
        std::string wmClass;          // the raw property, none when empty
        std::string netWmNameType;    // none when empty
        std::string netWmName;
        std::string wmNameType;       // none when empty
        std::string wmName;
        std::string className;        // expected
        std::string text;             // expected
    };
    const std::string nul(1, '\0');
    const std::vector<Case> cases{
        {"inst" + nul + "Klasse" + nul, "UTF8_STRING", "Netz", "STRING", "alt", "Klasse", "Netz"},
        {"nur-instanz" + nul, "", "", "STRING", "Alt\xE9", "InputOutput", "Alt\xC3\xA9"},
        {"", "UTF8_STRING", "", "STRING", "leer daneben", "InputOutput", "leer daneben"},
        {"inst" + nul + nul, "STRING", "falscher Typ", "UTF8_STRING", "\xC3\xBC" "ber", "InputOutput",
         "\xC3\xBC" "ber"},
        {"", "", "", "COMPOUND_TEXT", "\x1B%G\xE2\x82\xAC\x1B%@ Euro", "InputOutput", "\xE2\x82\xAC Euro"},
        {"", "", "", "", "", "InputOutput", ""},
    };
    xcb_connection_t* c = maker_->get();
    auto set = [&](xcb_window_t w, xcb_atom_t property, const std::string& type, const std::string& value) {
        if (type.empty()) return;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, maker_->Atom(type), 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    };
    const Hwnd parent = Make(maker_->root(), "Eltern", "Eltern");
    std::vector<Hwnd> made;
    for (const Case& k : cases) {
        const auto w = static_cast<xcb_window_t>(Make(static_cast<xcb_window_t>(parent), "", ""));
        set(w, XCB_ATOM_WM_CLASS, k.wmClass.empty() ? "" : "STRING", k.wmClass);
        set(w, maker_->Atom("_NET_WM_NAME"), k.netWmNameType, k.netWmName);
        set(w, XCB_ATOM_WM_NAME, k.wmNameType, k.wmName);
        made.push_back(static_cast<Hwnd>(w));
    }
    maker_->Sync();
    const X11Prefetch prefetch = X11Prefetch::Subtree(*x_, parent, false);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ClassName(prefetch, made[i]), cases[i].className);
        EXPECT_EQ(WindowText(prefetch, made[i]), cases[i].text);
        EXPECT_EQ(ClassName(prefetch, made[i]), winops::x11::QueryClassName(*x_, made[i]));
        EXPECT_EQ(WindowText(prefetch, made[i]), winops::x11::QueryWindowText(*x_, made[i]));
    }
}

TEST_F(X11PrefetchTest, details_hold_parent_class_text_and_task_as_asked_one_by_one) {
    const std::vector<Hwnd> children = winops::x11::QueryChildrenTopFirst(*x_, top_);
    ASSERT_FALSE(children.empty());
    // The list runs from the topmost child down, so back() is the child made first and front() the
    // InputOnly window made last. Together with the top this covers windows with and without a
    // WM_CLASS.
    for (Hwnd w : {top_, children.back(), children.front()}) {
        const X11Prefetch prefetch = X11Prefetch::Details(*x_, w);
        EXPECT_EQ(prefetch.Parent(w), winops::x11::QueryParent(*x_, w));
        EXPECT_EQ(ClassName(prefetch, w), winops::x11::QueryClassName(*x_, w));
        EXPECT_EQ(WindowText(prefetch, w), winops::x11::QueryWindowText(*x_, w));
        EXPECT_EQ(prefetch.Task(w), winops::x11::QueryWindowTask(*x_, w));
        // Two answers of 0 would be equal above, so the process must really have been found. A
        // missing task becomes 0 here and fails too.
        EXPECT_NE(prefetch.Task(w).value_or(0), 0);
        EXPECT_FALSE(Children(prefetch, w).has_value()) << "details hold no child list";
    }
}

TEST_F(X11PrefetchTest, a_gone_window_answers_as_gone) {
    const Hwnd gone = Make(maker_->root(), "Weg", "weg");
    xcb_destroy_window(maker_->get(), static_cast<xcb_window_t>(gone));
    maker_->Sync();
    const X11Prefetch details = X11Prefetch::Details(*x_, gone);
    EXPECT_EQ(details.Parent(gone), 0);
    EXPECT_EQ(ClassName(details, gone), "");
    EXPECT_EQ(WindowText(details, gone), "");
    EXPECT_EQ(details.Task(gone), 0);
    const X11Prefetch subtree = X11Prefetch::Subtree(*x_, gone, true);
    EXPECT_EQ(Children(subtree, gone), std::vector<Hwnd>{});
    EXPECT_EQ(ClassName(subtree, gone), "");
}

}  // namespace
