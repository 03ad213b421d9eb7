// Answers asked for ahead: a window's details, or a whole subtree a level at a time, in few round trips.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// What the server said of some windows at one moment. Details asks for one window's parent,
// class, text and task together: one round trip. Subtree asks for the child lists, classes and
// texts of a window and all its descendants a level at a time, every request of a level sent
// before the first reply of that level is awaited, the next level asked as soon as this one's
// child lists are in; the core class is asked in a second pass, only for the windows whose
// WM_CLASS gave no class: about one round trip a level.
// A question the prefetch holds no answer for gives nullopt (Find*: nullptr); ask the server then.
class X11Prefetch {
public:
    static X11Prefetch Details(X11Connection& x, Hwnd hwnd);
    static X11Prefetch Subtree(X11Connection& x, Hwnd top);

    std::optional<Hwnd> Parent(Hwnd hwnd) const;
    std::optional<Htask> Task(Hwnd hwnd) const;
    // The answers where they are kept, without a copy; valid while the prefetch lives.
    const std::vector<Hwnd>* FindChildren(Hwnd hwnd) const;
    const std::string* FindClassName(Hwnd hwnd) const;
    const std::string* FindWindowText(Hwnd hwnd) const;

private:
    struct Answers {
        std::optional<Hwnd> parent;
        std::optional<std::vector<Hwnd>> children;
        std::optional<std::string> className;
        std::optional<std::string> text;
        std::optional<Htask> task;
    };
    const Answers* Find(Hwnd hwnd) const;

    std::unordered_map<Hwnd, Answers> windows_;
};

}  // namespace winops::x11
