#include "services/MGAssetsStorage.h"
