/*
 * Reads each folder from its environment variable on every call; an unset one gives a null string.
 */
#include "testpaths.h"

#include <QtGlobal>

namespace TestPaths {

QString sourceDir() { return qEnvironmentVariable("HELVANE_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("HELVANE_BINARY_DIR"); }
QString testCaDir() { return qEnvironmentVariable("HELVANE_TEST_CA_DIR"); }

}
