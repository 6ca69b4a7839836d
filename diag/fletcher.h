#pragma once
// kivFletchersSum: the check bytes of the range ping. The cabinet bus uses the same sums for all of
// its frames, so the one implementation lives with the wire format.

#include "platform/kivwin/KivWire.h"

using kivFletchersSum = kivwin::wire::Fletcher;
