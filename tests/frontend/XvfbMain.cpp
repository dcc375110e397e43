// The window's tests draw on an X server of their own: each test process starts Xvfb, waits for
// it to name its display, and stops it at the end, so the tests never touch a real desktop and
// can run side by side.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// How long a server may take to name its display before it is taken for stuck, and how often a
// stuck or failed start is tried again: a busy machine starting many at once can lose one.
constexpr int kNameTimeoutMs = 20000;
constexpr int kStartAttempts = 3;

pid_t StartXvfbOnce(std::string& display) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // Quiet: its start-up chatter is not a test's output.
        std::freopen("/dev/null", "w", stderr);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return -1;
    }
    char buffer[32] = {};
    std::size_t got = 0;
    while (got < sizeof buffer - 1) {
        pollfd ready{fds[0], POLLIN, 0};
        if (::poll(&ready, 1, kNameTimeoutMs) <= 0) break;
        const ssize_t n = ::read(fds[0], buffer + got, 1);
        if (n <= 0 || buffer[got] == '\n') break;
        ++got;
    }
    ::close(fds[0]);
    buffer[got] = '\0';
    if (got == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    display = ":" + std::string(buffer);
    return child;
}

pid_t StartXvfb(std::string& display) {
    for (int attempt = 0; attempt < kStartAttempts; ++attempt)
        if (const pid_t server = StartXvfbOnce(display); server > 0) return server;
    return -1;
}

// Each test runs in a process of its own (ctest); only the ones that open a window want a server.
bool NeedsDisplay() {
    const std::string filter = testing::GTEST_FLAG(filter);
    return filter.empty() || filter == "*" || filter.find("Window") != std::string::npos;
}

}  // namespace

// Under the sanitizers: no leak check in these processes, for Mesa's unloaded driver keeps memory
// to the end that the check cannot name (see CMakeLists.txt).
// The name is the sanitizer runtime's, reserved as it is.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests) || !NeedsDisplay()) return RUN_ALL_TESTS();
    std::string display;
    const pid_t xvfb = StartXvfb(display);
    if (xvfb <= 0) {
        std::fprintf(stderr, "the window tests need Xvfb (scripts/setup installs it)\n");
        return 1;
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // No sound card here: SDL's dummy driver takes the samples.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int result = RUN_ALL_TESTS();
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    return result;
}
