#include <cstdio>
int main() {
    std::puts("mole: not ready yet");
    return 0;
}
