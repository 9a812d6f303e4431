// The compiled-in publisher key and the path of its override file, from the build's settings
// (compile definitions set in updater/CMakeLists.txt).
#include "updater/PublisherKey.h"

const char kCompiledPublisherKey[] = VEROQ_UPDATE_PUBLISHER_KEY;
const char kPublisherKeyFile[] = VEROQ_UPDATE_KEY_FILE;
