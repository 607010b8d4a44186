// The program that owns the precompiled GoogleTest headers the test executables share: it
// exists to be compiled with them, and runs nothing.

int main() {
    return 0;
}
