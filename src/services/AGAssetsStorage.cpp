#include "services/AGAssetsStorage.h"
