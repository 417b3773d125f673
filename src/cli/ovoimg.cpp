#include "imaging/bitmap/Bitmap.h"

#include <cstdio>

int main(int argc, char **argv) {
    (void)argv;
    if (argc < 2) {
        std::fprintf(stderr, "usage: ovoimg <command> ...\n");
        return 2;
    }
    return 0;
}
