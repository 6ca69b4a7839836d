#pragma once
// The information windows that exist once (system information, its graph): the open one, or
// none. Opening one that is open only brings it to the front.

#include <QString>

namespace rt {
class Window;
}

// The open window of the class, or null.
rt::Window* openInstance(const QString& className);
// Opens the window of the class with `parm`, or brings the open one to the front.
rt::Window* openOnce(const QString& className, const QString& parm);
