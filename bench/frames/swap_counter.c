/* Counts the frames a program presents: LD_PRELOAD this and set
 * QUARNEL_SWAP_FILE; after every glfwSwapBuffers the file holds the number
 * of frames presented so far, as decimal text. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static long presented;
static int counterFile = -1;

static void WriteCount(void) {
    if (counterFile < 0) {
        const char* path = getenv("QUARNEL_SWAP_FILE");
        if (path == NULL) return;
        counterFile = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (counterFile < 0) return;
    }
    char text[32];
    const int n = snprintf(text, sizeof text, "%-20ld\n", presented);
    if (pwrite(counterFile, text, (size_t)n, 0) != n) return;
}

void glfwSwapBuffers(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "glfwSwapBuffers");
    real(window);
    ++presented;
    WriteCount();
}
