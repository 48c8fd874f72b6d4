#include "services/NAVAssetsStorage.h"
