#include "data/table.h"
#include <QString>
