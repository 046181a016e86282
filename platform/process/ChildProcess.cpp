#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char **environ;

namespace platform
{
namespace
{

// posix_spawn's attributes and file actions, destroyed with their owner.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        attributesReady_ = posix_spawnattr_init(&attributes_) == 0;
        actionsReady_ = posix_spawn_file_actions_init(&actions_) == 0;
    }
    ~SpawnSetup()
    {
        if (attributesReady_)
            posix_spawnattr_destroy(&attributes_);
        if (actionsReady_)
            posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    bool prepare(int standardInput, int standardOutput)
    {
        if (!attributesReady_ || !actionsReady_)
            return false;
        // The launcher's threads may block or ignore signals (SIGPIPE); the
        // program starts with none blocked and every one at its default.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        bool ok = posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
                  posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
                  posix_spawnattr_setflags(&attributes_,
                                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        // dup2 clears close-on-exec on the copies, even where a descriptor
        // already has the number it is given.
        ok = ok && posix_spawn_file_actions_adddup2(&actions_, standardInput, 0) == 0 &&
             posix_spawn_file_actions_adddup2(&actions_, standardOutput, 1) == 0 &&
             posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Descriptors that some library opened without close-on-exec stay
        // behind too.
        ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
#endif
        return ok;
    }

    const posix_spawnattr_t *attributes() const
    {
        return &attributes_;
    }
    const posix_spawn_file_actions_t *actions() const
    {
        return &actions_;
    }

private:
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t actions_{};
    bool attributesReady_ = false;
    bool actionsReady_ = false;
};

} // namespace

Pipe Pipe::open()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    return {UniqueFd(ends[0]), UniqueFd(ends[1]), true};
}

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
                           int standardInput, int standardOutput)
{
    SpawnSetup setup;
    if (!setup.prepare(standardInput, standardOutput))
        return;
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(),
                    environ) == 0)
        pid_ = pid;
}

ChildProcess::~ChildProcess()
{
    end();
}

void ChildProcess::end()
{
    if (pid_ <= 0)
        return;
    // A program that has already exited is a zombie until reaped: the kill
    // does nothing to it, and cannot reach another process meanwhile.
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

} // namespace platform
