#include <cstdio>
int main() { std::puts("hubshell 0.1.0"); return 0; }
