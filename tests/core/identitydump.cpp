// Prints this machine's identity, for tests that run it inside a network
// namespace of their own.
#include "umachineidentity.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", qPrintable(machineIdentity()));
    return 0;
}
