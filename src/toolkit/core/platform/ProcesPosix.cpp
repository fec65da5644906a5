#include "toolkit/core/Proces.h"

namespace tk {

bool pripravProces() {
    return true;
}

} // namespace tk
