// Every fuzz target gets an application object before its first input, as
// the program has one: the script engine, for one, refuses to work without.
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}
