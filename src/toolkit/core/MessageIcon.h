#pragma once

namespace tk {

// The icon of a message box; apart from Dialogs.h so that code which only reports (the data layer)
// names it without reaching the boxes.
enum class MessageIcon { None, Information, Warning, Error, Question };

} // namespace tk
