/* Draws the game's SVG icon as a square PNG of a given size, with the same SVG rasteriser
 * the game draws its art with, so the menu's icon looks like the window's.
 * Usage: render_icon SVG SIZE PNG */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: render_icon SVG SIZE PNG\n");
        return 2;
    }
    const int size = atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        fprintf(stderr, "render_icon: '%s' is not a size in pixels\n", argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (in == NULL) {
        fprintf(stderr, "render_icon: cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (picture == NULL || picture->w != size || picture->h != size) {
        fprintf(stderr, "render_icon: cannot draw %s at %d px: %s\n", argv[1], size, IMG_GetError());
        return 1;
    }
    const int written = IMG_SavePNG(picture, argv[3]);
    SDL_FreeSurface(picture);
    if (written != 0) {
        fprintf(stderr, "render_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
