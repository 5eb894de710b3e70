#include "data/dbf_environment.h"

namespace zel {

namespace {
bool hideDeleted = true;
bool exactCompare = true;
unsigned generation = 1;
} // namespace

void SetDeleted(bool hide) {
    if (hide != hideDeleted) {
        hideDeleted = hide;
        ++generation;
    }
}

bool DeletedHidden() {
    return hideDeleted;
}

void SetExact(bool exact) {
    if (exact != exactCompare) {
        exactCompare = exact;
        ++generation;
    }
}

bool ExactCompare() {
    return exactCompare;
}

unsigned EnvironmentGeneration() {
    return generation;
}

} // namespace zel
