/* Loaded into the game with LD_PRELOAD by tools/frame_cost.py: prints, once, how many
   milliseconds after the process started the first picture was sent to the display
   (whichever of SDL's present calls comes first), and at exit the longest stretch of the
   main thread's processor time between two polls of the event queue (the longest step of a
   frame) in the first seconds, with the five longest steps and when they ran.
   Environment: FIRST_SECONDS sets how many seconds after the start are watched (default 10);
   STEPS_OVER_MS, when set, also lists every watched step over that many milliseconds of
   processor time, in the order they ran. Built on the fly with the C compiler. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double start_ms, watched_ms = 10000, over_ms = -1;
static int reported;
static double last_cpu_ms = -1, last_at_ms, longest_ms, longest_at_ms;
/* The longest steps, longest first: processor time and when they started and ended. */
#define KEPT 5
static double kept_ms[KEPT], kept_from[KEPT], kept_to[KEPT];
/* Every step over the threshold, in order (the first ones when there are more). */
#define LISTED 200
static double listed_ms[LISTED], listed_from[LISTED], listed_to[LISTED];
static int listed;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static double cpu_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

__attribute__((constructor)) static void shim_start(void) {
    start_ms = now_ms();
    last_cpu_ms = cpu_ms();
    const char* seconds = getenv("FIRST_SECONDS");
    if (seconds && atof(seconds) > 0) watched_ms = atof(seconds) * 1000;
    const char* over = getenv("STEPS_OVER_MS");
    if (over) over_ms = atof(over);
}

__attribute__((destructor)) static void shim_end(void) {
    fprintf(stderr, "longest main-thread step %.1f ms of processor time, %.0f ms after the start (watched %.0f s)\n",
            longest_ms, longest_at_ms, watched_ms / 1000);
    for (int i = 0; i < KEPT && kept_ms[i] > 0; ++i) {
        fprintf(stderr, "  step %.1f ms of processor time, from %.0f to %.0f ms after the start\n", kept_ms[i],
                kept_from[i], kept_to[i]);
    }
    if (over_ms < 0) return;
    /* The process's start on the monotonic clock, to line the steps up with a profiler's record. */
    fprintf(stderr, "steps over %.1f ms (the start is %.3f s on the monotonic clock):\n", over_ms, start_ms / 1000);
    for (int i = 0; i < listed; ++i) {
        fprintf(stderr, "  %.1f ms of processor time, from %.1f to %.1f ms\n", listed_ms[i], listed_from[i],
                listed_to[i]);
    }
}

static void keep(double ms, double from, double to) {
    int i = KEPT;
    while (i > 0 && kept_ms[i - 1] < ms) --i;
    if (i == KEPT) return;
    for (int j = KEPT - 1; j > i; --j) {
        kept_ms[j] = kept_ms[j - 1];
        kept_from[j] = kept_from[j - 1];
        kept_to[j] = kept_to[j - 1];
    }
    kept_ms[i] = ms;
    kept_from[i] = from;
    kept_to[i] = to;
}

int SDL_PollEvent(void* event) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    const double cpu = cpu_ms(), at = now_ms() - start_ms;
    const double step = cpu - last_cpu_ms;
    if (at < watched_ms) {
        if (step > longest_ms) {
            longest_ms = step;
            longest_at_ms = at;
        }
        keep(step, last_at_ms, at);
        if (over_ms >= 0 && step > over_ms && listed < LISTED) {
            listed_ms[listed] = step;
            listed_from[listed] = last_at_ms;
            listed_to[listed] = at;
            ++listed;
        }
    }
    const int got = real(event);
    last_cpu_ms = cpu_ms();
    last_at_ms = now_ms() - start_ms;
    return got;
}

static void report(void) {
    if (reported) return;
    reported = 1;
    fprintf(stderr, "first present %.1f ms after the process started\n", now_ms() - start_ms);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    report();
    real(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    report();
    return real(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    report();
    return real(window, rects, n);
}
