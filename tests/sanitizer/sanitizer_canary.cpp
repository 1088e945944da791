// A program with one fault of the kind asked for, to show that the sanitizer build catches it and
// ends with the sanitizer status: a leak, a heap overflow, or a signed overflow.
#include <climits>
#include <cstdio>
#include <cstring>

namespace {
int* volatile kept = nullptr;
}

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "leak") == 0) {
        kept = new int[16];
        kept = nullptr;
    } else if (std::strcmp(fault, "heap-overflow") == 0) {
        int* numbers = new int[4];
        numbers[argc + 2] = 1;
        std::printf("%d\n", numbers[0]);
        delete[] numbers;
    } else if (std::strcmp(fault, "signed-overflow") == 0) {
        int value = INT_MAX - 2;
        value += argc + 1;
        std::printf("%d\n", value);
    } else {
        std::fprintf(stderr, "usage: sanitizer_canary leak|heap-overflow|signed-overflow\n");
        return 2;
    }
    return 1; // what a Quit returns: the sanitizer must not let the run pass for one
}
