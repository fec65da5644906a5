#pragma once

#include <memory>

namespace tk {

// A replaceable service of the program (the clock, the waits, the dialogs, the choice of a report's
// output): one instance that tests swap for their own, so that they answer dialogs and set the date
// without waiting. Setting nullptr puts the default back.
template <typename Interface, typename Default> class Seam {
public:
    static Interface& get() { return *slot(); }
    static void set(std::unique_ptr<Interface> replacement) {
        slot() = replacement ? std::move(replacement) : std::make_unique<Default>();
    }

private:
    static std::unique_ptr<Interface>& slot() {
        static std::unique_ptr<Interface> instance = std::make_unique<Default>();
        return instance;
    }
};

} // namespace tk
