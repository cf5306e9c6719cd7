// Preloaded into `corvane` by update.sh: finds which pages of the program's
// own code run. It takes the rights away from the program's code mapping and
// gives a page back on its first fault, noting it, so each page is seen once
// and nothing else about the run changes (the kernel's 64 kB fault-around is
// what the real program pays and what the order file is there to shrink).
// SIGUSR2 writes the pages, as offsets from the program's load address (the
// addresses `nm` shows), to $PAGETRACE_OUT.<pid>.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

enum { kPage = 4096, kMaxPages = 1 << 17 };

static unsigned long loadAddress, codeStart, codeEnd;
static volatile unsigned char pageRan[kMaxPages];
static struct sigaction programHandler;

static void writePages(int signal)
{
    (void)signal;
    const char *out = getenv("PAGETRACE_OUT");
    if (!out)
        return;
    char path[PATH_MAX];
    snprintf(path, sizeof path, "%s.%d", out, (int)getpid());
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    for (unsigned long i = 0; i < (codeEnd - codeStart) / kPage; ++i) {
        if (!pageRan[i])
            continue;
        char line[32];
        const int n = snprintf(line, sizeof line, "%lx\n", codeStart + i * kPage - loadAddress);
        if (write(fd, line, (size_t)n) != n)
            break;
    }
    close(fd);
}

static void onFault(int signal, siginfo_t *info, void *context)
{
    const unsigned long address = (unsigned long)info->si_addr;
    if (address >= codeStart && address < codeEnd) {
        const unsigned long page = address & ~(unsigned long)(kPage - 1);
        pageRan[(page - codeStart) / kPage] = 1;
        mprotect((void *)page, kPage, PROT_READ | PROT_EXEC);
        return;
    }
    // A real crash: the program's own handler, or the default action.
    if ((programHandler.sa_flags & SA_SIGINFO) && programHandler.sa_sigaction) {
        programHandler.sa_sigaction(signal, info, context);
        return;
    }
    struct sigaction fallback = {0};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGSEGV, &fallback, NULL);
    raise(SIGSEGV);
}

// The program's crash handler is kept aside, called for faults outside the code.
int sigaction(int signal, const struct sigaction *action, struct sigaction *old)
{
    static int (*real)(int, const struct sigaction *, struct sigaction *);
    if (!real)
        real = (int (*)(int, const struct sigaction *, struct sigaction *))dlsym(RTLD_NEXT, "sigaction");
    if (signal == SIGSEGV && action && action->sa_sigaction != onFault && action->sa_handler != SIG_DFL) {
        if (old)
            *old = programHandler;
        programHandler = *action;
        return 0;
    }
    return real(signal, action, old);
}

// A thread that blocks SIGSEGV would be killed by its first fault.
static int withoutFault(int (*real)(int, const sigset_t *, sigset_t *), int how, const sigset_t *set, sigset_t *old)
{
    if (!set || how == SIG_UNBLOCK)
        return real(how, set, old);
    sigset_t allowed = *set;
    sigdelset(&allowed, SIGSEGV);
    return real(how, &allowed, old);
}

int pthread_sigmask(int how, const sigset_t *set, sigset_t *old)
{
    static int (*real)(int, const sigset_t *, sigset_t *);
    if (!real)
        real = (int (*)(int, const sigset_t *, sigset_t *))dlsym(RTLD_NEXT, "pthread_sigmask");
    return withoutFault(real, how, set, old);
}

int sigprocmask(int how, const sigset_t *set, sigset_t *old)
{
    static int (*real)(int, const sigset_t *, sigset_t *);
    if (!real)
        real = (int (*)(int, const sigset_t *, sigset_t *))dlsym(RTLD_NEXT, "sigprocmask");
    return withoutFault(real, how, set, old);
}

__attribute__((constructor)) static void startTracing(void)
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return;
    program[length] = 0;
    const char *only = getenv("PAGETRACE_PROGRAM");
    if (only && strcmp(only, program) != 0)
        return; // a helper the program started
    FILE *maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return;
    char line[PATH_MAX + 256];
    while (fgets(line, sizeof line, maps)) {
        unsigned long start, end, offset;
        char rights[8], path[PATH_MAX] = "";
        if (sscanf(line, "%lx-%lx %7s %lx %*s %*s %s", &start, &end, rights, &offset, path) < 4
            || strcmp(path, program) != 0)
            continue;
        if (offset == 0)
            loadAddress = start;
        if (rights[2] == 'x') {
            codeStart = start;
            codeEnd = end;
        }
    }
    fclose(maps);
    if (!codeStart || (codeEnd - codeStart) / kPage > kMaxPages)
        return;
    struct sigaction fault = {0};
    fault.sa_sigaction = onFault;
    fault.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, NULL);
    signal(SIGUSR2, writePages);
    mprotect((void *)codeStart, codeEnd - codeStart, PROT_NONE);
}
