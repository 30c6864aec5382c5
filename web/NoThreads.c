// The build without threads links the same SDL as the threaded build (built with
// threads, as scripts/web.sh makes it), whose thread and semaphore code names a
// few calls that the C library of a build without threads lacks. There is only
// ever the one thread here: these answer as they would for it.
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

int pthread_getschedparam(pthread_t thread, int* policy, struct sched_param* param) {
    (void)thread;
    if (policy) *policy = SCHED_OTHER;
    if (param) param->sched_priority = 0;
    return 0;
}

int pthread_setschedparam(pthread_t thread, int policy, const struct sched_param* param) {
    (void)thread;
    (void)policy;
    (void)param;
    return 0;
}

int sched_get_priority_max(int policy) {
    (void)policy;
    return 0;
}

int sched_get_priority_min(int policy) {
    (void)policy;
    return 0;
}

// No other thread can post while this one waits: it takes what is there or times out.
int sem_timedwait(sem_t* sem, const struct timespec* at) {
    (void)at;
    if (sem_trywait(sem) == 0) return 0;
    errno = ETIMEDOUT;
    return -1;
}
