// Whether a pseudo-terminal can be opened here, for the tests that give a run
// a terminal: a chroot or a container without devpts has none, and those tests
// then report themselves skipped instead of failing. The master device is
// /dev/ptmx unless QUORVIX_TEST_PTMX names another, so that a test can show
// what happens where none can be opened (/dev/null opens but is no master).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace pty_probe {

// Empty when a master and its slave could both be opened; otherwise a note
// that says why not.
inline std::string why_no_pseudo_terminal() {
    const char* named = std::getenv("QUORVIX_TEST_PTMX");
    const std::string device = named != nullptr && *named != '\0' ? named : "/dev/ptmx";
    const int master = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    std::string step;
    int error = 0;
    if (master < 0) {
        error = errno;
        step = "open " + device;
    } else if (::grantpt(master) != 0) {
        error = errno;
        step = "grantpt on " + device;
    } else if (::unlockpt(master) != 0) {
        error = errno;
        step = "unlockpt on " + device;
    } else if (const char* slave_name = ::ptsname(master); slave_name == nullptr) {
        error = errno;
        step = "ptsname of " + device;
    } else if (const int slave = ::open(slave_name, O_RDWR | O_NOCTTY); slave < 0) {
        error = errno;
        step = std::string("open ") + slave_name + ", the slave of " + device;
    } else {
        ::close(slave);
    }
    if (master >= 0) ::close(master);
    if (step.empty()) return "";
    return "no pseudo-terminal can be opened (" + step + ": " + std::strerror(error) + ")";
}

}  // namespace pty_probe
