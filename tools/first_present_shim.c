/* Loaded into the game with LD_PRELOAD by tools/frame_cost.py: prints, once, how many
   milliseconds after the process started the first picture was sent to the display
   (whichever of SDL's present calls comes first), and at exit the longest stretch of the
   main thread's processor time between two polls of the event queue (the longest step of a
   frame) in the first seconds. Built on the fly with the C compiler. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static double start_ms;
static int reported;
static double last_cpu_ms = -1, longest_ms, longest_at_ms;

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
}

__attribute__((destructor)) static void shim_end(void) {
    fprintf(stderr, "longest main-thread step %.1f ms of processor time, %.0f ms after the start\n", longest_ms,
            longest_at_ms);
}

int SDL_PollEvent(void* event) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    const double cpu = cpu_ms(), at = now_ms() - start_ms;
    if (at < 5000 && cpu - last_cpu_ms > longest_ms) {
        longest_ms = cpu - last_cpu_ms;
        longest_at_ms = at;
    }
    const int got = real(event);
    last_cpu_ms = cpu_ms();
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
