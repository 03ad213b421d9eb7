// The test's own accessibility bus, and the programs on it read and heard through libatspi.
#include "helper/screen_reader.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

// Runs a session bus and the AT-SPI launcher of its own, then reads programs on it through
// libatspi as a screen reader would. AccessibilityBus must exist before the reader and the
// programs, since it puts the bus address into the environment that they take it from. Accessible
// holds one counted reference to a remote object and asks the program anew for most of what it
// tells. ScreenReader's callback only notes events in pending_; WaitUntil runs the main loop,
// completes the notes with the source's role and name, and moves them to heard_, where tests look
// them up.
extern char** environ;

namespace fensterlot::testing {
namespace {

// Where Debian keeps the AT-SPI bus launcher (at-spi2-core).
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kSessionBusDaemon = "/usr/bin/dbus-daemon";

// The reader waits this long for an answer of a program, and for a program's first.
constexpr int kAnswerMilliseconds = 5000;
constexpr int kStartUpMilliseconds = 20000;

// Takes over `text` and frees it, so callers can pass a libatspi result straight in. Null, as
// after a failed call, becomes an empty string.
std::string Taken(gchar* text) {
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

// Setting it back to null matters as much as freeing it: GLib wants a null error going into each
// call, and callers use one variable in loops.
void Forget(GError*& error) {
    if (error != nullptr) g_error_free(error);
    error = nullptr;
}

// One of an object's texts asked afresh, past what libatspi keeps of it; `none` for no object.
std::string AskedAfresh(AtspiAccessible* object, gchar* (*ask)(AtspiAccessible*, GError**), const char* none) {
    if (object == nullptr) return none;
    // Without this libatspi may answer from its cache, with the value from before a change that
    // the test has just caused.
    atspi_accessible_clear_cache(object);
    GError* error = nullptr;
    std::string text = Taken(ask(object, &error));
    Forget(error);
    return text;
}

// Gives back one reference, for the interface and state objects that libatspi's getters hand to
// the caller.
template <class T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// A private connection to the session bus, closed when it goes.
class BusConnection {
public:
    BusConnection() = default;
    ~BusConnection() { Close(); }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Connects to the bus at `address`; false while it takes no connection yet.
    bool Open(const std::string& address) {
        // WaitFor calls Open again and again on one object, so what an earlier try left is closed
        // first.
        Close();
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        // Registering gives the connection its name on the bus; before that the daemon accepts no
        // other calls from it.
        const bool registered = connection_ != nullptr && dbus_bus_register(connection_, &error);
        dbus_error_free(&error);
        if (!registered) Close();
        return registered;
    }
    DBusConnection* get() const { return connection_; }

private:
    void Close() {
        if (connection_ == nullptr) return;
        // libdbus wants a private connection closed by its owner before the last reference goes,
        // unlike a shared one. The member is set to null along with it, so a second Close does
        // nothing.
        dbus_connection_close(connection_);
        dbus_connection_unref(std::exchange(connection_, nullptr));
    }
    DBusConnection* connection_ = nullptr;
};

// Sends `message` and waits for its answer; the answer, or null.
DBusMessage* Call(DBusConnection* connection, DBusMessage* message) {
    DBusError error;
    dbus_error_init(&error);
    // An error reply also comes back as null here, so callers need not tell a refusal from a
    // missing answer.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, message, kAnswerMilliseconds, &error);
    // Call takes over the message: callers must not use or release it afterwards. The reply, if
    // any, is theirs to release.
    dbus_message_unref(message);
    dbus_error_free(&error);
    return reply;
}

bool HasOwner(DBusConnection* connection, const char* name) {
    DBusMessage* ask = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
    // libdbus takes the address of each value, so for a string that is a pointer to the pointer.
    dbus_message_append_args(ask, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusMessage* reply = Call(connection, ask);
    if (reply == nullptr) return false;
    // Stays false if the reply does not hold a boolean. No reply gives false as well, so this can
    // be polled while the launcher starts.
    dbus_bool_t owned = FALSE;
    dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &owned, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
    return owned;
}

// Sets the launcher's org.a11y.Status property `name` to true.
bool SetStatus(DBusConnection* connection, const char* name) {
    DBusMessage* set = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                    "Set");
    const char* interface = "org.a11y.Status";
    DBusMessageIter arguments, variant;
    dbus_message_iter_init_append(set, &arguments);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &name);
    // Set takes the interface, the property's name and a variant. The variant is a container with
    // its own iterator and must be closed before the message is sent.
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
    const dbus_bool_t on = TRUE;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &on);
    dbus_message_iter_close_container(&arguments, &variant);
    DBusMessage* reply = Call(connection, set);
    const bool done = reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    if (reply != nullptr) dbus_message_unref(reply);
    return done;
}

// Whether any process of the group `group` is left.
bool GroupLeft(pid_t group) { return kill(-group, 0) == 0 || errno != ESRCH; }

}  // namespace

// Starts `path` as the leader of a new process group, with `environment` placed before the
// inherited variables and all output going to `log`. On failure it throws, and no destructor then
// signals a group that was never started.
AccessibilityBus::ProcessGroup::ProcessGroup(const std::string& path, const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& environment, const std::string& log) {
    std::vector<std::string> strings{path};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables(environment);
    for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
    // Pointers are taken only now that the list is complete, since adding to it could move the
    // strings.
    for (std::string& s : variables) envp.push_back(s.data());  // the first of a name counts
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending lets the session bus and the launcher share one log without overwriting each
    // other's lines.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must come after stdout is opened, as it copies that descriptor.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a group named after the child's own pid. The destructor can then reach the
    // child and the processes it started by signalling -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), &files, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) throw std::runtime_error("cannot start " + path);
    pid_ = pid;
}

AccessibilityBus::ProcessGroup::~ProcessGroup() {
    // Asked to end first, so that each cleans up after itself; killed if it has not within 10 s.
    kill(-pid_, SIGTERM);
    // waitpid gives 0 while the leader runs and its pid once it has ended, which also reaps it. An
    // unreaped leader would still count as a member in GroupLeft below.
    if (!WaitFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(10))) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // Processes that the leader started may outlive it, so the group gets up to 10 s more before
    // it is killed.
    if (!WaitFor([&] { return !GroupLeft(pid_); }, std::chrono::seconds(10))) kill(-pid_, SIGKILL);
}

// Each step needs the one before: the daemon must take connections before the launcher can join
// it, and the launcher must own its name before it can be asked to set a property. Whatever fails
// throws, mostly with the log in the message.
AccessibilityBus::AccessibilityBus() {
    std::string directory = (std::filesystem::temp_directory_path() / "fensterlot-a11y-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = directory;
    const std::string address = "unix:path=" + directory_ + "/bus";
    const std::string log = directory_ + "/log";
    // With --nofork the daemon stays the process started here, so the group's destructor waits for
    // the right one.
    sessionBus_.emplace(kSessionBusDaemon, std::vector<std::string>{"--session", "--nofork", "--address=" + address},
                        std::vector<std::string>{}, log);
    BusConnection bus;
    // The socket appears only some time after the daemon is started, so opening is tried until it
    // works.
    if (!WaitFor([&] { return bus.Open(address); }))
        throw std::runtime_error("the session bus never took a connection at " + address + ":\n" + Log());
    // Has to come before the launcher is started, because ProcessGroup copies this process's
    // environment. Programs that the test starts later inherit the address too.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // Settings in memory: no dconf of the user's is read or written.
    launcher_.emplace(kBusLauncher, std::vector<std::string>{"--launch-immediately"},
                      std::vector<std::string>{"GSETTINGS_BACKEND=memory"}, log);
    if (!WaitFor([&] { return HasOwner(bus.get(), "org.a11y.Bus"); }))
        throw std::runtime_error("the AT-SPI bus launcher never came up on the session bus:\n" + Log());
    // Tells programs that a screen reader is there; toolkits may leave their accessibility side
    // switched off without it.
    if (!SetStatus(bus.get(), "ScreenReaderEnabled"))
        throw std::runtime_error("the AT-SPI bus launcher refused ScreenReaderEnabled");
}

std::string AccessibilityBus::Log() const {
    std::ifstream file(directory_ + "/log");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

AccessibilityBus::~AccessibilityBus() {
    // The launcher goes first, while the bus it is connected to still runs. The directory goes
    // last, since it holds the socket and the log.
    launcher_.reset();
    sessionBus_.reset();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

// --- Accessible ---

Accessible::Accessible(AtspiAccessible* object) : object_(object) {}

// The constructor from a raw pointer takes over the caller's reference, but a copy needs one of
// its own, as each destructor gives one back.
Accessible::Accessible(const Accessible& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
}

// The argument is already a copy, so after the swap it carries the old object away and releases
// it. Assigning an object to itself works for the same reason.
Accessible& Accessible::operator=(Accessible other) {
    std::swap(object_, other.object_);
    return *this;
}

Accessible::~Accessible() {
    if (object_ != nullptr) g_object_unref(object_);
}

std::string Accessible::Role() const { return AskedAfresh(object_, atspi_accessible_get_role_name, "(none)"); }
std::string Accessible::Name() const { return AskedAfresh(object_, atspi_accessible_get_name, ""); }
std::string Accessible::Description() const { return AskedAfresh(object_, atspi_accessible_get_description, ""); }

// "(no text)" marks an object without the text interface, which keeps it apart from one whose text
// is empty.
std::string Accessible::Text() const {
    if (object_ == nullptr) return "(no text)";
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(object_));
    if (!text) return "(no text)";
    GError* error = nullptr;
    // An end of -1 stands for the end of the text, so this asks for all of it.
    std::string shown = Taken(atspi_text_get_text(text.get(), 0, -1, &error));
    Forget(error);
    return shown;
}

std::string Accessible::WordAt(int offset) const {
    if (object_ == nullptr) return {};
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(object_));
    if (!text) return {};
    GError* error = nullptr;
    // Qt's bridge answers GetTextAtOffset, which libatspi keeps for its older readers.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    AtspiTextRange* range = atspi_text_get_text_at_offset(text.get(), offset, ATSPI_TEXT_BOUNDARY_WORD_START, &error);
    G_GNUC_END_IGNORE_DEPRECATIONS
    Forget(error);
    if (range == nullptr) return {};
    std::string word = range->content != nullptr ? range->content : "";
    // Frees the range together with its content, which is why the word is copied first.
    g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
    return word;
}

std::vector<std::string> Accessible::Actions() const {
    std::vector<std::string> names;
    if (object_ == nullptr) return names;
    GObjectPtr<AtspiAction> action(atspi_accessible_get_action_iface(object_));
    if (!action) return names;
    GError* error = nullptr;
    const int count = atspi_action_get_n_actions(action.get(), &error);
    Forget(error);
    for (int i = 0; i < count; ++i) {
        // A name that cannot be read is kept as an empty string. The positions in the list thus
        // stay equal to the action numbers, which Do relies on.
        names.push_back(Taken(atspi_action_get_action_name(action.get(), i, &error)));
        Forget(error);
    }
    return names;
}

bool Accessible::Has(int atspiState) const {
    if (object_ == nullptr) return false;
    // States change without the test's doing, such as focus, so the kept ones are dropped before
    // asking.
    atspi_accessible_clear_cache(object_);
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(object_));
    return states && atspi_state_set_contains(states.get(), static_cast<AtspiStateType>(atspiState));
}

// Finds the first action of that name and passes its position as the action's number. False if
// there is no object, no such action, or the program reports a failure.
bool Accessible::Do(const std::string& name) const {
    const std::vector<std::string> names = Actions();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        GObjectPtr<AtspiAction> action(atspi_accessible_get_action_iface(object_));
        GError* error = nullptr;
        const bool done = atspi_action_do_action(action.get(), static_cast<int>(i), &error);
        Forget(error);
        return done;
    }
    return false;
}

std::vector<Accessible> Accessible::Children() const {
    std::vector<Accessible> children;
    if (object_ == nullptr) return children;
    atspi_accessible_clear_cache(object_);
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(object_, &error);
    Forget(error);
    for (int i = 0; i < count; ++i) {
        // The object returned comes with a reference, which the Accessible built from it takes
        // over. A child that has gone since the count was taken comes back as null and is left
        // out.
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object_, i, &error);
        Forget(error);
        if (child != nullptr) children.emplace_back(child);
    }
    return children;
}

// Searches depth first, each child before its own descendants, and does not consider this object
// itself. An empty `name` matches any name. Every step asks the program again, so a search through
// a large tree means many calls; an empty Accessible means that nothing was found.
Accessible Accessible::Find(const std::string& role, const std::string& name) const {
    for (const Accessible& child : Children()) {
        if (child.Role() == role && (name.empty() || child.Name() == name)) return child;
        if (Accessible found = child.Find(role, name)) return found;
    }
    return {};
}

std::string Accessible::Describe() const { return Role() + " [" + Name() + "]"; }

// --- ScreenReader ---

ScreenReader::ScreenReader() {
    atspi_init();
    atspi_set_timeout(kAnswerMilliseconds, kStartUpMilliseconds);
    // The listener keeps `this` for Hear, so the reader must stay at one address for as long as it
    // is registered.
    listener_ = atspi_event_listener_new(&ScreenReader::Hear, this, nullptr);
    for (const char* type : {"object:property-change:accessible-name", "object:property-change:accessible-description",
                             "object:text-changed", "object:state-changed:selected", "focus:"}) {
        GError* error = nullptr;
        const bool registered = atspi_event_listener_register(listener_, type, &error);
        Forget(error);
        if (!registered) throw std::runtime_error(std::string("cannot listen to ") + type);
    }
}

ScreenReader::~ScreenReader() {
    if (listener_ != nullptr) {
        // Must name the same types as the constructor, or a registration would remain that still
        // points to this object.
        for (const char* type : {"object:property-change:accessible-name",
                                 "object:property-change:accessible-description", "object:text-changed",
                                 "object:state-changed:selected", "focus:"}) {
            GError* error = nullptr;
            atspi_event_listener_deregister(listener_, type, &error);
            Forget(error);
        }
        g_object_unref(listener_);
    }
    // Comes after the listener has been released, as that still needs libatspi.
    atspi_exit();
}

void ScreenReader::Hear(AtspiEvent* event, void* self) {
    // Only noted here: a call back to the program from inside libatspi's handling of an event,
    // which may come in the middle of a call of ours about the same object, spoils its cache.
    Pending pending;
    pending.heard.type = event->type != nullptr ? event->type : "";
    pending.heard.detail1 = event->detail1;
    // any_data holds a string only for some kinds of event, and asking another kind of value for a
    // string is an error in GLib.
    if (G_VALUE_HOLDS_STRING(&event->any_data)) {
        const char* text = g_value_get_string(&event->any_data);
        pending.heard.text = text != nullptr ? text : "";
    }
    // The event's own reference ends when it is freed below, so another is taken for the
    // Accessible to keep.
    if (event->source != nullptr) pending.source = Accessible(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
    // The callback owns the event and frees it, by now with everything needed copied out.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
    static_cast<ScreenReader*>(self)->pending_.push_back(std::move(pending));
}

// Asking for a role or name can let libatspi deliver further events, and Hear then adds to
// pending_. So the batch is moved aside before it is walked, and the loop goes on until no new
// ones have come.
void ScreenReader::Resolve() {
    while (!pending_.empty()) {
        std::vector<Pending> noted = std::move(pending_);
        // A vector that was moved from has no promised content, so it is emptied explicitly.
        pending_.clear();
        for (Pending& pending : noted) {
            // Role and name are those the source has now, which may differ from those at the time
            // of the event.
            pending.heard.sourceRole = pending.source.Role();
            pending.heard.sourceName = pending.source.Name();
            heard_.push_back(std::move(pending.heard));
        }
    }
}

// `done` is tried at least once, even with a limit of zero, because the deadline is checked after
// it. The limit is not exact: a call inside `done` that waits for a program can run past it.
bool ScreenReader::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (true) {
        // Handles whatever is ready without blocking, so that `done` sees the events that have
        // arrived so far.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        Resolve();
        const bool holds = done();
        // `done` itself may call the program and so cause events to be noted. They are completed
        // here, so HasHeard finds them after the return.
        Resolve();
        if (holds) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Looks through the desktop's children afresh in each round, since an application shows up there
// only once it has registered. If several carry the name, the last one counts; if none comes in
// time, the result is empty.
Accessible ScreenReader::AwaitApplication(const std::string& name) {
    Accessible found;
    WaitUntil([&] {
        const Accessible desktop(atspi_get_desktop(0));
        for (const Accessible& application : desktop.Children())
            if (application.Name() == name) found = application;
        return static_cast<bool>(found);
    });
    return found;
}

// Considers only the direct children of `application`, and both role and name must match exactly.
// The result is empty if the window does not come in time.
Accessible ScreenReader::AwaitWindow(const Accessible& application, const std::string& role, const std::string& name) {
    Accessible found;
    WaitUntil([&] {
        for (const Accessible& window : application.Children())
            if (window.Role() == role && window.Name() == name) found = window;
        return static_cast<bool>(found);
    });
    return found;
}

// Looks only at completed events, so those still waiting in pending_ do not count until WaitUntil
// has run. Nothing is removed, and an event from an earlier step of the test matches as well.
bool ScreenReader::HasHeard(const std::string& type, const std::string& role, const std::string& name) const {
    for (const HeardEvent& event : heard_)
        if (event.type == type && event.sourceRole == role && event.sourceName == name) return true;
    return false;
}

std::string ScreenReader::HeardText() const {
    std::ostringstream text;
    // Gives a line such as: focus: from push button [OK] 1 "". The number is the event's detail1,
    // and the quotes hold its text, empty if it had none.
    for (const HeardEvent& event : heard_)
        text << event.type << " from " << event.sourceRole << " [" << event.sourceName << "] " << event.detail1 << " \""
             << event.text << "\"\n";
    return text.str();
}

}  // namespace fensterlot::testing
