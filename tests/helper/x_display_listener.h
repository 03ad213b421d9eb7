// A local display of our own that X clients connect to, and the way on to a real server's socket.
#pragma once

#include <cstddef>
#include <string>

namespace fensterlot::testing {

// The files of local display `number`: the lock an X server keeps, and its socket.
std::string DisplayLockFile(int number);
std::string DisplaySocketFile(int number);

// The socket file of the local server that `display` (":N" or ":N.S") names, "" for anything else.
std::string ServerSocketFile(const std::string& display);
// Connects to an X server's local socket as xcb does: the abstract name first, then the file.
// -1 when neither answers.
int ConnectToServer(const std::string& socketFile);
// Writes all of `data`; false when the other end has gone.
bool WriteAll(int fd, const char* data, std::size_t size);

// Listens on a free display number (":900" and up), locked as an X server locks its own, so that
// the servers tests start keep off it. The socket and the lock go with the object.
class DisplayListener {
public:
    explicit DisplayListener(int backlog);
    ~DisplayListener();
    DisplayListener(const DisplayListener&) = delete;
    DisplayListener& operator=(const DisplayListener&) = delete;

    bool Ok() const { return fd_ >= 0; }  // false when no display was free
    int Fd() const { return fd_; }
    const std::string& Display() const { return display_; }  // ":M", for a client's DISPLAY

private:
    int fd_ = -1;
    std::string display_;
    std::string lockFile_;
};

}  // namespace fensterlot::testing
