// A screen reader of the test's own: an accessibility bus that the programs it starts join, and
// what they show there read from this process through libatspi, as Orca reads it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/own_x_server.h"

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace fensterlot::testing {

// A D-Bus session bus of its own with the AT-SPI bus launcher on it, saying that a screen reader
// runs (org.a11y.Status ScreenReaderEnabled, which Qt's bridge asks at start), and this process's
// DBUS_SESSION_BUS_ADDRESS pointing at it, so that the programs started after it join it. The
// constructor returns once the launcher answers there (throws std::runtime_error if it never
// does); the destructor ends the launcher (and with it the AT-SPI bus and its registry) and the
// session bus.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

private:
    // A program run in a process group of its own with its output in a file, ended with all the
    // programs it started (the launcher starts the AT-SPI bus, which starts the registry).
    class ProcessGroup {
    public:
        ProcessGroup(const std::string& path, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& log);
        ~ProcessGroup();
        ProcessGroup(const ProcessGroup&) = delete;
        ProcessGroup& operator=(const ProcessGroup&) = delete;

    private:
        int pid_ = -1;
    };

    // What the bus's programs have written.
    std::string Log() const;

    std::string directory_;
    std::optional<ProcessGroup> sessionBus_;
    std::optional<ProcessGroup> launcher_;
};

// One object of a program on the bus, as a reader holds it.
class Accessible {
public:
    Accessible() = default;
    explicit Accessible(AtspiAccessible* object);  // takes the reference
    Accessible(const Accessible& other);
    Accessible& operator=(Accessible other);
    ~Accessible();
    explicit operator bool() const { return object_ != nullptr; }

    // What it is and says, asked afresh each time: the role's name as AT-SPI gives it ("label",
    // "push button", "dialog", ...), its name and description, and its text ("(no text)" for an
    // object without the Text interface).
    std::string Role() const;
    std::string Name() const;
    std::string Description() const;
    std::string Text() const;
    // The word of its text at `offset`, as a reader moving by words asks for it (GetTextAtOffset).
    std::string WordAt(int offset) const;
    std::vector<std::string> Actions() const;
    bool Has(int atspiState) const;
    // Runs the action of that name; says whether the program took it.
    bool Do(const std::string& action) const;

    std::vector<Accessible> Children() const;
    // The first descendant, depth first, with that role and, unless empty, that name.
    Accessible Find(const std::string& role, const std::string& name = {}) const;
    // "role [name]", for failure messages.
    std::string Describe() const;

    friend bool operator==(const Accessible& a, const Accessible& b) { return a.object_ == b.object_; }

private:
    AtspiAccessible* object_ = nullptr;
};

// An event a program sent on the bus, as heard.
struct HeardEvent {
    std::string type;        // "object:property-change:accessible-name", "object:text-changed:insert", ...
    std::string sourceRole;  // of the object it came from, as it was just after the event came
    std::string sourceName;
    int detail1 = 0;
    std::string text;  // the event's string, where it carries one (a text inserted or removed)
};

// This process reading the bus that the environment's DBUS_SESSION_BUS_ADDRESS names. libatspi's
// state is the process's, and it cannot be started again once ended: one reader a process, which
// a test suite shares among its tests (SetUpTestSuite). It listens to the changes a reader following
// the windows hears: names, descriptions, texts, selection and focus.
class ScreenReader {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Delivers the bus's events until `done` holds or `limit` has passed; says whether it holds.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The application of that name (as AT-SPI names it) once it is on the bus; empty if none came.
    Accessible AwaitApplication(const std::string& name);
    // A top-level window of `application` with that role and name once there is one; empty if none came.
    Accessible AwaitWindow(const Accessible& application, const std::string& role, const std::string& name);

    const std::vector<HeardEvent>& Heard() const { return heard_; }
    void ForgetHeard() {
        pending_.clear();
        heard_.clear();
    }
    // Whether an event of `type` from an object of that role and name has been heard.
    bool HasHeard(const std::string& type, const std::string& role, const std::string& name) const;
    // Every event heard, one a line, for failure messages.
    std::string HeardText() const;

private:
    struct Pending {
        HeardEvent heard;
        Accessible source;
    };
    static void Hear(AtspiEvent* event, void* self);
    // The events noted since: their sources' role and name asked now.
    void Resolve();

    AtspiEventListener* listener_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<HeardEvent> heard_;
};

}  // namespace fensterlot::testing
