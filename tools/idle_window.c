/* The least a window at the game's pace costs on this machine: built and run by
   tools/frame_cost.py --floor. A 540 x 960 window on SDL's software renderer, drawn once,
   the sound device open as the game opens it (44.1 kHz, stereo, 1024-frame buffers) playing
   nothing, and a loop that polls the event queue and sleeps to a drift-free 60-Hz deadline.
   Built on the fly with the C compiler. */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <time.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    if (window == NULL) return 1;
    /* As the game does for its software renderer: the window's pixels go to the display as
       they are, not through an OpenGL texture (which would start a software rasteriser). */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == NULL) return 1;
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 deadline = SDL_GetPerformanceCounter();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        deadline += frequency / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (deadline > now) {
            const double seconds = (double)(deadline - now) / (double)frequency;
            const struct timespec wait = {0, (long)(seconds * 1e9)};
            nanosleep(&wait, NULL);
        } else {
            deadline = now;
        }
    }
}
