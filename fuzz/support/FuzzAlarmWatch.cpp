// Linked into every libFuzzer program: makes its per-input timeout (-timeout) fire while the
// font library's threads run. libFuzzer's timer sends its alarm to the process, and libFuzzer
// ignores an alarm that a thread other than the fuzzing one takes; the idle font threads often
// take it, so a slow input could run on unreported. A thread of our own sends the alarm to the
// fuzzing thread itself once a second; libFuzzer's handler there reports the input once it has
// run past the timeout, and does nothing before.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace {

struct AlarmWatch {
    AlarmWatch()
    {
        // Started before main, on the thread that main and the fuzzing loop run on.
        const pthread_t fuzzing = pthread_self();
        std::thread([fuzzing] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            for (;;) {
                sleep(1);
                // Only once libFuzzer handles the alarm: unhandled, it would end the process.
                struct sigaction current {};
                if (sigaction(SIGALRM, nullptr, &current) == 0 &&
                    ((current.sa_flags & SA_SIGINFO) != 0 ||
                     (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN)))
                    pthread_kill(fuzzing, SIGALRM);
            }
        }).detach();
    }
};

const AlarmWatch g_alarmWatch;

} // namespace
