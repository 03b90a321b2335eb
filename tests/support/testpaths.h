#pragma once

#include <QString>

// Where the tests find the source tree, the build tree and the local test CA.
namespace TestPaths {
QString sourceDir();
QString binaryDir();
QString testCaDir();
}
