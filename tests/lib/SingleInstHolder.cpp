// Takes the TSingleInst lock named by the first argument and holds it until
// standard input ends or the process is killed. Prints "locked" or "busy".
#include "SingleInst.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    TSingleInst instance;
    instance.SetName(QString::fromLocal8Bit(argv[1]));
    instance.SetTimeout(0);
    if (!instance.Lock()) {
        std::puts("busy");
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}
